#include "platform/ParseBudget.h"

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

namespace {

// The signal of the parse timer: a real-time one that nothing else in the program uses.
int TimerSignal()
{
    return SIGRTMAX - 3;
}

sigset_t TimerSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, TimerSignal());
    return set;
}

long long ThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// A one-shot timer on the calling thread's processor clock whose signal goes to that thread
// alone, carrying `target`. Gone with this object, its signal with it should it be pending.
class ThreadCpuAlarm
{
public:
    // No timer for a null target.
    explicit ThreadCpuAlarm(void* target)
    {
        if (!target)
            return;
        const sigset_t set = TimerSignalSet();
        pthread_sigmask(SIG_UNBLOCK, &set, &m_mask);
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = TimerSignal();
        event.sigev_value.sival_ptr = target;
        event._sigev_un._tid = gettid();
        m_created = timer_create(CLOCK_THREAD_CPUTIME_ID, &event, &m_timer) == 0;
        if (!m_created)
            pthread_sigmask(SIG_SETMASK, &m_mask, nullptr);
    }
    ~ThreadCpuAlarm()
    {
        if (!m_created)
            return;
        const sigset_t set = TimerSignalSet();
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        timer_delete(m_timer);
        const timespec now{};
        while (sigtimedwait(&set, nullptr, &now) > 0) {
        }
        pthread_sigmask(SIG_SETMASK, &m_mask, nullptr);
    }
    ThreadCpuAlarm(const ThreadCpuAlarm&) = delete;
    ThreadCpuAlarm& operator=(const ThreadCpuAlarm&) = delete;

