#pragma once

#include <QString>

// The six series of a daily history, by code: 0 advancement, 1 cumulated workload, 2 passed,
// 3 failed, 4 warning and 5 canceled counts. Each has the entry the history window lists and the
// name of its page in the temp folder; the workbook of a series takes the page's name too.
namespace HistorySeries {

constexpr int kAdvancement = 0;
constexpr int kCount = 6;

// "" for a code outside 0 to 5.
QString Entry(int code);
// "HistoryWorkload.htm" for code 1; "History.htm" for a code outside 0 to 5.
QString PageFile(int code);

}  // namespace HistorySeries
