#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

#include <sys/types.h>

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
    // The journal mode as SQLite has it after reading the file's header
    // ("wal", "delete" ...), never read from the file by hand: a descriptor
    // of the process' own, once closed, would drop SQLite's locks on it.
    QString journalMode();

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
// In WAL mode every result reads through a connection of its own, so that
// it sees the tables as they were when its statement ran, and neither blocks
// writers of this or other processes; writes go through yet another
// connection. A file in rollback-journal mode is read and written through one
// shared connection. The file is switched to WAL once, where it and its
// folder can be written, but only after it proved to be a warehouse: the
// tables of a statement were found in it and that statement's first row was
// read (switchToWal). Until then nothing is written to it.
//
// The file is known by its device and inode: a file put in its place under
// the same name (replaced) is a database of its own (see stillNamesItsFile).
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
    // that has sql prepared. A holder that keeps it (a half-read result)
    // gives letGo, which is called when the connection must close before the
    // holder is done (the file was replaced); it must give the connection
    // back at once.
    std::shared_ptr<Connection> acquire(const QByteArray &sql = QByteArray(), std::function<void()> letGo = {});

    // True while the file that the connections hold still lies under the
    // path (same device and inode, by stat(), which opens no descriptor);
    // false from the first time it did not on.
    bool stillNamesItsFile() const;

    // Whether the file is to be switched to WAL: it is not yet, and it and
    // its folder can be written. switchToWal() tries once, without waiting
    // (another program holding the file keeps it in rollback mode for this
    // run); conn must have no statement running.
    bool wantsWal() const { return m_wantsWal; }
    void switchToWal(Connection &conn);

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
    struct Lease;
    std::shared_ptr<Connection> lease(std::shared_ptr<Connection> shared, std::unique_ptr<Connection> own,
                                      std::function<void()> letGo);
    void idle(std::unique_ptr<Connection> conn);
    // The file was replaced: every connection of the old file closes, so
    // that its WAL goes with it before the new file is opened by the name.
    void retire();

    QString m_path;
    QByteArray m_fileName;   // the path as the system takes it
    dev_t m_device = 0;
    ino_t m_inode = 0;
    bool m_wal = false;
    bool m_wantsWal = false;
    bool m_retired = false;
    // Holders of leased connections that asked to be told to let them go, by lease.
    QHash<quint64, std::function<void()>> m_holders;
    quint64 m_leases = 0;
    std::shared_ptr<Connection> m_shared;             // without WAL
    std::vector<std::unique_ptr<Connection>> m_idle;  // most recently used last
    QHash<QString, std::shared_ptr<TableInfo>> m_tables;   // by lower-case name
    QHash<QString, std::shared_ptr<const Translation>> m_translations;
    long long m_knownSchema = -1;
};

// Registers the engine's functions on a connection: lower() on Unicode case mapping,
// the row digest of live results (rowDigestFunction), and sum() and total()
// with compensated floating-point addition.
void registerFunctions(sqlite3 *db);

} // namespace localsql
