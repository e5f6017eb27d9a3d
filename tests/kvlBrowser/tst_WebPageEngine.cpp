#include "kvlBrowser/PageEngine.h"
#include "platform/WebEngineSanitizerOptions.h"

#include "TestClocks.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

namespace {

QUrl WriteFile(const QTemporaryDir& dir, const QString& name, const QString& html)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(file.fileName()));
    file.write(html.toUtf8());
    return QUrl::fromLocalFile(file.fileName());
}

}  // namespace

// The Chromium page behind the print control: each main-frame load is reported once.
class tst_WebPageEngine : public QObject
{
    Q_OBJECT

private slots:
    void reportsEachMainFrameLoadOnce();
};

void tst_WebPageEngine::reportsEachMainFrameLoadOnce()
{
    QTemporaryDir dir;
    QWidget host;
    std::unique_ptr<PageEngine> engine = createWebPageEngine(&host);
    QVERIFY(engine->widget());
    QCOMPARE(engine->widget()->parentWidget(), &host);
    QVERIFY(!engine->hasDocument());
    QSignalSpy loaded(engine.get(), &PageEngine::mainFrameLoaded);

    // Frames load documents of their own; the page is still reported once.
    WriteFile(dir, "frame.html", "<p>inner</p>");
    const QUrl page = WriteFile(dir, "page.html",
                                "<html><body><p>outer</p><iframe src='frame.html'></iframe>"
                                "<iframe src='frame.html'></iframe><a id=x></a></body></html>");
    engine->load(page);
    QVERIFY(loaded.wait(kEventDeadlineMs));
    QTest::qWait(300);
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(loaded.at(0).at(0).toBool(), true);
    QVERIFY(engine->hasDocument());

    engine->reload();
    QVERIFY(loaded.wait(kEventDeadlineMs));
    QCOMPARE(loaded.count(), 2);

    // A file that is not there: reported as failed, and no document to print.
    engine->load(QUrl::fromLocalFile(dir.filePath("missing.html")));
    QVERIFY(loaded.wait(kEventDeadlineMs));
    QCOMPARE(loaded.count(), 3);
    QCOMPARE(loaded.at(2).at(0).toBool(), false);
    QVERIFY(!engine->hasDocument());
}

int main(int argc, char* argv[])
{
    // The web engine shares its GL context with the widgets; this must precede the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    tst_WebPageEngine test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_WebPageEngine.moc"
