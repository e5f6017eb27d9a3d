#pragma once

#include <QtGlobal>

#include <mutex>

// The budgets of the HTML parser (ParseBudget), in a header of their own for the callers that
// share one between pages without parsing themselves. Defined with ParseBudget.

// What a page of `bytes` bytes may take.
struct ParseLimits
{
    long long cpuNs = 0;
    long long allocations = 0;
    long long allocatedBytes = 0;
    long long output = 0;

    static ParseLimits For(qsizetype bytes);
};

// What several pages parsed one after the other may take together, all of them (an import's
// descriptions): as much as one page of `bytes` bytes. Each parse takes its own budget out of what
// is left and gives back what it did not spend; once something is spent, the next parses are
// given up at once. Safe on several threads.
class SharedParseBudget
{
public:
    explicit SharedParseBudget(qsizetype bytes) : m_left(ParseLimits::For(bytes)) {}
    SharedParseBudget(const SharedParseBudget&) = delete;
    SharedParseBudget& operator=(const SharedParseBudget&) = delete;

    bool Spent() const;

private:
    friend class ParseBudget;
    // At most `wanted`, taken from what is left.
    ParseLimits Take(const ParseLimits& wanted);
    void GiveBack(const ParseLimits& unused);

    mutable std::mutex m_mutex;
    ParseLimits m_left;
};
