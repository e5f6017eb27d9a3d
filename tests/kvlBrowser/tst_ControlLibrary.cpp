/*
 * Checks the built control library without creating a control. initTestCase loads the library once
 * by its canonical path, then each test gets a fresh TestEnvironment and ScriptedPrompts, an empty
 * registry file and a loader that takes the library's folder as the program folder; cleanup undoes
 * these in reverse order. metadata reads the plugin metadata, loaderRegisters checks which library
 * the loader settles on, and entryPoints calls the exported functions directly through Resolve.
 */
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"

#include "kvlBrowser/ControlFactory.h"
#include "kvlBrowser/ControlLoader.h"
#include "kvlBrowser/ServerRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>
#include <QApplication>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

// The class id that the metadata declares, that LibraryPath hands back and that the registry is
// keyed by.
const char* const kClassId = "{615D39F1-97E1-4E04-A2C8-1E0E56BEDD51}";

}  // namespace

// The built library: its metadata, its entry points and the loader registering it. No control is
// created, so the browser engine never starts.
class tst_ControlLibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void metadata();
    void loaderRegisters_data();
    void loaderRegisters();
    void entryPoints();

private:
    template <typename Entry>
    Entry Resolve(const char* name)
    {
        // A symbol the library does not export resolves to null, so entryPoints checks every
        // pointer before calling it.
        return reinterpret_cast<Entry>(m_library.resolve(name));
    }

    QString m_path;
    QLibrary m_library;
    std::unique_ptr<TestEnvironment> m_environment;
    std::unique_ptr<ScriptedPrompts> m_prompts;
};

void tst_ControlLibrary::initTestCase()
{
    // canonicalFilePath is empty for a file that does not exist, which the next check reports; the
    // tests below compare against this canonical form.
    m_path = QFileInfo(QStringLiteral(KVL_BROWSER_LIBRARY)).canonicalFilePath();
    QVERIFY2(!m_path.isEmpty(), KVL_BROWSER_LIBRARY);
    m_library.setFileName(m_path);
    QVERIFY2(m_library.load(), qPrintable(m_library.errorString()));
}

void tst_ControlLibrary::init()
{
    m_environment = std::make_unique<TestEnvironment>();
    m_prompts = std::make_unique<ScriptedPrompts>();
    // Removing the registry file lets each test start with nothing registered; cleanup removes it
    // again.
    QFile::remove(ServerRegistry::Path());
    // From here the loader treats the built library as the one beside the program.
    ControlLoader::SetProgramFolderForTests(QFileInfo(m_path).absolutePath());
}

void tst_ControlLibrary::cleanup()
{
    // Clears the folder set in init, before the registry file it affected is removed.
    ControlLoader::SetProgramFolderForTests(std::nullopt);
    QFile::remove(ServerRegistry::Path());
    m_prompts.reset();
    m_environment.reset();
}

void tst_ControlLibrary::metadata()
{
    const QPluginLoader loader(m_path);
    const QJsonObject json = loader.metaData();
    QCOMPARE(json.value("IID").toString(), QString("org.koravel.kvlBrowser.ControlFactory/1.3"));
    const QJsonObject data = json.value("MetaData").toObject();
    QCOMPARE(data.value("Version").toString(), QString("1.0.0.1"));
    QCOMPARE(data.value("Description").toString(), QString("kvlBrowser Module"));
    QCOMPARE(data.value("Class").toObject().value("ClassId").toString(), QString(kClassId));
    QCOMPARE(data.value("Class").toObject().value("Description").toString(), QString("Control Class"));
    QCOMPARE(data.value("TypeLibrary").toObject().value("HelpString").toString(),
             QString("kvlBrowser 1.0 Type Library"));
    QCOMPARE(data.value("TypeLibrary").toObject().value("Id").toString(),
             QString("{444EDD6C-A37B-40CB-9966-659629A745D6}"));
    QCOMPARE(data.value("Interface").toObject().value("Id").toString(),
             QString("{3721B7B2-9551-4B1A-81DE-958F7DF246E7}"));
}

