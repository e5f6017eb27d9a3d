#include "core/db/AdoConnection.h"
#include "core/db/kvlDatabase.h"
#include "core/ui/FileDialogs.h"
#include "core/ui/WidgetPrompts.h"
#include "platform/DatabaseFiles.h"
#include "publishing/PictureFile.h"
#include "publishing/XMLFile.h"
#include "SchemaFile.h"
#include "TestClocks.h"
#include "TestEnvironment.h"
#include "WhileModal.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

// This test's own program, run as the other program on the same file: it opens the database,
// runs one statement, prints the first value and closes, as the sqlite3 tool would.
constexpr char kOtherProgram[] = "--other-program";

int RunAsOtherProgram(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
    db.setDatabaseName(QString::fromLocal8Bit(argv[2]));
    if (!db.open())
        return 2;
    {
        QSqlQuery query(db);
        if (!query.exec(QString::fromLocal8Bit(argv[3])))
            return 3;
        if (query.next())
            std::fputs(qPrintable(query.value(0).toString()), stdout);
    }
    db.close();
    return 0;
}

QString Other(const QString& database, const QString& statement)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kOtherProgram), database, statement});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("failed");
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The POSIX locks this process holds on the file, as the kernel lists them.
int OurLocks(const QString& path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    const QString device = QStringLiteral(":%1").arg(status.st_ino);
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return -1;
    int count = 0;
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // "1: POSIX  ADVISORY  READ 1234 08:01:5678 1073741826 1073741826"
        if (fields.size() >= 6 && fields[1] == "POSIX" && fields[4].toLongLong() == ::getpid() &&
            QString::fromLatin1(fields[5]).endsWith(device))
            ++count;
    }
    return count;
}

}  // namespace

// The open database keeps the locks SQLite holds on it, whatever the program shows or reads: so
// another program on the same file never takes its write-ahead log away.
class tst_DatabaseLocks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fileDialogsKeepLocks_data();
    void fileDialogsKeepLocks();
    void readersRefuseTheDatabase_data();
    void readersRefuseTheDatabase();
    void sideFilesOfADatabaseOpenedByALink();

private:
    std::unique_ptr<TestEnvironment> m_env;
    QString m_database;
};

