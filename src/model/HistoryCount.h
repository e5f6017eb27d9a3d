#pragma once

#include <QString>
#include <array>

// The figures of today's history row of a test plan under a configuration, from the results of
// the places that stand in the plan (LivingPlaces), on the engines that build keys in SQL.
namespace HistoryCount {

struct Figures
{
    std::array<int, 4> counters{};  // by status
    double spent = 0;               // work load times iterations
    double planned = 0;             // work load of the results not canceled
    double realized = 0;            // work load of the results passed or with a warning
};

// Raises KvlError when a read fails or a counted result holds a status out of range.
Figures Living(const QString& testPlanId, const QString& configurationId);

}  // namespace HistoryCount
