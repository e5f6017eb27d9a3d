#include "ScriptedPrompts.h"
#include "TestClocks.h"
#include "TestEnvironment.h"

#include "kvlBrowser/ControlLoader.h"
#include "kvlBrowser/IControl.h"
#include "kvlBrowser/ServerRegistry.h"
#include "platform/DatabaseFiles.h"
#include "platform/WebEngineSanitizerOptions.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLibrary>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWidget>
#include <QtTest>

namespace {

// The built library where the loader looks for it, in a world of the test's own with no
// registration yet.
struct LibraryBeside
{
    LibraryBeside()
    {
        QFile::remove(ServerRegistry::Path());
        ControlLoader::SetProgramFolderForTests(QFileInfo(path).absolutePath());
    }
    ~LibraryBeside()
    {
        ControlLoader::SetProgramFolderForTests(std::nullopt);
        QFile::remove(ServerRegistry::Path());
    }

    const TestEnvironment environment;
    const QString path = QFileInfo(QStringLiteral(KVL_BROWSER_LIBRARY)).canonicalFilePath();
};

}  // namespace

// A real control from the built library, over Chromium: made through the loader, it speaks to the
// host's prompts and keeps the library in use while it lives.
class tst_ControlLibraryWeb : public QObject
{
    Q_OBJECT

private slots:
    void loadedControl();
    void hiddenControlPreviews();
    void hostNamesWhatPagesLoad();
};

void tst_ControlLibraryWeb::loadedControl()
{
    const LibraryBeside library;
    ScriptedPrompts prompts;
    QLibrary loaded(library.path);
    const auto canUnloadNow = reinterpret_cast<int (*)()>(loaded.resolve("kvlCanUnloadNow"));
    QVERIFY(canUnloadNow);

    QWidget host;
    QString reason;
    QWidget* control = ControlLoader::Load(&host, &reason);
    QVERIFY2(control, qPrintable(reason));
    IControl* browser = ControlLoader::Interface(control);
    QVERIFY(browser);
    QCOMPARE(control->metaObject()->className(), "Control");
    QCOMPARE(canUnloadNow(), 1);
    // Its page shows stored HTML as data.
    auto* view = control->findChild<QWebEngineView*>();
    QVERIFY(view);
    QCOMPARE(view->page()->metaObject()->className(), "SafeWebPage");
    QVERIFY(!view->page()->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
    QVERIFY(!view->page()->settings()->testAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls));

    // The library's message reaches the program's prompts.
    QCOMPARE(browser->Preview(), IControl::kNotAvailable);
    QCOMPARE(prompts.Messages(), QStringList{"L'aperçu avant impression n'est pas disponible"});
    browser->SetHTMLHeader(QStringLiteral("\"Ωμέγα – 試験\""));
    QCOMPARE(browser->HTMLHeader(), QStringLiteral("\"Ωμέγα – 試験\""));

    delete control;
    QCOMPARE(canUnloadNow(), 0);
}