    // Without a timer (the system gave none) the budget is still checked as the parser allocates.
    void Start(long long ns)
    {
        if (!m_created)
            return;
        itimerspec when{};
        when.it_value.tv_sec = static_cast<time_t>(ns / 1'000'000'000LL);
        when.it_value.tv_nsec = static_cast<long>(ns % 1'000'000'000LL);
        timer_settime(m_timer, 0, &when, nullptr);
    }

private:
    sigset_t m_mask{};
    timer_t m_timer{};
    bool m_created = false;
};

}  // namespace

std::atomic<long long> ParseBudget::s_parses{0};

ParseLimits ParseLimits::Spread(qsizetype bytes)
{
    const auto size = static_cast<long long>(std::max<qsizetype>(bytes, 0));
    ParseLimits limits;
    // 3 s and 2 s a megabyte: an ordinary page is read at tens of megabytes a second.
    limits.cpuNs = 3'000'000'000LL + size * 2000;
    limits.allocations = size * 16 + 65536;
    // Some tens of bytes of tree for a byte of an ordinary page; a clone holds its own copy of its
    // attributes.
    limits.allocatedBytes = size * 256 + 16 * 1024 * 1024;
    // Canonical markup is seldom longer than its source; escaped ampersands, end tags the source
    // left out and formatting carried into the next paragraphs take a few times more. The fixed
    // part is what a short text may grow by: a few kilobytes.
    limits.output = size * 16 + kOutputAllowance;
    return limits;
}

ParseLimits ParseLimits::For(qsizetype bytes)
{
    ParseLimits limits = Spread(bytes);
    limits.cpuNs = std::min(limits.cpuNs, kMaxCpuNs);
    limits.allocations = std::min(limits.allocations, kMaxAllocations);
    limits.allocatedBytes = std::min(limits.allocatedBytes, kMaxAllocatedBytes);
    limits.output = std::min(limits.output, kMaxOutput);
    return limits;
}

ParseLimits ParseLimits::operator-(const ParseLimits& other) const
{
    return {cpuNs - other.cpuNs, allocations - other.allocations, allocatedBytes - other.allocatedBytes,
            output - other.output};
}

bool SharedParseBudget::Spent() const
{
    const std::lock_guard lock(m_mutex);
    return m_left.cpuNs <= 0 || m_left.allocations <= 0 || m_left.allocatedBytes <= 0 || m_left.output <= 0;
}

ParseLimits SharedParseBudget::Take(const ParseLimits& wanted, qsizetype bytes)
{
    const std::lock_guard lock(m_mutex);
    if (m_growing) {
        // A page's own part: what an ordinary short page takes, many times over.
        constexpr ParseLimits kPage{2'000'000, 4096, 512 * 1024, ParseLimits::kOutputAllowance};
        const ParseLimits added = ParseLimits::Spread(bytes) - ParseLimits::Spread(0);
        m_left.cpuNs += added.cpuNs + kPage.cpuNs;
        m_left.allocations += added.allocations + kPage.allocations;
        m_left.allocatedBytes += added.allocatedBytes + kPage.allocatedBytes;
        m_left.output += added.output + kPage.output;
    }
    ParseLimits taken;
    const auto take = [](long long& left, long long want) {
        const long long part = std::clamp(left, 0LL, want);
        left -= part;
        return part;
    };
    taken.cpuNs = take(m_left.cpuNs, wanted.cpuNs);
    taken.allocations = take(m_left.allocations, wanted.allocations);
    taken.allocatedBytes = take(m_left.allocatedBytes, wanted.allocatedBytes);
    taken.output = take(m_left.output, wanted.output);
    return taken;
}

void SharedParseBudget::GiveBack(const ParseLimits& unused)
{
    const std::lock_guard lock(m_mutex);
    m_left.cpuNs += std::max(unused.cpuNs, 0LL);
    m_left.allocations += std::max(unused.allocations, 0LL);
    m_left.allocatedBytes += std::max(unused.allocatedBytes, 0LL);
    m_left.output += std::max(unused.output, 0LL);
}

ParseBudget::ParseBudget(qsizetype bytes, SharedParseBudget* shared)
    : m_shared(shared), m_limits(ParseLimits::For(bytes))
{
    m_blocks.previous = m_blocks.next = &m_blocks;
    if (m_shared) {
        const ParseLimits own = m_limits;
        m_limits = m_shared->Take(own, bytes);
        m_shortened = m_limits.cpuNs < own.cpuNs || m_limits.allocations < own.allocations ||
                      m_limits.allocatedBytes < own.allocatedBytes || m_limits.output < own.output;
    }
    m_startNs = ThreadCpuNs();
}

ParseBudget::~ParseBudget()
{
    for (Block* block = m_blocks.next; block != &m_blocks;) {
        Block* next = block->next;
        std::free(block);
        block = next;
    }
    if (m_shared) {
        ParseLimits unused;
        unused.cpuNs = m_limits.cpuNs - (ThreadCpuNs() - m_startNs);
        unused.allocations = m_limits.allocations - m_allocations;
        unused.allocatedBytes = m_limits.allocatedBytes - m_allocatedBytes;
        unused.output = m_limits.output - m_written;
        m_shared->GiveBack(unused);
    }
}

GumboOutput* ParseBudget::Parse(const QByteArray& utf8, GumboOptions options)
{
    // One handler for every thread's timer; without it the timer's signal would end the program.
    static const bool handled = [] {
        struct sigaction action = {};
        action.sa_sigaction = &ParseBudget::OnTimer;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        return sigaction(TimerSignal(), &action, nullptr) == 0;
    }();
    options.allocator = &ParseBudget::Allocate;
    options.deallocator = &ParseBudget::Deallocate;
    options.userdata = this;
    const long long left = m_limits.cpuNs - (ThreadCpuNs() - m_startNs);
    if (left <= 0 || m_limits.allocations <= 0 || m_limits.allocatedBytes <= 0)
        return nullptr;
    s_parses.fetch_add(1, std::memory_order_relaxed);
    // Below this size even the shapes that grow with the square are built in a few tens of
    // milliseconds: no timer (and none of its system calls) for the thousands of descriptions
    // one publication reads, the allocator's own checks alone.
    constexpr qsizetype kTimedBytes = 16 * 1024;
    const bool timed = handled && utf8.size() >= kTimedBytes;
    ThreadCpuAlarm alarm(timed ? this : nullptr);
    // The jump lands here, with the signal mask as it was, from the timer or the allocator.
    if (sigsetjmp(m_spent, timed ? 1 : 0) != 0) {
        m_parsing = 0;
        return nullptr;
    }
    m_parsing = 1;
    alarm.Start(left);
    GumboOutput* output = gumbo_parse_with_options(&options, utf8.constData(), static_cast<size_t>(utf8.size()));
    m_parsing = 0;
    return output;
}

void ParseBudget::Spend()
{
    siglongjmp(m_spent, 1);
}

// Leaves the parse when the timer rang while the allocator held malloc's lock or the list.
void ParseBudget::LeaveIfSpent()
{
    std::atomic_signal_fence(std::memory_order_seq_cst);
    m_inAllocator = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (m_timeUp)
        Spend();
}

void ParseBudget::OnTimer(int, siginfo_t* info, void*)
{
    if (info->si_code != SI_TIMER || !info->si_value.sival_ptr)
        return;
    auto* self = static_cast<ParseBudget*>(info->si_value.sival_ptr);
    if (!self->m_parsing)
        return;
    self->m_timeUp = 1;
    // Inside malloc or free the jump would leave their lock held: the allocator leaves instead,
    // as soon as they return.
    if (!self->m_inAllocator)
        self->Spend();
}

void* ParseBudget::Allocate(void* userdata, size_t size)
{
    auto* self = static_cast<ParseBudget*>(userdata);
    // A block costs the system its header and malloc's besides its bytes: most of the parser's
    // blocks are small.
    self->m_allocatedBytes += static_cast<long long>(size + sizeof(Block) + 16);
    if (++self->m_allocations > self->m_limits.allocations || self->m_allocatedBytes > self->m_limits.allocatedBytes)
        self->Spend();
    // Where the system gives no timer, the clock is still read now and then.
    if ((self->m_allocations & 1023) == 0 && ThreadCpuNs() - self->m_startNs > self->m_limits.cpuNs)
        self->Spend();
    self->m_inAllocator = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
    if (block) {
        block->previous = &self->m_blocks;
        block->next = self->m_blocks.next;
        block->next->previous = block;
        self->m_blocks.next = block;
    }
    self->LeaveIfSpent();
    if (!block)
        self->Spend();
    return block + 1;
}

void ParseBudget::Deallocate(void* userdata, void* pointer)
{
    if (!pointer)
        return;
    auto* self = static_cast<ParseBudget*>(userdata);
    self->m_inAllocator = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    Block* block = static_cast<Block*>(pointer) - 1;
    block->previous->next = block->next;
    block->next->previous = block->previous;
    std::free(block);
    self->LeaveIfSpent();
}

size_t ParseBudget::Depth(const GumboNode* root)
{
    struct Open
    {
        const GumboVector* children;
        unsigned int next;
    };
    std::vector<Open> stack{{&root->v.element.children, 0}};
    size_t deepest = 1;
    while (!stack.empty()) {
        Open& top = stack.back();
        if (top.next >= top.children->length) {
            stack.pop_back();
            continue;
        }
        const auto* child = static_cast<const GumboNode*>(top.children->data[top.next++]);
        if (child->type == GUMBO_NODE_ELEMENT || child->type == GUMBO_NODE_TEMPLATE) {
            stack.push_back({&child->v.element.children, 0});
            deepest = std::max(deepest, stack.size());
        }
    }
    return deepest;
}
