#pragma once

#include "core/db/DbHelpers.h"
#include "model/Configuration.h"
#include "model/PlanResults.h"
#include "model/SubTest.h"
#include "model/SubTreeRows.h"
#include "model/TestPlan.h"
#include "publishing/HTMLTemplate.h"
#include "platform/HtmlDocument.h"
#include "platform/HtmlSanitizer.h"
#include "platform/SharedParseBudget.h"
#include "publishing/LocalReferences.h"
#include "publishing/Publication.h"
#include "publishing/StoredColumns.h"

#include <QHash>
#include <functional>
#include <memory>

// Line ends of every generated page.
inline const QString kPageLine = QStringLiteral("\r\n");

// What one generation reads once for all its pages: the templates and options, the items whose
// fields fill the sections, the subtree's links, the description columns, the results and the
// pictures written out.
struct Publication::Generation : DescriptionColumns
{
    Generation();

    // A template's text; raises KvlError when it cannot be read.
    QString Template(int id);
    // The head that opens every page, with its line end and the page's title: made once for all
    // the pages, whose style sheet and charset do not change while they are written. Raises
    // KvlError.
    QString PageHead(const QString& title);
    // Starts `page` with the head.
    void StartPage(const QString& title)
    {
        page = PageHead(title);
        pageTexts.clear();
    }
    // The test plan or configuration of an id, found once; an id without a row gives an empty
    // object, whose fields fill nothing but dates and blanks, as the item found by a failed
    // search would.
    const TestPlan& Plan(const QString& id);
    // nullptr when the configuration does not exist.
    const Configuration* FindConfiguration(const QString& id);
    const SubTest& SubTestById(const QString& id);
    // The occurrence's stored result, or what a new row would hold; nothing is inserted.
    Result ResultOf(const QString& key);
    // Reads the links below the sub-tests not read yet, and their description columns.
    void ReadSubTrees(const QStringList& subTestIds, int levels);

    bool storeImage;
    bool procedurePageBreak;
    bool subTestTemplate;
    // For the office's documents, whose reader shows hidden elements.
    bool leaveOutHidden = false;
    // The page being built.
    QString page;
    // Where the page holds a refused description, shown as text: its parse reads each as one
    // character, so that a plan of huge refused texts is numbered in little memory.
    QList<HtmlDocument::TextRun> pageTexts;
    // The refused descriptions of the section being filled, as shown; WriteSection finds them.
    QStringList shownAsText;
    static constexpr qsizetype kTextRunChars = 1024;
    static constexpr qsizetype kShownAsTextKept = 16;
    // The navigation page of a site.
    QString explorer;
    QString folder;
    // The sub-test whose procedures are being written.
    const SubTest* parent = nullptr;
    // A site writes a procedure occurrence's section again on the page of each sub-test above
    // it: while set, the sections written are kept by occurrence key and written again as kept.
    bool keepSections = false;
    QHash<QString, QString> sections;

    SubTreeRows rows;
    // "number/kind/owner" -> file written, "" when the document owns no such picture.
    QHash<QString, QString> pictures;
    // An item's stored description (`kind` of ImageItemKind) as every output gets it: its
    // pictures written out and pointed at, then sanitized. A shared sub-test's description,
    // shown at each of its places, is read so once.
    QString Description(const QString& stored, const QString& id, int kind);
    // Writes out the pictures a description names and points it at them.
    std::function<void(QString& html, const QString& id, int kind)> resolvePictures;

private:
    HTMLTemplate m_store;
    QString m_pageHead;
    QHash<int, QString> m_templates;
    QHash<QString, std::shared_ptr<TestPlan>> m_plans;
    QHash<QString, std::shared_ptr<Configuration>> m_configurations;
    QHash<QString, std::shared_ptr<SubTest>> m_subTests;
    PlanResults m_results;
    QString m_resultsPlan;
    QString m_resultsConfiguration;
    bool m_resultsRead = false;
    UserNameCache m_users;
    LocalReferences::Allowed m_descriptionFiles;
    // What the descriptions' parses may take together: those the rule refuses cost a publication
    // no more than their sizes allow, however many a shared database holds.
    SharedParseBudget m_parses{SharedParseBudget::Growing{}};
    // "kind/id" -> the text read and what it showed. Kept up to kKeptDescriptionChars in all: a
    // plan of huge descriptions would otherwise hold each twice more beside the page.
    QHash<QString, std::pair<QString, QString>> m_descriptions;
    static constexpr qsizetype kKeptDescriptionChars = 32 * 1024 * 1024;
    qsizetype m_keptDescriptionChars = 0;
};

// Makes the generation of the outermost public call and drops it when that call ends.
class Publication::GenerationScope
{
public:
    GenerationScope(Publication& publication, const QString& label);
    ~GenerationScope();
    GenerationScope(const GenerationScope&) = delete;
    GenerationScope& operator=(const GenerationScope&) = delete;
    // Whether the generation ends with this call, so that nothing after it reads from it.
    bool Owns() const { return m_owner; }

private:
    Publication& m_publication;
    bool m_owner;
};
