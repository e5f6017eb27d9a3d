/*
 * Wraps one named Qt SQL connection, shared by the program through gConnection(), that opens a
 * SQLite file, a PostgreSQL server or an ODBC source according to the provider type and the public
 * fields set beforehand. DataOpen always closes first, registers and opens the driver, then tunes
 * the session by dialect and emits Connected; every failure passes through OpenFailed, which
 * records the reason, closes and emits Disconnected. Statements run through Query or the
 * RunPrepared family, which refuse to start while a ForEachRow reader runs and turn engine errors
 * into KvlError or DatabaseBusy. Transactions nest on a depth counter, and DbTransaction ties the
 * rollback to scope.
 */
#include "core/db/AdoConnection.h"

#include "core/db/WriteOutcome.h"
#include "core/db/kvlDatabase.h"
#include "platform/BugLog.h"
#include "platform/DatabaseFiles.h"
#include "platform/Hourglass.h"
#include "platform/KvlError.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>

namespace {

// The error number logged when the engine gives none of its own.
constexpr long kErrorsInCommand = -2147217900L;

// A native code that does not parse, or parses as 0, falls back to kErrorsInCommand: "" and "0"
// both give it, "19" gives 19.
long ErrorNumber(const QSqlError& error)
{
    bool ok = false;
    const long native = error.nativeErrorCode().toLong(&ok);
    return (ok && native != 0) ? native : kErrorsInCommand;
}

// Never returns an empty string, so DataOpen can read an empty openError as a successful open.
QString ErrorText(const QSqlError& error)
{
    QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("Unknown database error") : text;
}

}  // namespace

// The random suffix keeps the name unique in Qt's process-wide connection registry, so two
// instances never share a connection.
AdoConnection::AdoConnection(QObject* parent)
    : QObject(parent), m_connectionName(QStringLiteral("koravel-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    SetProviderType(1);
}

AdoConnection::~AdoConnection()
{
    Close();
}

QSqlDatabase AdoConnection::Connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool AdoConnection::IsOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && Connection().isOpen();
}

// Types 4, 6 and 7 get a provider name but DataOpen rejects them. Any other number outside 1 to 7
// becomes type 1 with QSQLITE, so SetProviderType(9) stores 1.
void AdoConnection::SetProviderType(int type)
{
    switch (type) {
        case 2:
            m_provider = QStringLiteral("QPSQL");
            break;
        case 3:
            m_provider = QStringLiteral("QSQLITE");
            break;
        case 4:
            m_provider = QStringLiteral("Oracle");
            break;
        case 5:
            m_provider = QStringLiteral("QODBC");
            break;
        case 6:
            m_provider = QStringLiteral("dBASE III");
            break;
        case 7:
            m_provider = QStringLiteral("Excel 8.0");
            break;
        case 1:
            m_provider = QStringLiteral("QSQLITE");
            break;
        default:
            m_provider = QStringLiteral("QSQLITE");
            type = 1;
            break;
    }
    m_providerType = type;
}

// Does nothing when the name was never registered. The QSqlDatabase handle lives only inside the
// block so that no copy of it is alive when removeDatabase runs. Transaction depth, dialect and
// journal flag are reset, so a later open starts clean.
void AdoConnection::Close()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    // Kept queries hold the connection: they go before it.
    DropPrepared();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    DatabaseFiles::Release(m_heldFile);
    m_heldFile.clear();
    m_transactionDepth = 0;
    m_rollbackOnly = false;
    m_dialect = SqlDialect();
    m_writeAheadLog = false;
}

// Always returns false, so an opener can end with return OpenFailed(reason).
bool AdoConnection::OpenFailed(const QString& why)
{
    m_lastOpenError = why;
    Close();
    emit Disconnected();
    return false;
}

