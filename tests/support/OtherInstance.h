#pragma once

#include "TestDatabase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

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
