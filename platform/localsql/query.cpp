#include "localsql/query.h"

#include "localsql/connection.h"
#include "localsql/translator.h"
#include "core/formatsettings.h"

#include <QDate>

#include <cstring>

#include <sqlite3.h>

using localsql::Connection;
using localsql::Database;
using localsql::Statement;
using localsql::Translation;

TQuery::TQuery(QObject *owner) : TDataSet(owner)
{
    m_sql.onChange = [this] { sqlChanged(); };
}

TQuery::~TQuery()
{
    releaseCursor();
    m_tr.reset();
    m_db.reset();
}

void TQuery::fail(const QString &message) const
{
    const QString name = componentName();
    throw EDBEngineError(name.isEmpty() ? message : name + QStringLiteral(": ") + message);
}

void TQuery::SetDatabaseName(const QString &alias)
{
    if (alias == m_databaseName)
        return;
    Close();
    m_databaseName = alias;
    m_db.reset();
}

void TQuery::SetRequestLive(bool on)
{
    if (on == m_requestLive)
        return;
    Close();
    m_requestLive = on;
}

void TQuery::SetParamCheck(bool on)
{
    m_paramCheck = on;
    if (on)
        m_params.parse(m_sql.Text(), true);
}

void TQuery::sqlChanged()
{
    Close();
    if (m_paramCheck)
        m_params.parse(m_sql.Text(), true);
}

TParam *TQuery::ParamByName(const QString &name)
{
    m_params.owner = componentName();
    return m_params.ParamByName(name);
}

bool TQuery::CanModify() const
{
    return Active() && m_tr && m_tr->live();
}

QByteArray TQuery::translatedSql() const
{
    return m_lastSql;
}

int TQuery::hiddenColumns() const
{
    return m_tr && m_tr->live() ? 2 : 0;   // rowid, digest
}

// ---------------------------------------------------------------- binding