bool AdoConnection::DataOpen()
{
    Close();
    m_lastOpenError.clear();

    QString driver;
    // Types 1 and 3 both open SQLite; an unsupported provider is logged and refused before any
    // connection is registered.
    switch (m_providerType) {
        case 1:
        case 3:
            driver = QStringLiteral("QSQLITE");
            break;
        case 2:
            driver = QStringLiteral("QPSQL");
            break;
        case 5:
            driver = QStringLiteral("QODBC");
            break;
        default: {
            const QString why = QStringLiteral("Provider %1 is not supported.").arg(m_provider);
            LogError(QStringLiteral("Error_DataOpen : "), 3706, why);
            return OpenFailed(why);
        }
    }
    if (!QSqlDatabase::isDriverAvailable(driver))
        return OpenFailed(QStringLiteral("The database driver %1 is not installed.").arg(driver));

    if (driver == QLatin1String("QSQLITE")) {
        // SQLite would create a missing file; a database the user chose is never created silently.
        const QFileInfo file(DataSource);
        // An empty path counts as a missing file as well.
        if (DataSource.isEmpty() || !file.isFile())
            return OpenFailed(QStringLiteral("Could not find file '%1'.").arg(DataSource));
    }

    QString openError;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, m_connectionName);
        if (driver == QLatin1String("QSQLITE")) {
            db.setDatabaseName(DataSource);
        } else if (driver == QLatin1String("QPSQL")) {
            // Splits host[:port] at the last colon and keeps the port only when the rest parses:
            // "db.local:5433" gives host db.local and port 5433, while "db:x", "db" and ":5433"
            // are taken whole as the host.
            const int colon = static_cast<int>(DataSource.lastIndexOf(QLatin1Char(':')));
            bool portOk = false;
            const int port = colon > 0 ? DataSource.mid(colon + 1).toInt(&portOk) : 0;
            db.setHostName(portOk ? DataSource.left(colon) : DataSource);
            if (portOk)
                db.setPort(port);
            db.setDatabaseName(InitialCatalog);
            // With UseNTSecurity no user name or password is set, so the driver's own
            // authentication applies.
            if (!UseNTSecurity) {
                db.setUserName(UserID);
                db.setPassword(Password);
            }
        } else {
            // QODBC builds "DSN=" & name itself and appends UID and PWD.
            db.setDatabaseName(DSN);
            db.setUserName(UserID);
            db.setPassword(Password);
        }
        if (db.open()) {
            // The dialect is read from the opened database; only a SQLite file is recorded as
            // held, and Close releases it.
            m_dialect = SqlDialect::ForDatabase(db);
            if (driver == QLatin1String("QSQLITE")) {
                m_heldFile = DataSource;
                DatabaseFiles::Hold(m_heldFile);
            }
        } else {
            openError = ErrorText(db.lastError());
        }
    }
    // Only once the handle above is gone can the failed connection be removed cleanly.
    if (!openError.isEmpty())
        return OpenFailed(openError);

    // Session setup after the open: a KvlError here closes the connection again through
    // OpenFailed.
    try {
        // The dialect gives the statement for the stored wait, or empty text when none is needed.
        const QString wait = m_dialect.LockWait(m_lockWait);
        if (!wait.isEmpty())
            Query(wait);
        if (m_dialect.IsSQLite()) {
            // Reading the catalogue fails at once on a file that is not a database.
            Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            // These two hold for this connection only; the file is not written.
            Query(QStringLiteral("PRAGMA foreign_keys=ON"));
            Query(QStringLiteral("PRAGMA cache_size=-65536"));
            // The journal mode is stored in the file: an empty file or another program's database
            // keeps its bytes until it holds our whole schema.
            if (kvlDatabase::MissingTables(*this, nullptr).isEmpty())
                UseOwnJournal();
            else
                m_writeAheadLog = Scalar(QStringLiteral("PRAGMA journal_mode")).toString() == QLatin1String("wal");
        } else if (m_dialect.IsPostgreSQL()) {
            // The tree is read by lists of ids, which are index look-ups on a database held in
            // memory or on flash; the server's default costs, made for spinning disks, would scan
            // whole item tables instead.
            Query(QStringLiteral("SET random_page_cost = 1.1"));
        }
    } catch (const KvlError& error) {
        return OpenFailed(error.Description());
    }
    emit Connected();
    return true;
}

void AdoConnection::UseOwnJournal()
{
    if (!m_dialect.IsSQLite())
        return;
    // A file once opened locally and then shared is turned back to the rollback journal here.
    m_writeAheadLog = IsLocalFileSystem(QStorageInfo(DataSource).fileSystemType());
    if (m_writeAheadLog) {
        Query(QStringLiteral("PRAGMA journal_mode=WAL"));
        // With the write-ahead log a commit need not wait for the disk: the file stays
        // consistent after a crash, and each item command commits on its own.
        Query(QStringLiteral("PRAGMA synchronous=NORMAL"));
    } else {
        Query(QStringLiteral("PRAGMA journal_mode=DELETE"));
        Query(QStringLiteral("PRAGMA synchronous=FULL"));
    }
}

// Opens a SQLite file: the catalogue and user are cleared and only the password is kept.
bool AdoConnection::OpenAccess(const QString& database, const QString& password)
{
    SetProviderType(3);
    DataSource = database;
    InitialCatalog.clear();
    UserID.clear();
    Password = password;
    return DataOpen();
}

