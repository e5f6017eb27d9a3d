// Pictures inserted in a real description window, saved, then saved again and again as the
// commands that store the open windows first save them: each picture is stored once, and the
// window shows the stored copies as it does when opened again.
#include "EditorPageScript.h"
#include "EditorWindowFixture.h"
#include "TestClocks.h"

#include "core/EditorWindows.h"
#include "editor/WebEngineHtmlEditor.h"
#include "platform/Globals.h"
#include "platform/Settings.h"
#include "publishing/PictureFolder.h"
#include "publishing/PictureReferences.h"

#include <QDirIterator>
#include <QImage>
#include <QSqlQuery>
#include <QWebEngineView>
#include <QtTest>

namespace {

QStringList PictureRows()
{
    QStringList rows;
    QSqlQuery query = gConnection().Query("SELECT ID, ITEM, ID_ITEM, FILETYPE FROM IMAGEFILE ORDER BY ID");
    while (query.next()) {
        rows << QStringList{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                            query.value(3).toString()}
                    .join(':');
    }
    return rows;
}

QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

QString StoredDescription()
{
    return ModelFixture::Scalar("SELECT DESCRIPTION FROM SUBTEST WHERE ID = 1").toString();
}

QStringList References(const QString& html)
{
    QStringList sources;
    const PictureReferences page(html);
    for (const PictureReferences::Reference& reference : page.References())
        sources << reference.source;
    return sources;
}

// The widths the pane's pictures are drawn from; 0 for a picture that did not load.
QString LoadedWidths(HtmlEditor* editor)
{
    auto* web = dynamic_cast<WebEngineHtmlEditor*>(editor);
    return web ? RunEditorScript(web->View()->page(),
                                 "Array.from(document.images, i => i.complete ? i.naturalWidth : 0).join(',')")
                     .toString()
               : QString();
}

}  // namespace

class tst_DescriptionPictures : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void storedOnceWhateverTheLaterSaves_data();
    void storedOnceWhateverTheLaterSaves();

private:
    std::unique_ptr<MainWindowFixture> m_fixture;
    frmMdi* m_window = nullptr;
};

void tst_DescriptionPictures::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    m_window = ShowEditorWindow(*m_fixture, QStringLiteral("<P>first</P>"));
    QVERIFY2(m_window, qPrintable(m_fixture->Error()));
}

void tst_DescriptionPictures::cleanup()
{
    m_fixture->Prompts.Push(Prompts::Answer::No);
    if (m_window)
        QVERIFY(m_window->CloseChildWindows());
    m_window = nullptr;
    m_fixture.reset();
}

void tst_DescriptionPictures::storedOnceWhateverTheLaterSaves_data()
{
    QTest::addColumn<QString>("storeImage");
    QTest::newRow("stored in the database") << "1";
    QTest::newRow("kept as files") << "0";
}

void tst_DescriptionPictures::storedOnceWhateverTheLaterSaves()
{
    QFETCH(QString, storeImage);
    const bool inDatabase = storeImage == "1";
    Settings::SaveSetting("Options", "StoreImage", storeImage);
    // Two pictures of their own sizes, so that each is seen to show its own file.
    const QString folder = m_fixture->Environment.Path("My pictures");
    QVERIFY(QDir().mkpath(folder));
    QStringList picked;
    for (const auto& [width, colour] : {std::pair{7, Qt::blue}, std::pair{3, Qt::red}}) {
        QImage picture(width, 5, QImage::Format_RGB32);
        picture.fill(colour);
        picked << QDir(folder).filePath(QString("picture %1.png").arg(width));
        QVERIFY(picture.save(picked.last()));
    }

    HtmlEditor* editor = OpenFocusedWebDescription(m_window);
    QVERIFY(editor);
    frmDescription* form = ActiveDescriptionWindow(m_window);
    for (const QString& file : picked) {
        m_fixture->Prompts.Push(file);
        QVERIFY(m_window->RunCommand("mnuInsertPicture"));
    }
    QCOMPARE(editor->Images().size(), 2);
    QVERIFY(m_window->RunCommand("mnuFileSave"));
    QCOMPARE(m_fixture->Prompts.Messages(), QStringList());

    const QStringList rows = PictureRows();
    const QStringList files = FilesBelow(gImagePath);
    const QString stored = StoredDescription();
    const QStringList references = References(stored);
    QCOMPARE(references.size(), 2);
    if (inDatabase) {
        QCOMPARE(rows.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const QString file = QDir(PictureFolder::Path()).filePath(rows[i].section(':', 0, 0) + ".png");
            QCOMPARE(PictureReferences::LocalFile(references[i]), file);
            QCOMPARE(rows[i].section(':', 1), QString("4:1:png"));
        }
    } else {
        QCOMPARE(rows, QStringList());
        QCOMPARE(PictureReferences::LocalFile(references[0]), picked[0]);
        QCOMPARE(PictureReferences::LocalFile(references[1]), picked[1]);
    }
    QVERIFY(!form->DocumentChanged());

    // Each command that stores the open windows first.
    for (int save = 0; save < 5; ++save) {
        QVERIFY(SaveCurrentForm());
        QCOMPARE(PictureRows(), rows);
        QCOMPARE(FilesBelow(gImagePath), files);
        QCOMPARE(StoredDescription(), stored);
        QVERIFY(!form->DocumentChanged());
    }
    // The pane shows the stored copies, each its own.
    QCOMPARE(editor->Images(), references);
    QTRY_COMPARE_WITH_TIMEOUT(LoadedWidths(editor), QString("7,3"), kEventDeadlineMs);
    QCOMPARE(m_fixture->Prompts.Messages(), QStringList());
    QCOMPARE(m_fixture->Environment.BugLogEntries(), 0);

    // The user's undo steps are theirs still: the second picture goes, and the save lets its row go.
    QVERIFY(m_window->RunCommand("mnuEditUndo"));
    QCOMPARE(editor->Images(), references.mid(0, 1));
    QVERIFY(SaveCurrentForm());
    QCOMPARE(PictureRows(), rows.mid(0, inDatabase ? 1 : 0));
    QCOMPARE(References(StoredDescription()), references.mid(0, 1));

    // Closed, the window asks nothing; opened again, it shows the stored picture as before.
    QVERIFY(m_window->CloseChildWindows());
    QCOMPARE(m_fixture->Prompts.Messages(), QStringList());
    editor = OpenFocusedWebDescription(m_window);
    QVERIFY(editor);
    QCOMPARE(editor->Images(), references.mid(0, 1));
    QTRY_COMPARE_WITH_TIMEOUT(LoadedWidths(editor), QString("7"), kEventDeadlineMs);
    QCOMPARE(PictureRows(), rows.mid(0, inDatabase ? 1 : 0));
}

QTEST_MAIN(tst_DescriptionPictures)
#include "tst_DescriptionPictures.moc"