void tst_ControlLibrary::loaderRegisters_data()
{
    QTest::addColumn<QString>("registered");
    QTest::newRow("nothing registered") << QString();
    QTest::newRow("a deleted library") << "/no/such/folder/libkvlBrowser.so";
    // "self" is a marker that loaderRegisters replaces with the path of a copy of the built
    // library in another folder.
    QTest::newRow("another build's library") << "self";
}

// The library beside the program takes the place of a missing, deleted or other registration.
void tst_ControlLibrary::loaderRegisters()
{
    QFETCH(QString, registered);
    // The copy is a working library but not the one beside the program, so its registration must
    // be replaced.
    if (registered == "self") {
        registered = m_environment->Path("other/libkvlBrowser.so");
        QVERIFY(QDir().mkpath(QFileInfo(registered).absolutePath()));
        QVERIFY(QFile::copy(m_path, registered));
    }
    // The "nothing registered" row registers nothing.
    if (!registered.isEmpty())
        QCOMPARE(ServerRegistry::Register(registered), 0);

    QString reason;
    QString classId;
    // Whatever was registered before, the loader picks the library beside the program and rewrites
    // the registry to name it.
    QCOMPARE(ControlLoader::LibraryPath(QString(), &reason, &classId), m_path);
    QCOMPARE(classId, QString(kClassId));
    QCOMPARE(ServerRegistry::LibraryOf(kClassId), m_path);
    QCOMPARE(ServerRegistry::Value("KvlBrowser.Control/CurVer"), QString("KvlBrowser.Control.1"));
    QVERIFY(ControlLoader::LoadFactory(m_path, &reason));

    // Without a library beside the program the registration stands.
    ControlLoader::SetProgramFolderForTests(m_environment->Root());
    // The ProgID now resolves through the registration written above, so the answer is still the
    // built library.
    QCOMPARE(ControlLoader::LibraryPath("KvlBrowser.Control.1", &reason), m_path);
}

void tst_ControlLibrary::entryPoints()
{
    using Status = int (*)();
    using GetClassObject = int (*)(const char*, void**);
    const auto canUnloadNow = Resolve<Status>("kvlCanUnloadNow");
    const auto registerServer = Resolve<Status>("kvlRegisterServer");
    const auto unregisterServer = Resolve<Status>("kvlUnregisterServer");
    const auto getClassObject = Resolve<GetClassObject>("kvlGetClassObject");
    QVERIFY(canUnloadNow && registerServer && unregisterServer && getClassObject);

    // Zero means success, and registering also records the library path followed by ", 102" as the
    // toolbox bitmap.
    QCOMPARE(registerServer(), 0);
    QCOMPARE(ServerRegistry::LibraryOf(kClassId), m_path);
    QCOMPARE(ServerRegistry::Value(QStringLiteral("CLSID/%1/ToolboxBitmap32").arg(kClassId)), m_path + ", 102");

    void* object = nullptr;
    // The known class id gives status 0 and the same factory that LoadFactory returns.
    QCOMPARE(getClassObject(kClassId, &object), 0);
    auto* factory = static_cast<ControlFactory*>(object);
    QVERIFY(factory);
    QCOMPARE(factory, ControlLoader::LoadFactory(m_path));
    // An unknown or null class id gives status 1, and the unknown id also sets the out pointer to
    // null.
    QCOMPARE(getClassObject("{00000000-0000-0000-0000-000000000000}", &object), 1);
    QVERIFY(!object);
    QCOMPARE(getClassObject(nullptr, &object), 1);
    QVERIFY(!factory->create(nullptr, "KvlBrowser.Other"));

    // canUnloadNow answers 1 only while a LockServer(true) is outstanding.
    QCOMPARE(canUnloadNow(), 0);
    factory->LockServer(true);
    QCOMPARE(canUnloadNow(), 1);
    factory->LockServer(false);
    QCOMPARE(canUnloadNow(), 0);

    // Unregistering removes both the ProgID's class id and the class id's library.
    QCOMPARE(unregisterServer(), 0);
    QCOMPARE(ServerRegistry::ClassIdOf("KvlBrowser.Control"), QString());
    QCOMPARE(ServerRegistry::LibraryOf(kClassId), QString());
}

int main(int argc, char* argv[])
{
    // The library links the browser engine, which wants this before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    tst_ControlLibrary test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ControlLibrary.moc"