bool AdoConnection::OpenSQLServer(const QString& serverName, const QString& database, const QString& userName,
                                  const QString& password, bool ntSecurity)
{
    SetProviderType(2);
    DataSource = serverName;
    InitialCatalog = database;
    // With ntSecurity the stored UserID and Password are left as they were, and DataOpen does not
    // use them for PostgreSQL.
    if (ntSecurity) {
        UseNTSecurity = true;
    } else {
        UseNTSecurity = false;
        UserID = userName;
        Password = password;
    }
    return DataOpen();
}

void AdoConnection::RefuseInsideReader() const
{
    if (m_readers > 0)
        throw KvlError(3219, QStringLiteral("A statement cannot run while the rows of another are being read."));
}

// Forward-only, since rows are read once. Without values the text runs unprepared; with values it
// is prepared and the values are bound by position in list order. A closed connection raises 3704.
QSqlQuery AdoConnection::Query(const QString& statement, const QVariantList& values) const
{
    RefuseInsideReader();
    QSqlDatabase db = Connection();
    if (!db.isOpen())
        throw KvlError(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // PostgreSQL prepares only queries and data changes; DDL binds nothing, so it runs directly.
    const bool ok = values.isEmpty() ? query.exec(statement) : [&] {
        if (!query.prepare(statement))
            return false;
        for (const QVariant& value : values)
            query.addBindValue(value);
        return query.exec();
    }();
    if (!ok)
        Raise(query);
    return query;
}

void AdoConnection::Raise(const QSqlQuery& query) const
{
    // The busy test comes first, so waiting on another connection's lock reaches the caller as
    // DatabaseBusy rather than a plain KvlError.
    if (m_dialect.IsBusy(query.lastError()))
        throw DatabaseBusy();
    throw KvlError(ErrorNumber(query.lastError()), ErrorText(query.lastError()));
}

// Stored even while closed, so the next DataOpen applies it.
void AdoConnection::SetLockWait(int milliseconds)
{
    m_lockWait = milliseconds;
    const QString wait = m_dialect.LockWait(milliseconds);
    if (IsOpen() && !wait.isEmpty())
        Query(wait);
}

// Only the first row is read; no row leaves the null QVariant.
QVariant AdoConnection::Scalar(const QString& statement, const QVariantList& values) const
{
    QVariant value;
    RunPrepared(statement, values, [&](QSqlQuery& query) {
        if (query.next())
            value = query.value(0);
    });
    return value;
}

void AdoConnection::Run(const QString& statement, const QVariantList& values) const
{
    RunPrepared(statement, values, {});
}

qint64 AdoConnection::Change(const QString& statement, const QVariantList& values) const
{
    qint64 rows = 0;
    // Qt's numRowsAffected gives -1 when the driver cannot tell the count.
    RunPrepared(statement, values, [&](QSqlQuery& query) { rows = query.numRowsAffected(); });
    return rows;
}

void AdoConnection::ForEachRow(const QString& statement, const QVariantList& values,
                               const std::function<void(const QSqlQuery& row)>& read) const
{
    // The scope guard lowers the reader count even when read throws, so RefuseInsideReader blocks
    // only statements started from inside read.
    RunPrepared(statement, values, [&](QSqlQuery& query) {
        ++m_readers;
        const auto done = qScopeGuard([this] { --m_readers; });
        while (query.next())
            read(query);
    });
}

// Catches only KvlError and keeps its number and text for LastErrorNumber and LastErrorText before
// logging it.
bool AdoConnection::Execute(const QString& statement, const QVariantList& values)
{
    try {
        Run(statement, values);
        return true;
    } catch (const KvlError& error) {
        m_lastErrorNumber = error.Number();
        m_lastErrorText = error.Description();
        LogError(QStringLiteral("Error_Execute : "), error);
        return false;
    }
}

bool AdoConnection::ExecuteUnchecked(const QString& statement, const QVariantList& values)
{
    if (!InTransaction())
        return Execute(statement, values);
    // A failed statement aborts the whole transaction on PostgreSQL unless a savepoint fences it.
    const QString savepoint = QStringLiteral("kvl_unchecked_%1").arg(++m_savepoints);
    // If even the savepoint cannot be made, the statement is not run at all.
    if (!Execute(QStringLiteral("SAVEPOINT ") + savepoint))
        return false;
    if (Execute(statement, values)) {
        Execute(QStringLiteral("RELEASE SAVEPOINT ") + savepoint);
        return true;
    }
    // Rolling back to the savepoint and then releasing it lets the surrounding transaction go on
    // without this statement's effects.
    Execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint);
    Execute(QStringLiteral("RELEASE SAVEPOINT ") + savepoint);
    return false;
}

