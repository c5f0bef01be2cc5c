#pragma once

#include "dataset/dataset.h"
#include "dataset/params.h"
#include "dataset/strings.h"
#include "localsql/engineerror.h"
#include "localsql/spool.h"

#include <vector>
#include <memory>

namespace localsql {
class Connection;
class Database;
class Statement;
struct Translation;
}

// A query dataset on a database alias (DatabaseName), running a statement of
// the local SQL in SQL(). Rows are stepped from SQLite only as far as they
// are read, and the result shows the tables as they were when the statement
// ran (see localsql::Database); at its end, or after the one row of a sum, the
// statement gives its snapshot back. With RequestLive, a select of
// columns of one table is live: edits, inserts and deletes are written to
// the table, each only to the row that the result read (its rowid) while it
// still holds the values read for it; an update writes the columns that the
// user changed and no other.
//
// A result left half read lets its snapshot go when the file's WAL grows
// (see localsql::HeldResult): the rest of its rows, as of its snapshot, are
// read into a temporary file and come from there.
class TQuery : public TDataSet, private localsql::HeldResult {
    Q_OBJECT
public:
    explicit TQuery(QObject *owner = nullptr);
    ~TQuery() override;

    QString DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString &alias);

    // Changing the statement closes the query and, with ParamCheck on,
    // rebuilds Params (names held before keep their values).
    TStrings &SQL() { return m_sql; }
    const TStrings &SQL() const { return m_sql; }

    TParams &Params() { return m_params; }
    TParam *ParamByName(const QString &name);
    bool ParamCheck() const { return m_paramCheck; }
    void SetParamCheck(bool on);

    bool RequestLive() const { return m_requestLive; }
    void SetRequestLive(bool on);
    // Accepted for the form definitions; updates are always written at once.
    bool CachedUpdates() const { return m_cachedUpdates; }
    void SetCachedUpdates(bool on) { m_cachedUpdates = on; }

    // True only while a live single-table result is open.
    bool CanModify() const override;

    // The SQLite statement of the last open (for diagnostics and tests).
    QByteArray translatedSql() const;

protected:
    QVector<TFieldDef> openCursor() override;
    bool fetchInto(RowStore::Builder &row) override;
    void closeCursor() override;
    int hiddenColumns() const override;
    bool resultCurrent() override;
    void postRow(int row, QVector<QVariant> &values, bool inserted) override;
    void deleteRow(int row, const QVector<QVariant> &values) override;

private:
    [[noreturn]] void fail(const QString &message) const;
    void sqlChanged();
    void bindParams();
    QVector<QVariant> paramValues() const;   // in the order of the statement's marks
    void readRow(RowStore::Builder &row);
    void releaseCursor();
    localsql::Database *heldDatabase() const override { return m_db.get(); }
    void spoolRest() override;
    // Runs one write as a transaction of its own; rowsExpected -1 for an
    // insert. Returns the integers of the row that its RETURNING gives.
    QVector<QVariant> write(const QByteArray &sql, const QVector<QVariant> &values, int rowsExpected);
    // The connection is taken back before the result was read to its end
    // (its file was replaced).
    void loseCursor();

    QString m_databaseName;
    TStrings m_sql;
    TParams m_params;
    bool m_paramCheck = true;
    bool m_requestLive = false;
    bool m_cachedUpdates = false;

    std::shared_ptr<localsql::Database> m_db;
    std::shared_ptr<localsql::Connection> m_conn;   // the cursor's, while it reads
    std::unique_ptr<localsql::Statement> m_stmt;
    std::shared_ptr<const localsql::Translation> m_tr;
    std::unique_ptr<localsql::RowSpool> m_spool;    // the rest of a spooled result
    QByteArray m_lastSql;
    QString m_cursorLost;   // why the rest of the rows cannot be read
    QVector<QVariant> m_boundValues;   // the parameters of the last open
    long long m_openVersion = -1;      // the file's data version when it ran
};
