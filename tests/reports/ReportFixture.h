#pragma once

#include "ModelFixture.h"
#include "TreeFixture.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

// TreeFixture's Plan A with a few results under configuration 1:
//
//   Power  at Shared           Passed,   played twice
//   Boot   at Shared/Twice 1   Warning,  3 times
//   Reset  at Shared/Twice 1   Failed,   once
//   Boot   at Shared/Twice 2   no result row (reads as a new one: Failed, never played)
//   Reset  at Shared/Twice 2   Canceled, once
//   Reset  at Other            status 7 (none of the four), once
namespace ReportFixture {

inline QString PlanKey()
{
    return TreeFixture::K("Eqpt1~10");
}

inline QString ProcedureKey(const QString& path)
{
    return TreeFixture::K("Eqpt1~10~10|" + path + "$");
}

inline QDate FirstDay()
{
    return {2024, 3, 5};
}

inline QDate LastDay()
{
    return {2024, 3, 9};
}

inline void StoreResults()
{
    struct Stored
    {
        const char* path;
        int procedure;
        int status;
        int iteration;
    };
    for (const Stored& row : {Stored{"20|1~20|30|1", 30, 0, 2}, Stored{"20|1~20|21|1~21|31|1", 31, 3, 3},
                              Stored{"20|1~20|21|1~21|32|2", 32, 1, 1}, Stored{"20|1~20|21|2~21|32|2", 32, 2, 1},
                              Stored{"22|2~22|32|1", 32, 7, 1}}) {
        ModelFixture::Run(
            "INSERT INTO RESULT (KEY_NODE, ID_PROCEDURE, ID_TESTPLAN, STATUS, ITERATION, DATE_CREATION, DATE_UPDATE) "
            "VALUES (?, ?, 10, ?, ?, ?, ?)",
            {ProcedureKey(row.path), row.procedure, row.status, row.iteration, FirstDay(), LastDay()});
    }
}

inline int ResultRows()
{
    return ModelFixture::Scalar("SELECT COUNT(*) FROM RESULT").toInt();
}

}  // namespace ReportFixture
