/*
 * Prepares the global connection for one test on a chosen back end. SQLite uses a new empty file
 * in a temporary folder; PostgreSQL uses a server taken from environment settings, with its public
 * schema dropped and recreated. Open closes any earlier connection and reports failure through
 * m_error and a false return, never by throwing; the destructor closes the connection again.
 * Backends and AddBackendRows turn KORAVEL_TEST_ENGINE into data rows, so a test function runs
 * once per back end.
 */
#include "TestDatabase.h"

#include "core/db/AdoConnection.h"
#include "platform/KvlError.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QTest>

TestDatabase::TestDatabase(const QString& backend) : m_backend(backend) {}

TestDatabase::~TestDatabase()
{
    gConnection().Close();
}

std::optional<PgServer> TestDatabase::Server()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The environment file is read only when KORAVEL_PG_HOST is unset. Its KEY=VALUE lines are
    // added to the copied environment, and a missing or unreadable file means no server.
    if (!env.contains(QStringLiteral("KORAVEL_PG_HOST"))) {
        QFile file(env.value(QStringLiteral("KORAVEL_PG_ENV_FILE")));
        if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
            return std::nullopt;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const int eq = static_cast<int>(line.indexOf('='));
            // eq > 0 skips lines without '=' and lines with an empty key. Values are trimmed, so
            // "KORAVEL_PG_PORT=5433\r" gives "5433"; keys are not trimmed.
            if (eq > 0)
                env.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)).trimmed());
        }
    }
    PgServer server;
    server.host = env.value(QStringLiteral("KORAVEL_PG_HOST"));
    // An absent port gives 5432, and a non-numeric one gives 0.
    server.port = env.value(QStringLiteral("KORAVEL_PG_PORT"), QStringLiteral("5432")).toInt();
    server.database = env.value(QStringLiteral("KORAVEL_PG_DB"));
    server.user = env.value(QStringLiteral("KORAVEL_PG_USER"));
    server.password = env.value(QStringLiteral("KORAVEL_PG_PASSWORD"));
    // Only host and database are required; user and password may be empty.
    if (server.host.isEmpty() || server.database.isEmpty())
        return std::nullopt;
    return server;
}

bool TestDatabase::Open()
{
    AdoConnection& connection = gConnection();
    // Closing first means no connection from an earlier test or an earlier Open carries over.
    connection.Close();
    if (m_backend == QLatin1String("sqlite")) {
        if (!m_dir.isValid()) {
            m_error = QStringLiteral("No temporary folder");
            return false;
        }
        m_file = m_dir.filePath(QStringLiteral("test.db"));
        QFile::remove(m_file);
        QFile file(m_file);
        // An empty file is an empty SQLite database.
        if (!file.open(QIODevice::WriteOnly)) {
            m_error = QStringLiteral("Cannot create ") + m_file;
            return false;
        }
        file.close();
        if (!connection.OpenAccess(m_file)) {
            m_error = connection.LastOpenError();
            return false;
        }
        // The test makes its tables in this file: it is ours from the start, as after a Yes.
        try {
            // UseOwnJournal reports failure by throwing KvlError, so it is caught here to keep
            // Open's true/false contract.
            connection.UseOwnJournal();
        } catch (const KvlError& error) {
            m_error = error.Description();
            return false;
        }
        return true;
    }
    if (m_backend == QLatin1String("postgres")) {
        const std::optional<PgServer> server = Server();
        if (!server) {
            m_error = QStringLiteral("No PostgreSQL test server is configured");
            return false;
        }
        // This check comes before the connection is opened, so the DROP SCHEMA below never runs on
        // a database that IsTestDatabase rejects.
        if (!server->IsTestDatabase()) {
            m_error =
                QStringLiteral("Refusing to empty '%1': a test database's name ends in _test").arg(server->database);
            return false;
        }
        if (!connection.OpenSQLServer(server->DataSource(), server->database, server->user, server->password)) {
            m_error = connection.LastOpenError();
            return false;
        }
        // Each test starts from an empty schema, whatever the test before it left.
        if (!connection.Execute(QStringLiteral("DROP SCHEMA IF EXISTS public CASCADE")) ||
            !connection.Execute(QStringLiteral("CREATE SCHEMA public"))) {
            m_error = QStringLiteral("Cannot empty the test database");
            return false;
        }
        return true;
    }
    m_error = QStringLiteral("Unknown back end ") + m_backend;
    return false;
}

QStringList TestDatabase::Backends()
{
    // An unset or empty variable runs both back ends. Any other value is the only back end, even
    // an unknown name, which Open then fails with "Unknown back end".
    const QString engine = qEnvironmentVariable("KORAVEL_TEST_ENGINE");
    if (engine.isEmpty())
        return {QStringLiteral("sqlite"), QStringLiteral("postgres")};
    return {engine};
}

void TestDatabase::AddBackendRows()
{
    QTest::addColumn<QString>("backend");
    // Each row is named after its back end and fills the "backend" column that the test fetches.
    for (const QString& backend : Backends())
        QTest::newRow(qPrintable(backend)) << backend;
}
