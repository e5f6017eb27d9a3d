/*
 * Tests how ServerRegistry writes the control's registration into an INI file, how it reads it
 * back, and how ControlLoader refuses names and files that lead to no usable control library. Each
 * test gets a fresh TestEnvironment and ScriptedPrompts, and the registry file is deleted in both
 * init and cleanup, so no test sees entries left by another. registerReadBack checks the keys
 * Register writes and that both ProgIDs and the class id lead to the module. classKeyReplacedWhole
 * and unregister check how Register and Unregister treat entries already in the file.
 * loaderRefuses runs ControlLoader::Load over a table of bad registrations and names, and compares
 * the reason it gives.
 */
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"

#include "kvlBrowser/ControlLoader.h"
#include "kvlBrowser/ServerRegistry.h"

#include <QFile>
#include <QSettings>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

// Class key that Register fills; the tests append subkeys to it, such as "/InprocServer32".
const QString kClass = QStringLiteral("CLSID/{615D39F1-97E1-4E04-A2C8-1E0E56BEDD51}");

}  // namespace

// The library's registration as the loader reads it, and the loader refusing what names no
// control library. The library itself is not needed: these run without it.
class tst_ServerRegistry : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void registerReadBack();
    void classKeyReplacedWhole();
    void unregister();
    void loaderRefuses_data();
    void loaderRefuses();

private:
    // Recreated by init for every test; it supplies the folder for module paths and the scratch
    // library file.
    std::unique_ptr<TestEnvironment> m_environment;
    // loaderRefuses requires its History to stay empty, so a refusal is reported only through the
    // reason string.
    std::unique_ptr<ScriptedPrompts> m_prompts;
};

void tst_ServerRegistry::init()
{
    m_environment = std::make_unique<TestEnvironment>();
    m_prompts = std::make_unique<ScriptedPrompts>();
    // Starting from no file means only this test's Register calls can satisfy a lookup.
    QFile::remove(ServerRegistry::Path());
    // A program folder without the library: nothing is registered behind the test's back.
    ControlLoader::SetProgramFolderForTests(m_environment->Root());
}

void tst_ServerRegistry::cleanup()
{
    // The override is cleared before the environment it points into is destroyed.
    ControlLoader::SetProgramFolderForTests(std::nullopt);
    QFile::remove(ServerRegistry::Path());
    m_prompts.reset();
    m_environment.reset();
}

void tst_ServerRegistry::registerReadBack()
{
    QVERIFY(ServerRegistry::Path().endsWith("/kvlBrowser/registry.ini"));
    const QString module = m_environment->Path("libkvlBrowser.so");
    // Register returns 0 on success; the module file itself need not exist for the registration to
    // be written.
    QCOMPARE(ServerRegistry::Register(module), 0);

    using ServerRegistry::Value;
    QCOMPARE(Value("KvlBrowser.Control.1"), QString("Control Class"));
    QCOMPARE(Value("KvlBrowser.Control.1/CLSID"), QString("{615D39F1-97E1-4E04-A2C8-1E0E56BEDD51}"));
    QCOMPARE(Value("KvlBrowser.Control"), QString("Control Class"));
    QCOMPARE(Value("KvlBrowser.Control/CurVer"), QString("KvlBrowser.Control.1"));
    QCOMPARE(Value(kClass), QString("Control Class"));
    QCOMPARE(Value(kClass + "/ProgID"), QString("KvlBrowser.Control.1"));
    QCOMPARE(Value(kClass + "/VersionIndependentProgID"), QString("KvlBrowser.Control"));
    QCOMPARE(Value(kClass + "/InprocServer32"), module);
    // The optional second argument names a value under the key; with one argument Value reads the
    // key's default.
    QCOMPARE(Value(kClass + "/InprocServer32", "ThreadingModel"), QString("Apartment"));
    QCOMPARE(Value(kClass + "/ToolboxBitmap32"), module + ", 102");
    QCOMPARE(Value(kClass + "/MiscStatus"), QString("0"));
    QCOMPARE(Value(kClass + "/MiscStatus/1"), QString("131473"));
    QCOMPARE(Value(kClass + "/TypeLib"), QString("{444EDD6C-A37B-40CB-9966-659629A745D6}"));
    QCOMPARE(Value(kClass + "/Version"), QString("1.0"));
    // These keys carry no value worth checking, so only the presence of their "@" entry, the INI
    // form of a key's default, is tested.
    for (const char* flag : {"/Programmable", "/Control", "/Insertable"})
        QVERIFY2(QSettings(ServerRegistry::Path(), QSettings::IniFormat).contains(kClass + flag + "/@"), flag);
    QCOMPARE(Value("TypeLib/{444EDD6C-A37B-40CB-9966-659629A745D6}/1.0"), QString("kvlBrowser 1.0 Type Library"));
    QCOMPARE(Value("Interface/{3721B7B2-9551-4B1A-81DE-958F7DF246E7}"), QString("IControl"));

    // Both ProgIDs and the class id lead to the library.
    for (const char* name : {"KvlBrowser.Control", "KvlBrowser.Control.1", "{615d39f1-97e1-4e04-a2c8-1e0e56bedd51}"}) {
        // The lowercase class id still resolves to the uppercase form, so the lookup ignores case.
        const QString classId = ServerRegistry::ClassIdOf(name);
        QCOMPARE(classId, QString("{615D39F1-97E1-4E04-A2C8-1E0E56BEDD51}"));
        QCOMPARE(ServerRegistry::LibraryOf(classId), module);
    }
    // A ProgID that was never registered yields an empty string rather than a failure.
    QCOMPARE(ServerRegistry::ClassIdOf("KvlBrowser.Other"), QString());
}

