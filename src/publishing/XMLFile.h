#pragma once

#include <QString>
#include <QStringList>

class SharedParseBudget;
class TestPlan;
namespace XmlPlan {
struct Plan;
}

// Exchanges one test plan with an XML file: the plan with its configuration, daily history, its
// whole sub-test tree, each procedure occurrence with its result, the descriptions and the style
// sheet. One object serves one command.
class XMLFile
{
public:
    // Import options, all off unless set.
    // The file's style sheet replaces the database's.
    void SetCSS(bool on) { m_css = on; }
    // The plan, sub-tests and procedures take the file's names, not the default ones.
    void SetKeepName(bool on) { m_keepName = on; }
    // An existing configuration of the file's id is updated and receives the plan.
    void SetConfiguration(bool on) { m_configuration = on; }

    QString FileName() const { return m_fileName; }
    void SetFileName(const QString& fileName) { m_fileName = fileName; }

    // Writes the plan (its IdConfiguration set) to FileName: 0 written, 1 failed (logged, the
    // previous file unchanged). Reads only: no result or history row is created.
    int Export(TestPlan& objTestPlan);
    // What the last successful Export left out of the file, one sentence a kind, for the user.
    QStringList ExportLeftOut() const { return m_exportLeftOut; }
    // Stores the file's plan as a new test plan, all or nothing: 0 imported, 1 failed (logged,
    // nothing changed). On success the new plan is shown and selected in the explorer.
    int Import();
    // Why the last Import failed (element and line), for the user; empty after a success.
    QString ImportError() const { return m_importError; }
    // The id of the test plan the last successful Import created.
    QString ImportedTestPlanId() const { return m_importedTestPlanId; }
    // How many references to files on this computer the last successful Import dropped.
    int DroppedReferences() const { return m_droppedReferences; }
    // How many of them were pictures, left out whole: an exchange file carries none.
    int DroppedPictures() const { return m_droppedPictures; }
    // How many of them were descriptions stored as text: the parser did not read them within the
    // time and memory that the file's size allows all of its descriptions together.
    int RefusedDescriptions() const { return m_refusedDescriptions; }

private:
    friend class tst_XmlImport;

    // Stores a plan read from the file with the options, its descriptions read within `budget`
    // when given, then shows it: 0 imported, 1 failed (logged, nothing changed).
    int StorePlan(const XmlPlan::Plan& plan, SharedParseBudget* budget = nullptr);
    // Logs the reason of a failed import and keeps it for ImportError; gives 1.
    int ImportFailed(long number, const QString& reason);

    QString m_fileName;
    bool m_css = false;
    bool m_keepName = false;
    bool m_configuration = false;
    QStringList m_exportLeftOut;
    QString m_importError;
    QString m_importedTestPlanId;
    int m_droppedReferences = 0;
    int m_droppedPictures = 0;
    int m_refusedDescriptions = 0;
};