void tst_DatabaseLocks::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_database = MakeSchemaFile(m_env->Path(QStringLiteral("plans.db")));
    QVERIFY(!m_database.isEmpty());
    // Neighbours of every kind the dialogs list beside it.
    for (const char* name : {"notes.txt", "copy.kvl", "noname", "picture.png"}) {
        QFile file(m_env->Path(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("some bytes");
    }
    QVERIFY(gConnection().OpenAccess(m_database));
    QVERIFY(gConnection().UsesWriteAheadLog());
    gConnection().Run(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
    gConnection().Run(QStringLiteral("INSERT INTO T VALUES (1)"));
    QVERIFY(OurLocks(m_database) > 0);
}

void tst_DatabaseLocks::cleanup()
{
    gConnection().Close();
    QVERIFY(!DatabaseFiles::IsHeld(m_database));
    m_env.reset();
}

void tst_DatabaseLocks::fileDialogsKeepLocks_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("open") << 0;
    QTest::newRow("save") << 1;
    QTest::newRow("folder") << 2;
    // As the print dialog's file chooser makes one.
    QTest::newRow("Qt's own") << 3;
}

void tst_DatabaseLocks::fileDialogsKeepLocks()
{
    QFETCH(int, kind);
    const int locks = OurLocks(m_database);
    const QString folder = QFileInfo(m_database).absolutePath();
    WidgetPrompts prompts;
    bool listed = false;
    const bool shown = WhileModal<QFileDialog>(
        [&] {
            if (kind == 0)
                prompts.OpenFile(QStringLiteral("Connect"), folder, QStringLiteral("All files (*)"));
            else if (kind == 1)
                prompts.SaveFile(QStringLiteral("Back up"), folder, QStringLiteral("Databases (*.db)"), {});
            else if (kind == 2)
                prompts.Folder(QStringLiteral("Folder"), folder);
            else
                QFileDialog::getSaveFileName(nullptr, QStringLiteral("Print to file"), m_database);
        },
        [&](QFileDialog* dialog) {
            auto* model = dialog->findChild<QFileSystemModel*>();
            QVERIFY(model);
            const QModelIndex root = model->index(folder);
            QTRY_VERIFY(model->rowCount(root) > 0 || kind == 2);
            // What the views ask of every listed file: its icon and its type.
            for (int row = 0; row < model->rowCount(root); ++row) {
                for (int column = 0; column < model->columnCount(root); ++column) {
                    model->index(row, column, root).data(Qt::DecorationRole);
                    model->index(row, column, root).data(Qt::DisplayRole);
                }
                listed = listed || model->index(row, 0, root).data().toString() == QLatin1String("plans.db");
            }
            // The listing thread types the files after the view asked.
            QTest::qWait(500);
        });
    QVERIFY(shown);
    QVERIFY(listed || kind == 2);

    // Kept, not only taken again: a lock SQLite takes for a moment in this process may still stand
    // as the dialog's loop returns (seen once under the sanitizers, with two locks where one was);
    // a lock lost would never come back.
    QTRY_COMPARE_WITH_TIMEOUT(OurLocks(m_database), locks, kEventDeadlineMs);
    // Another program opens the file and closes it: with our locks gone it would fold the log in
    // and delete it, and what we write next would be lost.
    QCOMPARE(Other(m_database, QStringLiteral("SELECT COUNT(*) FROM T")), QStringLiteral("1"));
    QVERIFY(QFileInfo::exists(m_database + QStringLiteral("-wal")));
    gConnection().Run(QStringLiteral("INSERT INTO T VALUES (2)"));
    QCOMPARE(Other(m_database, QStringLiteral("SELECT COUNT(*) FROM T")), QStringLiteral("2"));
    QCOMPARE(OurLocks(m_database), locks);
    QCOMPARE(Other(m_database, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

void tst_DatabaseLocks::readersRefuseTheDatabase_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("database") << QString();
    QTest::newRow("write-ahead log") << QStringLiteral("-wal");
    QTest::newRow("shared memory") << QStringLiteral("-shm");
}

// What the user may name as a file to read (an exchange file, a picture): the database and its
// side files are refused by name, never opened.
void tst_DatabaseLocks::readersRefuseTheDatabase()
{
    QFETCH(QString, suffix);
    const int locks = OurLocks(m_database);
    const QString path = m_database + suffix;
    QVERIFY(DatabaseFiles::IsHeld(path));
    // By another name of the same file too.
    const QString link = m_env->Path(QStringLiteral("link") + suffix);
    QVERIFY(QFile::link(path, link));
    QVERIFY(DatabaseFiles::IsHeld(link));
    const QString hardLink = m_env->Path(QStringLiteral("hard") + suffix);
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(hardLink).constData()), 0);
    QVERIFY(DatabaseFiles::IsHeld(hardLink));

    XMLFile exchange;
    exchange.SetFileName(path);
    QCOMPARE(exchange.Import(), 1);
    QVERIFY2(exchange.ImportError().contains(QLatin1String("is the open database")),
             qPrintable(exchange.ImportError()));
    QCOMPARE(PictureFile::Read(QFileInfo(link)).refusal, QStringLiteral("it is the open database"));
    QCOMPARE(PictureFile::Read(QFileInfo(hardLink)).refusal, QStringLiteral("it is the open database"));

    QCOMPARE(OurLocks(m_database), locks);
    QCOMPARE(Other(m_database, QStringLiteral("SELECT COUNT(*) FROM T")), QStringLiteral("1"));
    gConnection().Run(QStringLiteral("INSERT INTO T VALUES (2)"));
    QCOMPARE(Other(m_database, QStringLiteral("SELECT COUNT(*) FROM T")), QStringLiteral("2"));
}

// SQLite keeps the side files beside the file a link to the database leads to: a hard link to
// them is known there.
void tst_DatabaseLocks::sideFilesOfADatabaseOpenedByALink()
{
    gConnection().Close();
    const QString link = m_env->Path(QStringLiteral("by-link.db"));
    QVERIFY(QFile::link(m_database, link));
    QVERIFY(gConnection().OpenAccess(link));
    gConnection().Run(QStringLiteral("INSERT INTO T VALUES (2)"));
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        QVERIFY(QFileInfo::exists(m_database + suffix));
        const QString hardLink = m_env->Path(QStringLiteral("hard") + suffix);
        QCOMPARE(::link(QFile::encodeName(m_database + suffix).constData(), QFile::encodeName(hardLink).constData()),
                 0);
        QVERIFY(DatabaseFiles::IsHeld(hardLink));
    }
}

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], kOtherProgram) == 0)
        return RunAsOtherProgram(argc, argv);
    QApplication application(argc, argv);
    FileDialogs::GuardAll(application);
    tst_DatabaseLocks test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_DatabaseLocks.moc"
