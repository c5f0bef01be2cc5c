#pragma once

#include "dataset/dataset.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace localsql {

class Connection;
class Database;

// A local SQL statement turned into SQLite SQL, with what the query needs
// to name its columns, bind its parameters and write a live result back.
struct Translation {
    QByteArray sql;               // SQLite SQL, UTF-8
    QStringList paramNames;       // one per "?" placeholder, in order
    QVector<TFieldDef> fields;    // the visible result columns
    // A live result: the one table, its column for each field, and two
    // hidden columns after the visible ones: the rowid, and the digest of the
    // row's stored values (liveDigest over the table's columns) that a write
    // requires to be unchanged.
    QString liveTable;
    QStringList liveColumns;
    QString liveRowid;            // the name the rowid goes by in that table
    QString liveDigest;           // SQL of the digest, columns unqualified
    bool live() const { return !liveTable.isEmpty(); }
    bool oneRow = false;          // an aggregate without GROUP BY: exactly one row
};

// Parses a statement of the local SQL subset (SELECT [DISTINCT] ... FROM
// tables [aliases] [WHERE ...] [ORDER BY ...]) and emits SQLite SQL. With
// wantLive, a select of plain columns of one table becomes a live result.
// Throws EDBEngineError naming what is missing or refused.
// Table columns are looked up in db's schema through conn.
Translation translate(const QString &statement, Database &db, Connection &conn, bool wantLive);

// An identifier between double quotes, inner quotes doubled.
QString quoteId(const QString &id);

// The SQL function of the engine that digests the stored values of a row
// (see registerFunctions).
constexpr const char *rowDigestFunction = "localsql_row_digest";

// Kind and width of a column from its declared type: DATE, INTEGER,
// NUMERIC/REAL, VARCHAR(n)/CHAR(n).
TFieldDef fieldDefFor(const QString &name, const QString &declType);

} // namespace localsql
