#pragma once

#include <QByteArray>

#include <gumbo.h>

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
class ParseBudget
{
public:
    // For a page of `bytes` bytes of UTF-8.
    explicit ParseBudget(qsizetype bytes);
    ~ParseBudget();
    ParseBudget(const ParseBudget&) = delete;
    ParseBudget& operator=(const ParseBudget&) = delete;

    // The page's tree, its memory held by this budget until it goes; null when the budget was
    // spent first. One parse per budget. Safe on several threads at once, each with its own budget.
    GumboOutput* Parse(const QByteArray& utf8, GumboOptions options);

    // How deep a tree nests, its root counted; walked without recursion, however deep it goes.
    static size_t Depth(const GumboNode* root);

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
    size_t m_allocations = 0;
    size_t m_allocationLimit;
    long long m_cpuLimitNs;
    long long m_startNs = 0;

    // Shared with the timer's signal handler, which runs on the parsing thread.
    sigjmp_buf m_spent;
    volatile std::sig_atomic_t m_parsing = 0;
    volatile std::sig_atomic_t m_inAllocator = 0;
    volatile std::sig_atomic_t m_timeUp = 0;
};
