#pragma once

// Statements that SQLite starts, as SQLite itself reports them: a trace on
// every connection that the process opens from install() on (an automatic
// extension), so the count does not depend on the engine's own bookkeeping.

#include <QByteArray>
#include <QList>
#include <functional>
#include <sqlite3.h>

namespace runs {

struct State {
    QList<QByteArray> started;   // SQL of each statement run, in order
    // Called at each row that a statement gives, with its SQL.
    std::function<void(const QByteArray &)> onRow;
};

inline State &state()
{
    static State s;
    return s;
}

inline int trace(unsigned type, void *, void *p, void *)
{
    auto *st = static_cast<sqlite3_stmt *>(p);
    const char *sql = sqlite3_sql(st);
    if (!sql)
        return 0;
    if (type == SQLITE_TRACE_STMT) {
        state().started << QByteArray(sql);
    } else if (type == SQLITE_TRACE_ROW && state().onRow) {
        const auto hook = state().onRow;
        hook(QByteArray(sql));
    }
    return 0;
}

inline int traceConnection(sqlite3 *db, char **, const sqlite3_api_routines *)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, trace, nullptr);
    return SQLITE_OK;
}

// Before the first connection that is to be counted opens.
inline void install()
{
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(traceConnection));
}

inline void clear()
{
    state().started.clear();
    state().onRow = nullptr;
}

// Runs of the statement whose SQLite text is sql, since clear().
inline int count(const QByteArray &sql)
{
    return int(state().started.count(sql));
}

} // namespace runs