void tst_ServerRegistry::classKeyReplacedWhole()
{
    {
        // The scope ends before Register runs, so QSettings has written these entries to disk when
        // Register opens the same file.
        QSettings registry(ServerRegistry::Path(), QSettings::IniFormat);
        registry.setValue(kClass + "/Left/@", "from an older registration");
        registry.setValue(kClass + "/InprocServer32/@", "/old/libkvlBrowser.so");
    }
    QCOMPARE(ServerRegistry::Register("/new/libkvlBrowser.so"), 0);
    // The stale subkey is gone, so Register replaces the class key whole instead of merging into
    // it.
    QCOMPARE(ServerRegistry::Value(kClass + "/Left"), QString());
    QCOMPARE(ServerRegistry::LibraryOf("{615D39F1-97E1-4E04-A2C8-1E0E56BEDD51}"), QString("/new/libkvlBrowser.so"));
}

void tst_ServerRegistry::unregister()
{
    {
        QSettings registry(ServerRegistry::Path(), QSettings::IniFormat);
        // An unrelated class under CLSID shows that Unregister removes only this library's keys.
        registry.setValue("CLSID/{00000000-0000-0000-0000-000000000001}/@", "Another class");
    }
    QCOMPARE(ServerRegistry::Register(m_environment->Path("libkvlBrowser.so")), 0);
    QCOMPARE(ServerRegistry::Unregister(), 0);

    const QSettings registry(ServerRegistry::Path(), QSettings::IniFormat);
    for (const QString& key : {QString("KvlBrowser.Control.1"), QString("KvlBrowser.Control"), kClass,
                               QString("TypeLib/{444EDD6C-A37B-40CB-9966-659629A745D6}"),
                               QString("Interface/{3721B7B2-9551-4B1A-81DE-958F7DF246E7}")})
        QVERIFY2(!registry.contains(key + "/@"), qPrintable(key));
    // The CLSID key itself stays, with the other classes in it.
    QCOMPARE(ServerRegistry::Value("CLSID/{00000000-0000-0000-0000-000000000001}"), QString("Another class"));
    // Unregister also drops the ProgID lookup, not just the class key.
    QCOMPARE(ServerRegistry::ClassIdOf("KvlBrowser.Control"), QString());
    // Unregistering twice does no harm.
    QCOMPARE(ServerRegistry::Unregister(), 0);
}

void tst_ServerRegistry::loaderRefuses_data()
{
    // "text" registers the scratch non-library file, and "deleted" registers a path in a folder
    // that does not exist.
    QTest::addColumn<QString>("registered");  // the library the registry names, "" for none
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    // With an empty name, Load falls back to KvlBrowser.Control, as the reason shows.
    QTest::newRow("nothing registered") << ""
                                        << ""
                                        << "The class KvlBrowser.Control is not registered.";
    // The real class is registered here, but the unknown ProgID is still refused.
    QTest::newRow("another class") << "text"
                                   << "KvlBrowser.Other"
                                   << "The class KvlBrowser.Other is not registered.";
    QTest::newRow("a deleted library") << "deleted"
                                       << "KvlBrowser.Control"
                                       << "The print and preview control library %1 does not exist.";
    QTest::newRow("a non-plugin file") << "text"
                                       << "{615D39F1-97E1-4E04-A2C8-1E0E56BEDD51}"
                                       << "%1 is not a print and preview control library.";
    // With nothing registered, a name that is a path is treated as the library itself.
    QTest::newRow("a bad path") << ""
                                << "/no/such/folder/libkvlBrowser.so"
                                << "The print and preview control library %1 does not exist.";
    // The name "text" is swapped for the scratch file's path before Load runs.
    QTest::newRow("a path to a non-plugin file") << ""
                                                 << "text"
                                                 << "%1 is not a print and preview control library.";
}

void tst_ServerRegistry::loaderRefuses()
{
    QFETCH(QString, registered);
    QFETCH(QString, name);
    QFETCH(QString, reason);

    // The file exists and is non-empty, but it is not a loadable library.
    const QString text = m_environment->Path("libtext.so");
    {
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a library\n");
    }
    QString library;
    if (registered == "text")
        library = text;
    else if (registered == "deleted")
        library = m_environment->Path("gone/libkvlBrowser.so");
    if (!library.isEmpty())
        QCOMPARE(ServerRegistry::Register(library), 0);
    if (name == "text")
        name = text;

    QString why;
    QWidget parent;
    QVERIFY(!ControlLoader::Load(&parent, &why, name));
    // %1 is the registered library if there is one, else the name; for "a bad path" this gives
    // "The print and preview control library /no/such/folder/libkvlBrowser.so does not exist."
    QCOMPARE(why, reason.contains("%1") ? reason.arg(library.isEmpty() ? name : library) : reason);
    // A refused load must leave no child widget behind on the parent.
    QVERIFY(parent.children().isEmpty());
    QVERIFY(m_prompts->History().isEmpty());
}

QTEST_MAIN(tst_ServerRegistry)
#include "tst_ServerRegistry.moc"
