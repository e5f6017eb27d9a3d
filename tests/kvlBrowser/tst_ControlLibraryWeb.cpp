#include "ScriptedPrompts.h"
#include "TestEnvironment.h"

#include "kvlBrowser/ControlLoader.h"
#include "kvlBrowser/IControl.h"
#include "kvlBrowser/ServerRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QApplication>
#include <QWidget>
#include <QtTest>

// A real control from the built library, over Chromium: made through the loader, it speaks to the
// host's prompts and keeps the library in use while it lives.
class tst_ControlLibraryWeb : public QObject
{
    Q_OBJECT

private slots:
    void loadedControl();
};

void tst_ControlLibraryWeb::loadedControl()
{
    const TestEnvironment environment;
    ScriptedPrompts prompts;
    const QString path = QFileInfo(QStringLiteral(KVL_BROWSER_LIBRARY)).canonicalFilePath();
    QFile::remove(ServerRegistry::Path());
    ControlLoader::SetProgramFolderForTests(QFileInfo(path).absolutePath());
    QLibrary library(path);
    const auto canUnloadNow = reinterpret_cast<int (*)()>(library.resolve("kvlCanUnloadNow"));
    QVERIFY(canUnloadNow);

    QWidget host;
    QString reason;
    QWidget* control = ControlLoader::Load(&host, &reason);
    QVERIFY2(control, qPrintable(reason));
    IControl* browser = ControlLoader::Interface(control);
    QVERIFY(browser);
    QCOMPARE(control->metaObject()->className(), "Control");
    QCOMPARE(canUnloadNow(), 1);

    // The library's message reaches the program's prompts.
    QCOMPARE(browser->Preview(), IControl::kNotAvailable);
    QCOMPARE(prompts.Messages(), QStringList{"L'aperçu avant impression n'est pas disponible"});
    browser->SetHTMLHeader(QStringLiteral("\"Ωμέγα – 試験\""));
    QCOMPARE(browser->HTMLHeader(), QStringLiteral("\"Ωμέγα – 試験\""));

    delete control;
    QCOMPARE(canUnloadNow(), 0);
    ControlLoader::SetProgramFolderForTests(std::nullopt);
    QFile::remove(ServerRegistry::Path());
}

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    tst_ControlLibraryWeb test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ControlLibraryWeb.moc"
