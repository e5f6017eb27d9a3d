#pragma once

#include "publishing/XmlPlan.h"

#include <QString>
#include <QStringList>
#include <functional>

class SharedParseBudget;

// Stores a plan read from an exchange file as a new test plan, all of it in one transaction: the
// configuration (an existing one of the file's id when asked, keeping its own description, else a
// new one with the file's), the style sheet, the plan with its sub-tests, procedures, links, results and history rows,
// and today's history recomputed once. Touches no explorer node.
class XmlPlanStore
{
public:
    struct Options
    {
        bool css = false;            // the file's style sheet replaces template 17
        bool keepName = false;       // the items take the file's names
        bool configuration = false;  // a configuration of the file's id is updated and used
        // Shared by the descriptions (the file's, which its reading began to spend); unset, each
        // description has its own.
        SharedParseBudget* budget = nullptr;
    };

    struct Stored
    {
        QString configurationId;
        QString configurationName;
        QString testPlanId;
        QString testPlanName;
        bool styleSheet = false;  // template 17 was replaced
        // What was left out and why, for the log: history rows a database without history drops.
        QStringList warnings;
        // The references to files on this computer dropped from the descriptions and the style
        // sheet: the file brings no file of its own.
        int droppedReferences = 0;
        // Of those, the pictures left out whole: the file carries none.
        int droppedPictures = 0;
        // Of those, the descriptions stored as text, not read within the budget.
        int refusedDescriptions = 0;
    };

    // Raises KvlError with the reason; nothing is stored then. `progress` hears the share of the
    // rows written, 0 to 100.
    static Stored Store(const XmlPlan::Plan& plan, const Options& options,
                        const std::function<void(int)>& progress = {});

    // What an import left out of the file's pages, one sentence a kind, as the user is told and
    // the log keeps it: the pictures among `dropped`, the descriptions stored as text among them,
    // then the rest. None when nothing was.
    static QStringList LeftOut(int dropped, int droppedPictures, int refusedDescriptions = 0);
};