// The main window's control is never shown: its preview must still come up.
void tst_ControlLibraryWeb::hiddenControlPreviews()
{
    const LibraryBeside library;
    ScriptedPrompts prompts;

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile page(folder.filePath(QStringLiteral("page.htm")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><head><title>Hidden</title></head><body><p>Text</p></body></html>");
    page.close();

    QWidget host;
    QString reason;
    QWidget* control = ControlLoader::Load(&host, &reason);
    QVERIFY2(control, qPrintable(reason));
    IControl* browser = ControlLoader::Interface(control);
    QVERIFY(browser);
    // A4 with the margins the page set-up gives the control before every print.
    browser->SetPageWidth(827);
    browser->SetPageHeight(1169);
    for (auto set :
         {&IControl::SetMarginLeft, &IControl::SetMarginRight, &IControl::SetMarginTop, &IControl::SetMarginBottom})
        (browser->*set)(75);

    // The preview runs its own modal loop, which the poll ends. A Chromium that never answers
    // holds the control, and this test beneath it, in a wait that never returns: the poll then
    // stops the program rather than leave it to the test runner's five-minute watchdog.
    QString pageCount;
    QElapsedTimer waited;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->objectName() == QLatin1String("PreviewDialog")) {
            if (auto* count = dialog->findChild<QLabel*>(QStringLiteral("lblPageCount")))
                pageCount = count->text();
            dialog->reject();
        } else if (waited.elapsed() > kEventDeadlineMs + 30000) {
            qFatal("the preview of a hidden control was still not there after %d s", kEventDeadlineMs / 1000 + 30);
        }
    });
    poll.start(50);
    waited.start();
    browser->Open(page.fileName(), IControl::kWorkPreview);
    // A message means the control gave up: no point waiting on for the dialog.
    while (pageCount.isEmpty() && prompts.Messages().isEmpty() && waited.elapsed() < kEventDeadlineMs)
        QTest::qWait(50);
    QVERIFY2(prompts.Messages().isEmpty(), qPrintable(prompts.Messages().join(QLatin1Char('\n'))));
    QCOMPARE(pageCount, QStringLiteral(" / 1"));
    QVERIFY(!host.isVisible());
}

// What the program sets as the files a page may load reaches the library's control, which asks it
// with the page's file: the picture it names shows, another beside it does not. A file the program
// holds open as its database is never read, even where the page may load it.
void tst_ControlLibraryWeb::hostNamesWhatPagesLoad()
{
    const LibraryBeside library;
    ScriptedPrompts prompts;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString allowed = folder.filePath(QStringLiteral("kept/allowed.png"));
    const QString other = folder.filePath(QStringLiteral("kept/other.png"));
    const QString held = folder.filePath(QStringLiteral("kept/held.png"));
    QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("kept"))));
    QVERIFY(picture.save(allowed) && picture.save(other) && picture.save(held));
    QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("page"))));
    QFile page(folder.filePath(QStringLiteral("page/page.htm")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write(QStringLiteral("<html><body><img id=allowed src=\"%1\"><img id=other src=\"%2\">"
                              "<img id=held src=\"%3\"></body></html>")
                   .arg(QUrl::fromLocalFile(allowed).toString(), QUrl::fromLocalFile(other).toString(),
                        QUrl::fromLocalFile(held).toString())
                   .toUtf8());
    page.close();

    QStringList asked;
    ControlLoader::SetPageFiles([&asked, allowed, held](const QString& pageFile) {
        asked << pageFile;
        return QStringList{allowed, held};
    });
    DatabaseFiles::Hold(held);
    QWidget host;
    QString reason;
    QWidget* control = ControlLoader::Load(&host, &reason);
    ControlLoader::SetPageFiles({});
    QVERIFY2(control, qPrintable(reason));
    IControl* browser = ControlLoader::Interface(control);
    QVERIFY(browser);
    auto* view = control->findChild<QWebEngineView*>();
    QVERIFY(view);
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    browser->Open(page.fileName(), IControl::kWorkShow);
    QVERIFY(loaded.wait(kEventDeadlineMs));
    QCOMPARE(asked, QStringList{page.fileName()});
    const auto width = [view](const char* id) {
        QVariant answer;
        bool answered = false;
        view->page()->runJavaScript(QStringLiteral("document.getElementById('%1').naturalWidth").arg(id),
                                    QWebEngineScript::ApplicationWorld, [&](const QVariant& value) {
                                        answer = value;
                                        answered = true;
                                    });
        return QTest::qWaitFor([&] { return answered; }, kEventDeadlineMs) ? answer.toInt() : -1;
    };
    QTRY_COMPARE_WITH_TIMEOUT(width("allowed"), 30, kEventDeadlineMs);
    QCOMPARE(width("other"), 0);
    QCOMPARE(width("held"), 0);
    DatabaseFiles::Release(held);
    delete control;
}

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    tst_ControlLibraryWeb test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ControlLibraryWeb.moc"
