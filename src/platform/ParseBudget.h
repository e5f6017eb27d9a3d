#pragma once

#include "platform/SharedParseBudget.h"

#include <QByteArray>

#include <gumbo.h>

#include <atomic>
#include <csignal>
#include <cstddef>

#include <setjmp.h>
#include <signal.h>

// The memory and the processor time the HTML parser may take for one page. The parser builds some
// shapes in time or memory that grows with the square of their size (clones of formatting elements
// reopened in every paragraph, tags that end nothing in a deep tree, cells in templates), and it
// can work for minutes without allocating anything, so both are bounded where the work is done:
// a timer on the parsing thread's processor clock interrupts it, whatever it is doing. A page that
// is not built within the budget is given up midway; every block the parser took belongs to the
// budget and goes with it, all at once. Used by the platform's HTML readers only.
//
// The parser's memory is bounded by its blocks and by their bytes (a formatting element reopened
// in every paragraph is cloned with its attributes, however long), and what a reader writes of the
// tree by a small multiple of the page.
class ParseBudget
{
public:
    // For a page of `bytes` bytes of UTF-8; within `shared` too, when given.
    explicit ParseBudget(qsizetype bytes, SharedParseBudget* shared = nullptr);
    ~ParseBudget();
    ParseBudget(const ParseBudget&) = delete;
    ParseBudget& operator=(const ParseBudget&) = delete;

    // The page's tree, its memory held by this budget until it goes; null when the budget was
    // spent first. One parse per budget. Safe on several threads at once, each with its own budget.
    GumboOutput* Parse(const QByteArray& utf8, GumboOptions options);

    // How deep a tree nests, its root counted; walked without recursion, however deep it goes.
    static size_t Depth(const GumboNode* root);

    // The bytes a reader of the tree may write; what it wrote is told with Wrote.
    long long OutputLimit() const { return m_limits.output; }
    void Wrote(long long bytes) { m_written = bytes; }

    // True when the shared budget had less left than the page's own: a page given up then may
    // well be within its own budget.
    bool Shortened() const { return m_shortened; }

    // How many parses were begun in this run, on any thread.
    static long long Parses() { return s_parses.load(std::memory_order_relaxed); }

private:
    // Keeps the blocks 16-byte aligned, as malloc gives them.
    struct alignas(16) Block
    {
        Block* previous;
        Block* next;
    };

    static void* Allocate(void* userdata, size_t size);
    static void Deallocate(void* userdata, void* pointer);
    static void OnTimer(int signal, siginfo_t* info, void* context);
    [[noreturn]] void Spend();
    void LeaveIfSpent();

    Block m_blocks{};
    SharedParseBudget* m_shared;
    ParseLimits m_limits;
    bool m_shortened = false;
    long long m_allocations = 0;
    long long m_allocatedBytes = 0;
    long long m_written = 0;
    long long m_startNs = 0;
    static std::atomic<long long> s_parses;

    // Shared with the timer's signal handler, which runs on the parsing thread.
    sigjmp_buf m_spent;
    volatile std::sig_atomic_t m_parsing = 0;
    volatile std::sig_atomic_t m_inAllocator = 0;
    volatile std::sig_atomic_t m_timeUp = 0;
};
