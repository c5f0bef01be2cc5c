#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

namespace warehouse {

// An SQLite file, open while the object lives; double-quoted string literals
// are off, as in the engine. Throws EDatabaseError.
class SqliteFile {
public:
    SqliteFile(const QString &path, bool create);
    ~SqliteFile();
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    sqlite3 *handle() const { return m_db; }
    // Runs one or more statements without parameters.
    void exec(const QString &sql) const;

private:
    sqlite3 *m_db = nullptr;
};

// A transaction on a file: rolled back when it ends without commit().
class Transaction {
public:
    explicit Transaction(const SqliteFile &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    const SqliteFile &m_db;
    bool m_open = true;
};

// The eight tables of the warehouse database, in creation order.
// Dates are DATE columns holding ISO 8601 text; texts VARCHAR(n) with their width.
QStringList schemaStatements();

// Creates the eight tables in an open database.
void createSchema(const SqliteFile &db);

// Indexes on the link columns, for the joins of a large database.
void createIndexes(const SqliteFile &db);

} // namespace warehouse
