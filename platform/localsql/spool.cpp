#include "localsql/spool.h"

#include "localsql/connection.h"
#include "localsql/engineerror.h"

#include <QCoreApplication>
#include <QHash>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace localsql {

// ---------------------------------------------------------------- RowSpool

RowSpool::RowSpool() : m_file(std::tmpfile())
{
    if (!m_file)
        throw EDBEngineError(QStringLiteral("Cannot make a temporary file: %1").arg(QString::fromLocal8Bit(strerror(errno))));
}

RowSpool::~RowSpool()
{
    std::fclose(m_file);
}

void RowSpool::write(const RowStore::Builder &row)
{
    const QByteArray &bytes = row.bytes();
    const quint32 n = quint32(bytes.size());
    if (std::fwrite(&n, sizeof n, 1, m_file) != 1
        || (n > 0 && std::fwrite(bytes.constData(), n, 1, m_file) != 1))
        throw EDBEngineError(QStringLiteral("Cannot write a temporary file: %1").arg(QString::fromLocal8Bit(strerror(errno))));
}

void RowSpool::rewind()
{
    std::fflush(m_file);
    std::rewind(m_file);
}

bool RowSpool::read(RowStore::Builder &row, int width)
{
    quint32 n = 0;
    if (std::fread(&n, sizeof n, 1, m_file) != 1) {
        if (m_failure) {
            const std::exception_ptr failure = m_failure;
            m_failure = nullptr;
            std::rethrow_exception(failure);
        }
        return false;
    }
    char *p = row.assign(int(n), width);
    if (n > 0 && std::fread(p, n, 1, m_file) != 1)
        throw EDBEngineError(QStringLiteral("Cannot read a temporary file"));
    return true;
}

// ---------------------------------------------------------------- held results

namespace {

std::vector<HeldResult *> &held()
{
    static std::vector<HeldResult *> list;
    return list;
}

// How often the -wal files are looked at: a stat() each.
constexpr int pollMs = 50;

// The -wal file keeps the size it once reached: it is spooled for only where
// it grows past the limit, not where an earlier growth left it large.
bool walGrowing(Database *db)
{
    static QHash<QString, qint64> seen;
    const qint64 size = db->walSize();
    qint64 &last = seen[db->path()];
    const bool growing = size > walSpoolLimit && size > last;
    last = size;
    return growing;
}

// Runs while any result is held.
QTimer *timer = nullptr;

void startPolling()
{
    if (timer) {
        if (!timer->isActive())
            timer->start();
        return;
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    timer = new QTimer(app);
    timer->setInterval(pollMs);
    QObject::connect(timer, &QTimer::timeout, [] { spoolHeldResults(); });
    QObject::connect(app, &QObject::destroyed, [] { timer = nullptr; });
    timer->start();
}

} // namespace

void holdStarted(HeldResult *result)
{
    auto &list = held();
    if (std::find(list.begin(), list.end(), result) == list.end())
        list.push_back(result);
    startPolling();
}

void holdEnded(HeldResult *result)
{
    auto &list = held();
    list.erase(std::remove(list.begin(), list.end(), result), list.end());
    if (list.empty() && timer)
        timer->stop();
}

int spoolHeldResults()
{
    // Each file is looked at once; then every held result on a growing one is spooled.
    std::vector<Database *> looked, growing;
    for (HeldResult *r : held()) {
        Database *db = r->heldDatabase();
        if (!db || std::find(looked.begin(), looked.end(), db) != looked.end())
            continue;
        looked.push_back(db);
        if (db->walMode() && walGrowing(db))
            growing.push_back(db);
    }
    int spooled = 0;
    for (Database *db : growing) {
        // Spooling a result ends its hold: the list is read afresh each time.
        for (;;) {
            const auto &list = held();
            const auto it = std::find_if(list.begin(), list.end(), [db](HeldResult *r) { return r->heldDatabase() == db; });
            if (it == list.end())
                break;
            HeldResult *next = *it;
            next->spoolRest();
            holdEnded(next);
            ++spooled;
        }
        db->checkpointPassive();
    }
    return spooled;
}

} // namespace localsql
