#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace localsql {

struct Translation;

struct ColumnInfo {
    QString name;        // as declared
    QString declType;    // declared type, as written
};

struct TableInfo {
    QString name;        // as declared
    QVector<ColumnInfo> columns;
    bool hasRowid = true;
    const ColumnInfo *find(const QString &column) const;   // case-insensitive
};

// A prepared statement, finalized when it goes.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3 *db, const QByteArray &sql);   // throws EDBEngineError
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    sqlite3_stmt *get() const { return m_stmt; }
    explicit operator bool() const { return m_stmt != nullptr; }
    void reset();

private:
    sqlite3_stmt *m_stmt = nullptr;
};

// One SQLite handle on a database file, opened without creating the file,
// with double-quoted string literals off, the engine's lower(), a
// case-sensitive LIKE and a busy timeout, so that writers wait briefly for
// one another instead of failing at once.
class Connection {
public:
    explicit Connection(const QString &path);   // throws EDBEngineError
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    sqlite3 *handle() const { return m_db; }

    // Runs statements without result. Throws EDBEngineError.
    void exec(const char *sql);
    QString lastError() const;
    long long schemaVersion();

    // Prepared statements are kept for their next use: take one (prepared
    // now when none is kept) and give it back, reset, when done.
    Statement takeStatement(const QByteArray &sql);
    void giveBack(const QByteArray &sql, Statement &&st);
    bool keeps(const QByteArray &sql) const { return m_statements.contains(sql); }

private:
    void keepMorePages();

    sqlite3 *m_db = nullptr;
    QHash<QByteArray, std::shared_ptr<Statement>> m_statements;
    Statement m_schemaVersion;
    bool m_largeCache = false;
};

// A database file as the queries of the process share it: its tables and
// the translations of statements run on it, and its connections.
//
// In WAL mode (switched on at the first open where the file can be written)
// every result reads through a connection of its own, so that it sees the
// tables as they were when its statement ran, and neither blocks writers of
// this or other processes; writes go through yet another connection. A file
// that stays in rollback-journal mode is read and written through one shared
// connection.
class Database : public std::enable_shared_from_this<Database> {
public:
    // Throws EDBEngineError for an undefined alias or a missing file.
    static std::shared_ptr<Database> forAlias(const QString &alias);
    // A database file outside the alias registry (tools, benchmarks).
    static std::shared_ptr<Database> open(const QString &path);

    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    const QString &path() const { return m_path; }
    bool walMode() const { return m_wal; }

    // A connection for the caller alone for as long as it holds it (shared
    // by everyone without WAL). Idle connections are reused, preferably one
    // that has sql prepared.
    std::shared_ptr<Connection> acquire(const QByteArray &sql = QByteArray());

    // Forgets the tables and translations it knows when the schema changed
    // (a table made or altered, by this or another process).
    void checkSchema(Connection &conn);
    // Forgets them at once (a statement was prepared anew for a changed
    // schema, or failed).
    void forgetSchema();
    // Table columns from the schema; nullptr when there is no such table.
    // Throws EDBEngineError with the engine's message when reading the schema fails.
    const TableInfo *table(const QString &name, Connection &conn);

    // Translations of statements already run on this file, by key.
    std::shared_ptr<const Translation> translation(const QString &key) const;
    void keepTranslation(const QString &key, std::shared_ptr<const Translation> tr);

    // ---- watching the file for results that keep their rows
    // A number that changes whenever anyone (this process or another)
    // commits a change to the file; -1 when it cannot be learnt. Read
    // through a connection of its own that runs nothing else.
    long long dataVersion();
    // Size of the -wal file beside the database (stat() only: no descriptor
    // is opened); 0 when there is none.
    qint64 walSize() const;
    // Asks SQLite to copy the WAL into the file as far as no reader needs it.
    void checkpointPassive();

private:
    std::unique_ptr<Connection> m_watch;
    Statement m_dataVersion;
    Connection &watchConnection();

    explicit Database(QString path);
    std::shared_ptr<Connection> lease(std::unique_ptr<Connection> conn);
    void idle(Connection *conn);

    QString m_path;
    bool m_wal = false;
    std::shared_ptr<Connection> m_shared;             // without WAL
    std::vector<std::unique_ptr<Connection>> m_idle;  // most recently used last
    QHash<QString, std::shared_ptr<TableInfo>> m_tables;   // by lower-case name
    QHash<QString, std::shared_ptr<const Translation>> m_translations;
    long long m_knownSchema = -1;
};

// Registers the engine's functions on a connection: lower() on Unicode case mapping,
// sum() and total() with compensated floating-point addition.
void registerFunctions(sqlite3 *db);

} // namespace localsql
