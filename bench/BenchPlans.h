#pragma once

#include <QString>

#include <functional>

// Plans of descriptions of a given shape, written straight into the database beside the
// generated ones, and removed again.
namespace BenchPlans {

struct Written
{
    int plan = 0;
    int firstSubTest = 0;
    int firstProcedure = 0;
};

// A plan named `name` under `configuration`, described by `description`, with `procedures`
// procedures, a hundred to a sub-test, procedure n (from 0) described by `procedureDescription(n)`.
Written Write(const QString& name, const QString& configuration, const QString& description, int procedures,
              const std::function<QString(int)>& procedureDescription);
void Remove(const Written& ids);

}  // namespace BenchPlans
