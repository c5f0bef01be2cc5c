#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace localsql {

struct Translation;
class Statement;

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

// One SQLite connection to an alias' database file, shared by every query of
// the process on that alias. Opened without creating the file, with
// double-quoted string literals off, the engine's lower() and a case-sensitive LIKE.
class Connection {
public:
    // Throws EDBEngineError for an undefined alias or a missing file.
    static std::shared_ptr<Connection> forAlias(const QString &alias);
    // A connection to a file, outside the alias registry (tools, benchmarks).
    static std::shared_ptr<Connection> open(const QString &path);

    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    sqlite3 *handle() const { return m_db; }
    const QString &path() const { return m_path; }

    // Forgets the tables and translations it knows when the schema changed
    // since the last call (a table made or altered, by this or another process).
    void checkSchema();

    // Table columns from the schema; nullptr when there is no such table.
    const TableInfo *table(const QString &name);

    // Runs a statement without result (PRAGMA ...). Throws EDBEngineError.
    void exec(const char *sql);
    QString lastError() const;

    // Prepared statements are kept for their next use: take one (prepared
    // now when none is kept) and give it back when done.
    Statement takeStatement(const QByteArray &sql);
    void giveBack(const QByteArray &sql, Statement &&st);

    // Translations of statements already run on this connection, by key.
    std::shared_ptr<const Translation> translation(const QString &key) const;
    void keepTranslation(const QString &key, std::shared_ptr<const Translation> tr);

private:
    explicit Connection(sqlite3 *db, QString path);
    sqlite3 *m_db;
    QString m_path;
    QHash<QString, std::shared_ptr<TableInfo>> m_tables;   // by lower-case name
    QHash<QByteArray, std::shared_ptr<Statement>> m_statements;
    QHash<QString, std::shared_ptr<const Translation>> m_translations;
    Statement m_schemaVersion;
    long long m_knownSchema = -1;
};

// Registers the engine's functions on a connection: lower() on Unicode case mapping.
void registerFunctions(sqlite3 *db);



} // namespace localsql
