#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

namespace warehouse {

// The eight tables of the warehouse database, in creation order.
// Dates are DATE columns holding ISO 8601 text; texts VARCHAR(n) with their width.
QStringList schemaStatements();

// Creates the eight tables in an open database (throws EDatabaseError).
void createSchema(sqlite3 *db);

// Indexes on the link columns, for the joins of a large database.
void createIndexes(sqlite3 *db);

// Runs one or more statements without parameters (throws EDatabaseError).
void execSql(sqlite3 *db, const QString &sql);

// Opens (creating when asked) an SQLite file; the caller closes it with sqlite3_close.
sqlite3 *openDatabase(const QString &path, bool create);

} // namespace warehouse
