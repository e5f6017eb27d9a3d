#pragma once

#include <QtGlobal>

#include <mutex>

// The budgets of the HTML parser (ParseBudget), in a header of their own for the callers that
// share one between pages without parsing themselves. Defined with ParseBudget.

// What a page of `bytes` bytes may take: a part for any page and a part for each byte, up to a
// ceiling that holds for any size, so that no description, however large, takes the program's
// memory or minutes of its time.
struct ParseLimits
{
    static constexpr long long kMaxCpuNs = 15'000'000'000LL;
    static constexpr long long kMaxAllocations = 12'000'000;
    // What the parser's blocks take of the system's memory, theirs and their headers.
    static constexpr long long kMaxAllocatedBytes = 384LL * 1024 * 1024;
    static constexpr long long kMaxOutput = 64LL * 1024 * 1024;
    static constexpr long long kOutputAllowance = 4 * 1024;

    long long cpuNs = 0;
    long long allocations = 0;
    long long allocatedBytes = 0;
    long long output = 0;

    static ParseLimits For(qsizetype bytes);
    // The same without the ceiling: what pages of `bytes` bytes in all may take, one after the
    // other.
    static ParseLimits Spread(qsizetype bytes);
    ParseLimits operator-(const ParseLimits& other) const;
};

// What several pages parsed one after the other may take together, all of them. Each parse takes
// its own budget out of what is left and gives back what it did not spend; once something is
// spent, the next parses are given up at once. Safe on several threads.
class SharedParseBudget
{
public:
    // As much as one page of `bytes` bytes: an import's descriptions, checked and stored, within
    // their file's size.
    explicit SharedParseBudget(qsizetype bytes) : m_left(ParseLimits::Spread(bytes)) {}
    // As much as one empty page, and for each page parsed what its size adds to that with a small
    // part of its own: a publication's descriptions, whose sizes are known as they are read. Pages
    // that spend nothing leave their part to the others; pages that spend all they may cost the
    // publication no more than their sizes allow.
    struct Growing
    {
    };
    explicit SharedParseBudget(Growing) : m_left(ParseLimits::Spread(0)), m_growing(true) {}
    SharedParseBudget(const SharedParseBudget&) = delete;
    SharedParseBudget& operator=(const SharedParseBudget&) = delete;

    bool Spent() const;

private:
    friend class ParseBudget;
    // At most `wanted`, what a page of `bytes` bytes may take, taken from what is left.
    ParseLimits Take(const ParseLimits& wanted, qsizetype bytes);
    void GiveBack(const ParseLimits& unused);

    mutable std::mutex m_mutex;
    ParseLimits m_left;
    const bool m_growing = false;
};