bool AdoConnection::BeginWrite()
{
    // Cleared first so BeginWasBusy reports this attempt only.
    m_beginBusy = false;
    QSqlDatabase db = Connection();
    if (!db.isOpen())
        return false;
    // Another instance's write may make this one wait: the pointer says so.
    const bool pointer = !Hourglass::IsSet();
    if (pointer)
        Hourglass::Set();
    const auto reset = qScopeGuard([pointer] {
        if (pointer)
            Hourglass::Reset();
    });
    const auto failed = [this](const QSqlError& error) {
        m_beginBusy = m_dialect.IsBusy(error);
        // The caller logs it under its own label.
        m_lastErrorNumber = m_beginBusy ? DatabaseBusy::kNumber : ErrorNumber(error);
        m_lastErrorText = m_beginBusy ? DatabaseBusy::Message() : ErrorText(error);
        return false;
    };
    // SQLite begins with the dialect's own begin statement; other engines use the driver's
    // transaction().
    if (m_dialect.IsSQLite()) {
        QSqlQuery begin(db);
        if (!begin.exec(m_dialect.BeginWrite()))
            return failed(begin.lastError());
    } else if (!db.transaction()) {
        return failed(db.lastError());
    }
    const QString lock = m_dialect.WriteLock();
    if (!lock.isEmpty()) {
        QSqlQuery locked(db);
        if (!locked.exec(lock)) {
            const QSqlError error = locked.lastError();
            // The transaction just begun is rolled back before reporting, so a failed lock leaves
            // none open.
            db.rollback();
            return failed(error);
        }
    }
    return true;
}

// Only the outermost call takes the write lock and clears the rollback mark; on failure the depth
// stays unchanged.
bool AdoConnection::BeginTrans()
{
    if (m_transactionDepth == 0) {
        if (!BeginWrite())
            return false;
        m_rollbackOnly = false;
    }
    ++m_transactionDepth;
    return true;
}

// An inner commit only lowers the depth and reports false once a rollback has marked the whole.
// Example: Begin, Begin, Rollback, Commit leaves depth 0 with the mark set, so the commit rolls
// back and returns false. A failed commit is logged and rolled back.
bool AdoConnection::CommitTrans()
{
    if (m_transactionDepth == 0)
        return false;
    if (--m_transactionDepth > 0)
        return !m_rollbackOnly;
    QSqlDatabase db = Connection();
    if (m_rollbackOnly) {
        db.rollback();
        m_rollbackOnly = false;
        return false;
    }
    if (!db.commit()) {
        LogError(QStringLiteral("Error_CommitTrans : "), ErrorNumber(db.lastError()), ErrorText(db.lastError()));
        db.rollback();
        return false;
    }
    return true;
}

void AdoConnection::RollbackTrans()
{
    if (m_transactionDepth == 0)
        return;
    // An inner rollback only marks the whole for undoing; the outermost one rolls back.
    if (--m_transactionDepth > 0) {
        m_rollbackOnly = true;
        return;
    }
    Connection().rollback();
    m_rollbackOnly = false;
}

DbTransaction::DbTransaction(AdoConnection& connection) : m_connection(connection)
{
    // A constructor that throws owns no transaction, and its destructor does not run.
    if (!m_connection.BeginTrans()) {
        if (m_connection.BeginWasBusy())
            throw DatabaseBusy();
        throw KvlError(3251, QStringLiteral("The transaction could not be started."));
    }
}

DbTransaction::~DbTransaction()
{
    // Runs only without a Commit call; Commit sets m_done first because CommitTrans has already
    // rolled back any commit that failed.
    if (!m_done)
        m_connection.RollbackTrans();
}

bool DbTransaction::Commit()
{
    m_done = true;
    return m_connection.CommitTrans();
}

bool AdoConnection::IsLocalFileSystem(const QByteArray& fileSystemType)
{
    static const QList<QByteArray> network{"cifs",  "smb",        "smb2",      "smbfs",          "smb3",   "nfs",
                                           "nfs4",  "afs",        "9p",        "ncpfs",          "coda",   "ceph",
                                           "davfs", "fuse.sshfs", "glusterfs", "fuse.glusterfs", "lustre", "gfs2",
                                           "ocfs2", "fuse.davfs2"};
    // Compared in lower case, so "NFS" matches "nfs"; an empty type counts as shared.
    const QByteArray type = fileSystemType.toLower();
    // An unknown type is taken as shared: the rollback journal is safe everywhere.
    return !type.isEmpty() && !network.contains(type);
}

// Created on the first call; every later call returns the same object.
AdoConnection& gConnection()
{
    // Never destroyed: the connection lives until the process ends.
    static AdoConnection* instance = new AdoConnection();
    return *instance;
}
