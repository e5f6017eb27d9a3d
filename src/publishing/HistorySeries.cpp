/*
 * Maps a history series code to the entry listed for it and to its page file, both read from one
 * fixed table indexed by the code. Each lookup checks the code's range before indexing, so an
 * unknown code gives an empty entry or the general history page.
 */
#include "publishing/HistorySeries.h"

#include <array>

namespace {

struct Series
{
    const char* entry;
    const char* page;
};

constexpr std::array<Series, HistorySeries::kCount> kSeries{{
    {"Progess", "HistoryAdvancement.htm"},
    {"Cumulated workload", "HistoryWorkload.htm"},
    {"Realized procedures count", "HistoryPassedCount.htm"},
    {"Failed procedures count", "HistoryFailedCount.htm"},
    {"Warning procedures count", "HistoryWarningCount.htm"},
    {"Canceled procedures count", "HistoryCanceledCount.htm"},
}};

// Guards both lookups: -1 or kCount (6) falls outside and never indexes the table.
bool Known(int code)
{
    return code >= 0 && code < HistorySeries::kCount;
}

}  // namespace

QString HistorySeries::Entry(int code)
{
    return Known(code) ? QString::fromLatin1(kSeries[static_cast<size_t>(code)].entry) : QString();
}

QString HistorySeries::PageFile(int code)
{
    return Known(code) ? QString::fromLatin1(kSeries[static_cast<size_t>(code)].page) : QStringLiteral("History.htm");
}
