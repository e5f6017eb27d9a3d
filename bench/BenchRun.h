#pragma once

#include "BenchFigure.h"
#include "BenchShape.h"

#include <QList>
#include <QString>
#include <QStringList>

class ExplorerNode;
class frmMdi;

// The figures of one engine on a database the generator wrote. Each figure checks what it
// did against the floor's rows, so a run that gives wrong results fails whatever its times.
class BenchRun
{
public:
    // `only` names the figures to measure (all when empty); figure 1 always runs, as it builds
    // the tree the others start from.
    BenchRun(const BenchShape& shape, const QString& bigPlanId, int runs, const QStringList& only = {});

    // The database file the figures run on, for those that run a part in a process of its own.
    void SetDatabase(const QString& engine, const QString& file)
    {
        m_engine = engine;
        m_databaseFile = file;
    }

    QList<BenchFigure> Figures();
    // The child process of figure P37: publishes the plan as one document in `file` and prints its
    // time in seconds and its peak memory in megabytes. 0 when it was published.
    static int PublishInChild(const QString& planId, const QString& file);
    // The child process of figure P38: publishes the plan as the browser window shows it, prints
    // that page through the print control into the PDF file `pdf` and prints its time in seconds
    // and the peak memory of it and Chromium's processes in megabytes. 0 when it was printed.
    static int PrintInChild(const QString& planId, const QString& pdf);
    // What went wrong: a failed operation or a count that does not match.
    QStringList Failures() const { return m_failures; }

private:
    // The nodes below `node`, at every depth.
    static int Subtree(const ExplorerNode* node);
    BenchFigure TopLevels();
    BenchFigure PlanSubtree();
    BenchFigure WorkLoad();
    BenchFigure CreateAndLink();
    QList<BenchFigure> MoveAndUnlink();
    BenchFigure Repair();
    // A new sub-test, and a sub-test with its subtree, linked under the big plan as figure 2
    // shows it.
    // The explorer window on the same database; the node model is rebuilt by it.
    QList<BenchFigure> WindowFigures(const BenchFigure& topLevels, const BenchFigure& subtree);
    QList<BenchFigure> PropertiesShown(const ExplorerNode* plan);
    QList<BenchFigure> ItemCommandFigures(frmMdi& window);
    QList<BenchFigure> SearchFigures();
    // The result entry window on the big plan: opened first and again, and Fill all.
    QList<BenchFigure> ResultFillFigures();
    // The progress and execution-time reports of the big plan, its page and its workbook.
    QList<BenchFigure> ReportFigures();
    BenchFigure DescriptionSaveFigure();
    // The description editor on a 1 MB description.
    QList<BenchFigure> EditorFigures();
    // Table cell commands in the description editor.
    QList<BenchFigure> TableFigures();
    // The HTML code window on a 2 MB source.
    QList<BenchFigure> SourceViewFigures();
    // The big plan exported as an exchange file.
    BenchFigure ExportFigure();
    // That file imported as a new test plan, removed again after each run.
    BenchFigure ImportFigure();
    // The open SQLite database backed up while it stays open.
    BenchFigure BackUpFigure();
    // The big plan published as one document and as a framed site.
    QList<BenchFigure> PublicationFigures();
    // A plan of refused descriptions as one document: its time and its peak memory.
    QList<BenchFigure> RefusedPublicationFigures();
    // A plan of deeply nested descriptions printed: its time and its peak memory.
    QList<BenchFigure> DeepPrintFigures();
    // The plan published as one page in `file`.
    static bool Publish(const QString& planId, const QString& file);
    // This program run on the database as `work` ("--publish", "--print") on the plan, writing
    // `output`; the time and peak memory it printed.
    bool InChild(const QString& work, const QString& planId, const QString& output, double& seconds,
                 double& peakMb) const;
    // The big plan exported as an RTF document by LibreOffice.
    QList<BenchFigure> WordFigures();
    // The section templates of the publication figures, which show every description.
    static bool SavePublicationTemplates();
    // The preview window's outline of the big plan.
    BenchFigure PreviewOutlineFigure();
    // The top levels and the big plan's subtree as figure 2 leaves them.
    void RestorePlanNodes();

    void FillTopLevels();
    bool Wanted(const QString& number) const { return m_only.isEmpty() || m_only.contains(number); }
    void Expect(bool ok, const QString& what);
    QString PlanKey() const;
    // The node of the big plan's first sub-test.
    QString FirstSubTestKey() const;

    BenchShape m_shape;
    QString m_bigPlanId;
    int m_runs;
    QStringList m_only;
    QString m_engine;
    QString m_databaseFile;
    double m_memoryBefore = 0;
    QStringList m_failures;
};
