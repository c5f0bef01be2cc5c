#include "localsql/query.h"

#include "localsql/connection.h"
#include "localsql/translator.h"
#include "app/formatsettings.h"

#include <QDate>
#include <QHashFunctions>

#include <cstring>

#include <sqlite3.h>

using localsql::Connection;
using localsql::Statement;
using localsql::Translation;

TQuery::TQuery(QObject *owner) : TDataSet(owner)
{
    m_sql.onChange = [this] { sqlChanged(); };
}

TQuery::~TQuery()
{
    m_stmt.reset();
    m_tr.reset();
    m_conn.reset();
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
    m_conn.reset();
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
    return m_tr && m_tr->live() ? 1 : 0;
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

QString TQuery::TextCache::text(const char *utf8, int bytes)
{
    // Short results (a screenful) are converted directly; the cache starts
    // with the 33rd row and stops when under half of its look-ups hit.
    constexpr int warmUp = 32;
    constexpr int trial = 2048;
    constexpr size_t slotCount = 64;
    if (m_off || bytes > 120 || ++m_lookups <= warmUp)
        return QString::fromUtf8(utf8, bytes);
    if (m_slots.empty())
        m_slots.resize(slotCount);
    Slot &slot = m_slots[qHashBits(utf8, size_t(bytes)) & (slotCount - 1)];
    if (slot.utf8.size() == bytes && memcmp(slot.utf8.constData(), utf8, size_t(bytes)) == 0) {
        ++m_hits;
        return slot.text;
    }
    slot.utf8 = QByteArray(utf8, bytes);
    slot.text = QString::fromUtf8(utf8, bytes);
    if (m_lookups == warmUp + trial && m_hits * 2 < trial) {
        m_off = true;
        std::vector<Slot>().swap(m_slots);
        return QString::fromUtf8(utf8, bytes);
    }
    return slot.text;
}

namespace {

inline QString columnText(sqlite3_stmt *st, int c)
{
    const char *text = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
    return QString::fromUtf8(text, sqlite3_column_bytes(st, c));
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

void TQuery::bindParams()
{
    sqlite3_stmt *st = m_stmt->get();
    for (int i = 0; i < m_tr->paramNames.size(); ++i) {
        const QString &name = m_tr->paramNames.at(i);
        const TParam *p = m_params.FindParam(name);
        if (!p)
            throw EDBEngineError(QStringLiteral("Parameter '%1' not found").arg(name));
        bindValue(st, i + 1, p->Value());
    }
}

// ---------------------------------------------------------------- cursor

QVector<TFieldDef> TQuery::openCursor()
{
    if (m_databaseName.trimmed().isEmpty())
        fail(QStringLiteral("No database alias given (DatabaseName is empty)"));
    try {
        m_conn = Connection::forAlias(m_databaseName);
        m_conn->checkSchema();
        // A statement run before on this connection is not parsed again;
        // date texts read by the short-date format belong to the key.
        const QString text = m_sql.Text();
        const QString key = (m_requestLive ? QStringLiteral("live ") : QStringLiteral("read ")) +
            app::FormatSettings::shortDateFormat() + QLatin1Char('\n') + text;
        m_tr = m_conn->translation(key);
        if (!m_tr) {
            m_tr = std::make_shared<const Translation>(localsql::translate(text, *m_conn, m_requestLive));
            m_conn->keepTranslation(key, m_tr);
        }
        m_lastSql = m_tr->sql;
        m_stmt = std::make_unique<Statement>(m_conn->takeStatement(m_tr->sql));
        bindParams();
    } catch (const EDBEngineError &e) {
        closeCursor();
        fail(e.message());
    }
    m_insertedRowids.clear();
    m_textCaches.assign(size_t(m_tr->fields.size()), TextCache());
    return m_tr->fields;
}

bool TQuery::fetchRow(QVector<QVariant> &values)
{
    if (!m_stmt)
        return false;
    sqlite3_stmt *st = m_stmt->get();
    const int visible = int(m_tr->fields.size());
    const bool live = m_tr->live();
    for (;;) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE)
            return false;
        if (rc != SQLITE_ROW)
            fail(m_conn->lastError());
        if (live) {
            const qint64 rowid = sqlite3_column_int64(st, visible);
            if (!m_insertedRowids.isEmpty() && m_insertedRowids.contains(rowid))
                continue;   // already in the result as the row this query inserted
            values[visible] = rowid;
        }
        break;
    }
    for (int c = 0; c < visible; ++c) {
        const int type = sqlite3_column_type(st, c);
        if (type == SQLITE_NULL) {
            values[c] = QVariant();
            continue;
        }
        switch (m_tr->fields.at(c).type) {
        case TFieldType::Float:
            if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
                values[c] = sqlite3_column_double(st, c);
            else
                values[c].setValue(columnText(st, c));
            break;
        case TFieldType::Integer:
            if (type == SQLITE_INTEGER)
                values[c] = qlonglong(sqlite3_column_int64(st, c));
            else if (type == SQLITE_FLOAT)
                values[c] = sqlite3_column_double(st, c);
            else
                values[c] = columnText(st, c);
            break;
        case TFieldType::Date: {
            const QDate d = type == SQLITE_TEXT ? isoDate(st, c) : QDate();
            if (d.isValid())
                values[c].setValue(d);
            else
                values[c].setValue(columnText(st, c));
            break;
        }
        case TFieldType::DateTime: {
            const QString text = columnText(st, c);
            QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
            values[c] = dt.isValid() ? QVariant(dt) : QVariant(text);
            break;
        }
        case TFieldType::String:
        case TFieldType::Unknown:
            if (type == SQLITE_INTEGER) {
                values[c] = qlonglong(sqlite3_column_int64(st, c));
            } else if (type == SQLITE_FLOAT) {
                values[c] = sqlite3_column_double(st, c);
            } else {
                const char *text = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                values[c].setValue(m_textCaches[size_t(c)].text(text, sqlite3_column_bytes(st, c)));
            }
            break;
        }
    }
    return true;
}

void TQuery::closeCursor()
{
    // The connection stays for the next open; it goes with the query or its alias.
    if (m_stmt && m_conn && m_tr)
        m_conn->giveBack(m_tr->sql, std::move(*m_stmt));
    m_stmt.reset();
    m_tr.reset();
    m_insertedRowids.clear();
    m_textCaches.clear();
}

// ---------------------------------------------------------------- live writes

void TQuery::postRow(int, QVector<QVariant> &values, bool inserted)
{
    if (!CanModify())
        TDataSet::postRow(0, values, inserted);
    const int visible = int(m_tr->fields.size());
    for (int c = 0; c < visible; ++c) {
        const TFieldDef &def = m_tr->fields.at(c);
        if (def.type == TFieldType::String && def.size > 0 && values.at(c).typeId() == QMetaType::QString
            && values.at(c).toString().size() > def.size)
            values[c] = values.at(c).toString().left(def.size);
    }

    auto quoted = [](const QString &id) {
        QString q = id;
        q.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + q + QLatin1Char('"');
    };
    QString sql;
    if (inserted) {
        QStringList cols, marks;
        for (int c = 0; c < visible; ++c) {
            cols << quoted(m_tr->liveColumns.at(c));
            marks << QStringLiteral("?%1").arg(c + 1);
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quoted(m_tr->liveTable), cols.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
    } else {
        QStringList sets;
        for (int c = 0; c < visible; ++c)
            sets << QStringLiteral("%1 = ?%2").arg(quoted(m_tr->liveColumns.at(c))).arg(c + 1);
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                  .arg(quoted(m_tr->liveTable), sets.join(QLatin1String(", ")))
                  .arg(visible + 1);
    }
    try {
        Statement st(m_conn->handle(), sql.toUtf8());
        for (int c = 0; c < visible; ++c)
            bindValue(st.get(), c + 1, values.at(c));
        if (!inserted)
            bindValue(st.get(), visible + 1, values.at(visible));
        if (sqlite3_step(st.get()) != SQLITE_DONE)
            throw EDBEngineError(m_conn->lastError());
        if (inserted) {
            const qint64 rowid = sqlite3_last_insert_rowid(m_conn->handle());
            values[visible] = qlonglong(rowid);
            m_insertedRowids.insert(rowid);
        }
    } catch (const EDBEngineError &e) {
        fail(e.message());
    }
}

void TQuery::deleteRow(int, const QVector<QVariant> &values)
{
    if (!CanModify())
        TDataSet::deleteRow(0, values);
    const int visible = int(m_tr->fields.size());
    QString table = m_tr->liveTable;
    table.replace(QLatin1Char('"'), QLatin1String("\"\""));
    try {
        Statement st(m_conn->handle(), QStringLiteral("DELETE FROM \"%1\" WHERE rowid = ?1").arg(table).toUtf8());
        bindValue(st.get(), 1, values.value(visible));
        if (sqlite3_step(st.get()) != SQLITE_DONE)
            throw EDBEngineError(m_conn->lastError());
    } catch (const EDBEngineError &e) {
        fail(e.message());
    }
}