namespace {

void bindValue(sqlite3_stmt *st, int index, const QVariant &v)
{
    if (v.isNull() || !v.isValid()) {
        sqlite3_bind_null(st, index);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        sqlite3_bind_int64(st, index, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(st, index, v.toDouble());
        return;
    case QMetaType::QDate: {
        const QByteArray iso = v.toDate().toString(Qt::ISODate).toUtf8();
        sqlite3_bind_text(st, index, iso.constData(), int(iso.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QDateTime: {
        const QByteArray iso = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        sqlite3_bind_text(st, index, iso.constData(), int(iso.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray text = v.toString().toUtf8();
        sqlite3_bind_text(st, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

} // namespace

namespace {

inline const char *columnText(sqlite3_stmt *st, int c)
{
    return reinterpret_cast<const char *>(sqlite3_column_text(st, c));
}

// A stored ISO date "yyyy-MM-dd"; an invalid QDate for any other text.
QDate isoDate(sqlite3_stmt *st, int c)
{
    const auto *t = sqlite3_column_text(st, c);
    if (sqlite3_column_bytes(st, c) == 10 && t[4] == '-' && t[7] == '-') {
        auto num = [t](int from, int len) {
            int v = 0;
            for (int i = from; i < from + len; ++i) {
                if (t[i] < '0' || t[i] > '9')
                    return -1;
                v = v * 10 + (t[i] - '0');
            }
            return v;
        };
        const int y = num(0, 4), m = num(5, 2), d = num(8, 2);
        if (y >= 0 && m >= 0 && d >= 0)
            return QDate(y, m, d);   // invalid for a day that does not exist
    }
    return QDate();
}

} // namespace

QVector<QVariant> TQuery::paramValues() const
{
    QVector<QVariant> values;
    values.reserve(m_tr->paramNames.size());
    for (const QString &name : m_tr->paramNames) {
        const TParam *p = m_params.FindParam(name);
        if (!p)
            throw EDBEngineError(QStringLiteral("Parameter '%1' not found").arg(name));
        values << p->Value();
    }
    return values;
}

void TQuery::bindParams()
{
    sqlite3_stmt *st = m_stmt->get();
    m_boundValues = paramValues();
    for (int i = 0; i < m_boundValues.size(); ++i)
        bindValue(st, i + 1, m_boundValues.at(i));
}

// The rows read, and those still to come from the statement's snapshot, are
// what the statement gives now when no one committed a change to the file
// since it ran and the parameters hold the values it ran with. The version
// was read before the statement's snapshot began: a change committed in
// between counts as one.
bool TQuery::resultCurrent()
{
    if (!m_db || !m_tr || m_openVersion < 0)
        return false;
    try {
        if (paramValues() != m_boundValues)
            return false;
    } catch (const EDBEngineError &) {
        return false;
    }
    // A file moved over the alias's path is read anew.
    return m_db->dataVersion() == m_openVersion && m_db->stillNamesItsFile();
}

// ---------------------------------------------------------------- cursor

QVector<TFieldDef> TQuery::openCursor()
{
    if (m_databaseName.trimmed().isEmpty())
        fail(QStringLiteral("No database alias given (DatabaseName is empty)"));
    m_cursorLost.clear();
    try {
        m_db = Database::forAlias(m_databaseName);
        // A statement run before on this file is not parsed again; date
        // texts read by the short-date format belong to the key.
        const QString text = m_sql.Text();
        const QString key = (m_requestLive ? QStringLiteral("live ") : QStringLiteral("read ")) +
            app::FormatSettings::shortDateFormat() + QLatin1Char('\n') + text;
        m_tr = m_db->translation(key);
        m_conn = m_db->acquire(m_tr ? m_tr->sql : QByteArray(), [this] { loseCursor(); });
        if (!m_tr) {
            // A new statement is translated against the schema as it is now.
            m_db->checkSchema(*m_conn);
            m_tr = std::make_shared<const Translation>(localsql::translate(text, *m_db, *m_conn, m_requestLive));
            m_db->keepTranslation(key, m_tr);
        }
        m_lastSql = m_tr->sql;
        m_stmt = std::make_unique<Statement>(m_conn->takeStatement(m_tr->sql));
        bindParams();
        if (m_db->wantsWal()) {
            // The file holds the statement's tables; it is switched to WAL
            // once its first row was read too, so that a file that fails to
            // read stays as it was.
            const int rc = sqlite3_step(m_stmt->get());
            if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                throw EDBEngineError(m_conn->lastError());
            sqlite3_reset(m_stmt->get());
            m_db->switchToWal(*m_conn);
        }
        m_openVersion = m_db->dataVersion();
        if (m_db->walMode())
            localsql::holdStarted(this);
    } catch (const EDBEngineError &e) {
        closeCursor();
        fail(e.message());
    }
    return m_tr->fields;
}

void TQuery::loseCursor()
{
    m_cursorLost = QStringLiteral("Database file '%1' was replaced by another file: the rest of these rows cannot be "
                                  "read; refresh to read the new file")
                       .arg(m_db->path());
    releaseCursor();
}

void TQuery::releaseCursor()
{
    localsql::holdEnded(this);
    if (m_stmt && m_conn && m_tr) {
        // SQLite prepared the statement anew: the schema changed under the
        // translations, which are made again from the next open on.
        if (sqlite3_stmt_status(m_stmt->get(), SQLITE_STMTSTATUS_REPREPARE, 1) > 0 && m_db)
            m_db->forgetSchema();
        m_conn->giveBack(m_tr->sql, std::move(*m_stmt));
    }
    m_stmt.reset();
    m_conn.reset();
}

bool TQuery::fetchInto(RowStore::Builder &row)
{
    if (m_spool) {
        const int width = int(m_tr->fields.size()) + hiddenColumns();
        try {
            if (m_spool->read(row, width))
                return true;
        } catch (...) {
            m_spool.reset();
            throw;
        }
        m_spool.reset();
        return false;
    }
    if (!m_stmt) {
        if (!m_cursorLost.isEmpty())
            fail(m_cursorLost);
        return false;
    }
    const int rc = sqlite3_step(m_stmt->get());
    if (rc == SQLITE_ROW) {
        readRow(row);
        if (m_tr->oneRow)
            releaseCursor();
        return true;
    }
    const QString error = rc == SQLITE_DONE ? QString() : m_conn->lastError();
    releaseCursor();
    if (!error.isEmpty()) {
        m_db->forgetSchema();   // the statement may stand on a schema that is gone
        fail(error);
    }
    return false;
}

// Values go from SQLite's column straight into the row's block: numbers as
// numbers, texts as the UTF-8 that SQLite holds.
void TQuery::readRow(RowStore::Builder &row)
{
    sqlite3_stmt *st = m_stmt->get();
    const int visible = int(m_tr->fields.size());
    auto addText = [&](int c) {
        const char *text = columnText(st, c);
        row.addText(text, sqlite3_column_bytes(st, c));
    };
    for (int c = 0; c < visible; ++c) {
        const int type = sqlite3_column_type(st, c);
        if (type == SQLITE_NULL) {
            row.addNull();
            continue;
        }
        switch (m_tr->fields.at(c).type) {
        case TFieldType::Float:
            if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
                row.addDouble(sqlite3_column_double(st, c));
            else
                addText(c);
            break;
        case TFieldType::Date: {
            const QDate d = type == SQLITE_TEXT ? isoDate(st, c) : QDate();
            if (d.isValid())
                row.addDate(d.toJulianDay());
            else
                addText(c);
            break;
        }
        case TFieldType::DateTime: {
            const char *text = columnText(st, c);
            row.addDateTimeText(text, sqlite3_column_bytes(st, c));
            break;
        }
        case TFieldType::Integer:
        case TFieldType::String:
        case TFieldType::Unknown:
            if (type == SQLITE_INTEGER)
                row.addInteger(sqlite3_column_int64(st, c));
            else if (type == SQLITE_FLOAT)
                row.addDouble(sqlite3_column_double(st, c));
            else
                addText(c);
            break;
        }
    }
    for (int h = 0; h < hiddenColumns(); ++h)
        row.addInteger(sqlite3_column_int64(st, visible + h));
}

void TQuery::spoolRest()
{
    if (!m_stmt || m_spool)
        return;
    std::unique_ptr<localsql::RowSpool> spool;
    try {
        spool = std::make_unique<localsql::RowSpool>();
    } catch (const EDBEngineError &) {
        return;   // the result keeps its snapshot
    }
    RowStore::Builder row;
    try {
        for (;;) {
            row.clear();
            if (!fetchInto(row))
                break;
            spool->write(row);
        }
    } catch (...) {
        // The rows before the failure come first, then the failure.
        spool->failAtEnd(std::current_exception());
        releaseCursor();
    }
    spool->rewind();
    m_spool = std::move(spool);
}

void TQuery::closeCursor()
{
    m_spool.reset();
    // The database stays for the next open; it goes with the query or its alias.
    releaseCursor();
    m_cursorLost.clear();
    m_tr.reset();
    m_openVersion = -1;
}

// ---------------------------------------------------------------- live writes

// Each write is a transaction of its own on a connection other than any
// cursor's, so that no result sees it before its statement runs again. The
// write lock is taken first (BEGIN IMMEDIATE), waiting out the busy timeout
// for other writers; an update or delete must meet exactly its one row.
QVector<QVariant> TQuery::write(const QByteArray &sql, const QVector<QVariant> &values, int rowsExpected)
{
    QVector<QVariant> returned;
    try {
        // The rows were read from the file that the alias named then.
        if (!m_db->stillNamesItsFile())
            throw EDBEngineError(QStringLiteral("Database file '%1' was replaced by another file after these rows were "
                                                "read: nothing was written; refresh to read the new file")
                                     .arg(m_db->path()));
        std::shared_ptr<Connection> conn = m_db->acquire(sql);
        conn->exec("BEGIN IMMEDIATE");
        try {
            Statement st = conn->takeStatement(sql);
            for (int i = 0; i < values.size(); ++i)
                bindValue(st.get(), i + 1, values.at(i));
            int rc;
            while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
                if (returned.isEmpty())
                    for (int c = 0; c < sqlite3_column_count(st.get()); ++c)
                        returned << qlonglong(sqlite3_column_int64(st.get(), c));
            const QString error = rc == SQLITE_DONE ? QString() : conn->lastError();
            const int changed = sqlite3_changes(conn->handle());
            conn->giveBack(sql, std::move(st));
            if (!error.isEmpty())
                throw EDBEngineError(error);
            if (rowsExpected >= 0 && changed != rowsExpected)
                throw EDBEngineError(changed == 0 ? QStringLiteral("Record not found or changed by another user")
                                                  : QStringLiteral("More than one record matches the row's key"));
            conn->exec("COMMIT");
        } catch (...) {
            if (!sqlite3_get_autocommit(conn->handle()))
                sqlite3_exec(conn->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    } catch (const EDBEngineError &e) {
        fail(e.message());
    }
    return returned;
}

void TQuery::postRow(int row, QVector<QVariant> &values, bool inserted)
{
    if (!CanModify())
        TDataSet::postRow(0, values, inserted);
    const int visible = int(m_tr->fields.size());
    const QString table = localsql::quoteId(m_tr->liveTable);
    const QString returning = QStringLiteral(" RETURNING %1, %2").arg(m_tr->liveRowid, m_tr->liveDigest);
    QVector<QVariant> keys;
    if (inserted) {
        QStringList cols, marks;
        for (int c = 0; c < visible; ++c) {
            values[c] = TField::fitToSize(m_tr->fields.at(c), values.at(c));
            cols << localsql::quoteId(m_tr->liveColumns.at(c));
            marks << QStringLiteral("?%1").arg(c + 1);
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(table, cols.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
        keys = write((sql + returning).toUtf8(), values.mid(0, visible), -1);
    } else {
        // Only what the user changed, cut to its field's width; every other
        // column keeps its stored bytes, longer than the field or not. The
        // row must still hold what was read for it.
        QStringList sets;
        QVector<QVariant> bound;
        for (int c = 0; c < visible; ++c) {
            if (values.at(c) == storedValue(row, c))
                continue;
            values[c] = TField::fitToSize(m_tr->fields.at(c), values.at(c));
            bound << values.at(c);
            sets << localsql::quoteId(m_tr->liveColumns.at(c)) + QStringLiteral(" = ?%1").arg(bound.size());
        }
        if (sets.isEmpty())
            return;
        bound << values.value(visible) << values.value(visible + 1);
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4 AND %5 = ?%6")
                                .arg(table, sets.join(QLatin1String(", ")), m_tr->liveRowid)
                                .arg(bound.size() - 1)
                                .arg(m_tr->liveDigest)
                                .arg(bound.size());
        keys = write((sql + returning).toUtf8(), bound, 1);
    }
    if (keys.size() == 2) {
        values[visible] = keys.at(0);
        values[visible + 1] = keys.at(1);
    }
}

void TQuery::deleteRow(int, const QVector<QVariant> &values)
{
    if (!CanModify())
        TDataSet::deleteRow(0, values);
    const int visible = int(m_tr->fields.size());
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?1 AND %3 = ?2")
                            .arg(localsql::quoteId(m_tr->liveTable), m_tr->liveRowid, m_tr->liveDigest);
    write(sql.toUtf8(), {values.value(visible), values.value(visible + 1)}, 1);
}
