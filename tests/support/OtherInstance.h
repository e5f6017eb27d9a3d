#pragma once

#include "TestDatabase.h"

#include "core/db/SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>
#include <QUuid>
#include <QVariantList>

#include <chrono>
#include <future>
#include <thread>

// A second connection on the test database, as another running instance of the program holds:
// what it writes is committed behind the first instance's back, whose tree is not redrawn.
class OtherInstance
{
public:
    explicit OtherInstance(const TestDatabase& db)
    {
        if (db.IsPostgres()) {
            const std::optional<PgServer> server = TestDatabase::Server();
            m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kName);
            m_db.setHostName(server->host);
            m_db.setPort(server->port);
            m_db.setDatabaseName(server->database);
            m_db.setUserName(server->user);
            m_db.setPassword(server->password);
        } else {
            m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
            m_db.setDatabaseName(db.FilePath());
        }
        m_db.open();
    }
    ~OtherInstance()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(kName);
    }
    OtherInstance(const OtherInstance&) = delete;
    OtherInstance& operator=(const OtherInstance&) = delete;

    bool IsOpen() const { return m_db.isOpen(); }
    // Runs the statements (separated by ";") in one transaction; the first failure is returned.
    QString Run(const QString& statements)
    {
        m_db.transaction();
        for (const QString& statement : statements.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            QSqlQuery query(m_db);
            if (!query.exec(statement)) {
                m_db.rollback();
                return statement + QStringLiteral(": ") + query.lastError().text();
            }
        }
        return m_db.commit() ? QString() : m_db.lastError().text();
    }

private:
    static inline const QString kName = QStringLiteral("other instance");
    QSqlDatabase m_db;
};

// Another instance in the middle of a write, from a thread of its own: it takes the database's
// write lock as the program does, runs `statements` (separated by ";"), and holds its transaction
// open for `hold` before it commits. A write of this instance meanwhile has to wait for it, and the
// test's thread stays free to make that write.
class HeldWrite
{
public:
    HeldWrite(const TestDatabase& db, const QString& statements, std::chrono::milliseconds hold)
    {
        const std::optional<PgServer> server = db.IsPostgres() ? TestDatabase::Server() : std::nullopt;
        const QString file = db.FilePath();
        std::promise<QString> holding;
        m_holding = holding.get_future();
        m_thread = std::thread([server, file, statements, hold, holding = std::move(holding), this]() mutable {
            const QString name = QUuid::createUuid().toString();
            QString error;
            {
                QSqlDatabase other = QSqlDatabase::addDatabase(server ? "QPSQL" : "QSQLITE", name);
                if (server) {
                    other.setHostName(server->host);
                    other.setPort(server->port);
                    other.setDatabaseName(server->database);
                    other.setUserName(server->user);
                    other.setPassword(server->password);
                } else {
                    other.setDatabaseName(file);
                }
                const SqlDialect dialect(server ? SqlDialect::Engine::PostgreSQL : SqlDialect::Engine::SQLite);
                QStringList all{dialect.BeginWrite()};
                if (!dialect.WriteLock().isEmpty())
                    all << dialect.WriteLock();
                all << statements.split(QLatin1Char(';'), Qt::SkipEmptyParts);
                if (!other.open())
                    error = other.lastError().text();
                for (const QString& statement : all) {
                    if (!error.isEmpty())
                        break;
                    QSqlQuery query(other);
                    if (!query.exec(statement))
                        error = statement + QStringLiteral(": ") + query.lastError().text();
                }
                holding.set_value(error);
                if (error.isEmpty()) {
                    std::this_thread::sleep_for(hold);
                    QSqlQuery commit(other);
                    m_committed = commit.exec(QStringLiteral("COMMIT"));
                }
                other.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
    }
    ~HeldWrite() { Join(); }
    HeldWrite(const HeldWrite&) = delete;
    HeldWrite& operator=(const HeldWrite&) = delete;

    // Waits until the other instance holds the lock with its statements run; the first failure,
    // or "" once it holds.
    QString Holding() { return m_holding.get(); }
    // Waits for its commit; true once committed.
    bool Join()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_committed;
    }

private:
    std::future<QString> m_holding;
    std::thread m_thread;
    bool m_committed = false;
};
