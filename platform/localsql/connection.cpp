#include "localsql/connection.h"

#include "localsql/aliases.h"
#include "localsql/engineerror.h"
#include "localsql/translator.h"

#include <QChar>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>
#include <cstring>
#include <sys/stat.h>
#include <cmath>
#include <limits>
#include <string>
#include <sys/stat.h>

namespace localsql {

const ColumnInfo *TableInfo::find(const QString &column) const
{
    for (const ColumnInfo &c : columns)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// ---------------------------------------------------------------- lower()

namespace {

// Decodes one UTF-8 sequence at p (n bytes left); returns its length, 0 when malformed.
int decodeUtf8(const unsigned char *p, int n, char32_t &cp)
{
    const unsigned char b = p[0];
    int len;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        len = 2;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4;
        cp = b & 0x07;
    } else {
        return 0;
    }
    if (len > n)
        return 0;
    for (int i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    return len;
}

void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// lower(X): X's letters in lower case after Unicode's simple case mapping
// (Qt's tables); NULL stays NULL, numbers become their text.
void lowerFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *p = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    if (!p) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    thread_local std::string out;
    out.clear();
    out.reserve(size_t(n) + 8);
    for (int i = 0; i < n;) {
        if (p[i] < 0x80) {
            const unsigned char c = p[i];
            out += char(c >= 'A' && c <= 'Z' ? c + 32 : c);
            ++i;
            continue;
        }
        char32_t cp = 0;
        const int len = decodeUtf8(p + i, n - i, cp);
        if (len == 0) {
            out += char(p[i]);
            ++i;
            continue;
        }
        appendUtf8(out, QChar::toLower(cp));
        i += len;
    }
    sqlite3_result_text(ctx, out.data(), int(out.size()), SQLITE_TRANSIENT);
}

// localsql_row_digest(X, ...): a 64-bit digest of the values as stored,
// each by its storage class and its bytes (an integer by its 64 bits, a real
// by its bits, a text by its UTF-8 bytes), so that any change of any value,
// a longer text than the field shows included, changes it. The digests are
// compared within the process only; a multiply-and-rotate mix per 8 bytes
// keeps it cheap beside reading the row.
inline quint64 mix(quint64 h, quint64 v)
{
    h ^= v * 0x87c37b91114253d5ULL;
    h = (h << 31) | (h >> 33);
    return h * 0x4cf5ad432745937fULL + 0x52dce729;
}

quint64 mixBytes(quint64 h, const unsigned char *p, int n)
{
    h = mix(h, quint64(n));
    for (; n >= 8; p += 8, n -= 8) {
        quint64 v;
        memcpy(&v, p, 8);
        h = mix(h, v);
    }
    quint64 tail = 0;
    if (n > 0)
        memcpy(&tail, p, size_t(n));
    return mix(h, tail);
}

void rowDigest(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    quint64 h = 0x6c6f63616c73716cULL;
    for (int i = 0; i < argc; ++i) {
        const int type = sqlite3_value_type(argv[i]);
        h = mix(h, quint64(type));
        switch (type) {
        case SQLITE_INTEGER:
            h = mix(h, quint64(sqlite3_value_int64(argv[i])));
            break;
        case SQLITE_FLOAT: {
            const double d = sqlite3_value_double(argv[i]);
            quint64 v;
            memcpy(&v, &d, 8);
            h = mix(h, v);
            break;
        }
        case SQLITE_TEXT: {
            const unsigned char *t = sqlite3_value_text(argv[i]);
            h = mixBytes(h, t, sqlite3_value_bytes(argv[i]));
            break;
        }
        case SQLITE_BLOB: {
            const auto *b = static_cast<const unsigned char *>(sqlite3_value_blob(argv[i]));
            h = mixBytes(h, b, sqlite3_value_bytes(argv[i]));
            break;
        }
        default:
            break;
        }
    }
    // Final avalanche, so that every bit of the input reaches every bit.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    sqlite3_result_int64(ctx, sqlite3_int64(h));
}

QHash<QString, std::weak_ptr<Database>> &openDatabases()
{
    static QHash<QString, std::weak_ptr<Database>> map;
    return map;
}

QString firstText(sqlite3 *db, const char *sql)
{
    Statement st(db, sql);
    QString text;
    const int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW)
        text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
    else if (rc != SQLITE_DONE)
        throw EDBEngineError(QString::fromUtf8(sqlite3_errmsg(db)));
    return text;
}

} // namespace

// ---------------------------------------------------------------- sum(), total()

namespace {

// sum(X) and total(X) as SQLite computes them, with floating-point values
// added under Kahan-Babuska-Neumaier compensation: a column of decimal
// prices sums to the decimal total instead of showing a binary tail. While
// every value is an integer the sum is an exact 64-bit integer, and sum()
// fails with "integer overflow" where it leaves that range.
struct SumState {
    double sum;
    double error;    // the compensation term
    sqlite3_int64 integer;
    sqlite3_int64 count;   // values other than NULL
    bool approx;     // a value other than an integer was added
    bool overflow;   // the integer sum left its range
};

// volatile: the compiler must not reassociate the compensation away.
void addDouble(volatile SumState *p, volatile double r)
{
    volatile double s = p->sum;
    volatile double t = s + r;
    if (std::fabs(s) > std::fabs(r))
        p->error += (s - t) + r;
    else
        p->error += (r - t) + s;
    p->sum = t;
}

// An integer beyond 2^52 is added in two parts, so that none of it is lost
// before it meets the compensation.
constexpr sqlite3_int64 exactDoubleLimit = 4503599627370496LL;

void addInteger(volatile SumState *p, sqlite3_int64 v)
{
    if (v <= -exactDoubleLimit || v >= exactDoubleLimit) {
        const sqlite3_int64 small = v % 16384;
        addDouble(p, double(v - small));
        addDouble(p, double(small));
    } else {
        addDouble(p, double(v));
    }
}

// The integer sum so far becomes the floating-point one.
void startApprox(SumState *p)
{
    const sqlite3_int64 v = p->integer;
    if (v <= -exactDoubleLimit || v >= exactDoubleLimit) {
        const sqlite3_int64 small = v % 16384;
        p->sum = double(v - small);
        p->error = double(small);
    } else {
        p->sum = double(v);
        p->error = 0.0;
    }
    p->approx = true;
}

void sumStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *p = static_cast<SumState *>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    const int type = sqlite3_value_numeric_type(argv[0]);
    if (!p || type == SQLITE_NULL)
        return;
    ++p->count;
    if (!p->approx) {
        if (type != SQLITE_INTEGER) {
            startApprox(p);
            addDouble(p, sqlite3_value_double(argv[0]));
            return;
        }
        const sqlite3_int64 v = sqlite3_value_int64(argv[0]);
        sqlite3_int64 r;
        if (!__builtin_add_overflow(p->integer, v, &r)) {
            p->integer = r;
        } else {
            p->overflow = true;
            startApprox(p);
            addInteger(p, v);
        }
    } else if (type == SQLITE_INTEGER) {
        addInteger(p, sqlite3_value_int64(argv[0]));
    } else {
        p->overflow = false;
        addDouble(p, sqlite3_value_double(argv[0]));
    }
}

// Takes a value back out of a window's sum.
void sumInverse(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *p = static_cast<SumState *>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    const int type = sqlite3_value_numeric_type(argv[0]);
    if (!p || type == SQLITE_NULL)
        return;
    --p->count;
    if (!p->approx) {
        p->integer = sqlite3_int64(quint64(p->integer) - quint64(sqlite3_value_int64(argv[0])));
    } else if (type == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_value_int64(argv[0]);
        if (v != std::numeric_limits<sqlite3_int64>::min()) {
            addInteger(p, -v);
        } else {
            addInteger(p, std::numeric_limits<sqlite3_int64>::max());
            addInteger(p, 1);
        }
    } else {
        addDouble(p, -sqlite3_value_double(argv[0]));
    }
}

double compensated(const SumState &p)
{
    return std::isfinite(p.error) ? p.sum + p.error : p.sum;
}

void sumValue(sqlite3_context *ctx)
{
    const auto *p = static_cast<SumState *>(sqlite3_aggregate_context(ctx, 0));
    if (!p || p->count <= 0)
        return;   // NULL
    if (!p->approx)
        sqlite3_result_int64(ctx, p->integer);
    else if (p->overflow)
        sqlite3_result_error(ctx, "integer overflow", -1);
    else
        sqlite3_result_double(ctx, compensated(*p));
}

void totalValue(sqlite3_context *ctx)
{
    const auto *p = static_cast<SumState *>(sqlite3_aggregate_context(ctx, 0));
    double r = 0.0;
    if (p)
        r = p->approx ? compensated(*p) : double(p->integer);
    sqlite3_result_double(ctx, r);
}

} // namespace

void registerFunctions(sqlite3 *db)
{
    sqlite3_create_function_v2(db, "lower", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               lowerFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, rowDigestFunction, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               rowDigest, nullptr, nullptr, nullptr);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_window_function(db, "sum", 1, flags, nullptr, sumStep, sumValue, sumValue, sumInverse, nullptr);
    sqlite3_create_window_function(db, "total", 1, flags, nullptr, sumStep, totalValue, totalValue, sumInverse,
                                   nullptr);
}

// ---------------------------------------------------------------- Connection

namespace {
// How long a writer waits for another one before the engine reports "database is locked".
constexpr int busyTimeoutMs = 2000;
} // namespace

Connection::Connection(const QString &path)
{
    // One thread uses a connection: no locking on every call.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        sqlite3_close_v2(m_db);
        throw EDBEngineError(QStringLiteral("Cannot open database file '%1': %2").arg(path, message));
    }
    try {
        sqlite3_extended_result_codes(m_db, 1);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        sqlite3_busy_timeout(m_db, busyTimeoutMs);
        registerFunctions(m_db);
        exec("PRAGMA case_sensitive_like = ON");
        // A file that is not a database fails here rather than at the first query.
        if (sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK) {
            // A WAL file is read through its -shm index beside it, which the
            // engine makes where it is missing.
            if (sqlite3_extended_errcode(m_db) == SQLITE_READONLY_DIRECTORY)
                throw EDBEngineError(QStringLiteral("Database file '%1' is in WAL mode and its folder must be writable: "
                                                    "the file's -shm index can neither be found nor made beside it")
                                         .arg(path));
            throw EDBEngineError(lastError());
        }
    } catch (...) {
        sqlite3_close_v2(m_db);
        throw;
    }
}

Connection::~Connection()
{
    m_schemaVersion = Statement();
    m_statements.clear();   // finalized before the connection closes
    sqlite3_close_v2(m_db);
}

long long Connection::schemaVersion()
{
    if (!m_schemaVersion)
        m_schemaVersion = Statement(m_db, "PRAGMA schema_version");
    const int rc = sqlite3_step(m_schemaVersion.get());
    if (rc != SQLITE_ROW) {
        const QString message = lastError();
        sqlite3_reset(m_schemaVersion.get());
        throw EDBEngineError(message);
    }
    const long long version = sqlite3_column_int64(m_schemaVersion.get(), 0);
    sqlite3_reset(m_schemaVersion.get());
    return version;
}

QString Connection::journalMode()
{
    // The header is read at the start of a read: a file that another program
    // switched to WAL since this connection's last read is seen so.
    schemaVersion();
    return firstText(m_db, "PRAGMA journal_mode").toLower();
}

Statement Connection::takeStatement(const QByteArray &sql)
{
    auto it = m_statements.find(sql);
    if (it != m_statements.end()) {
        Statement st = std::move(*it.value());
        m_statements.erase(it);
        keepMorePages();
        return st;
    }
    return Statement(m_db, sql);
}

// A connection starts with SQLite's page cache of 2 MB, so that a statement
// that runs once (most of them, at start-up) fills no more. One that runs
// again (a filter at every keystroke) reads the same pages again: from then
// on the connection keeps up to 32 MB of them.
void Connection::keepMorePages()
{
    if (m_largeCache)
        return;
    exec("PRAGMA cache_size = -32768");
    m_largeCache = true;
}

void Connection::giveBack(const QByteArray &sql, Statement &&st)
{
    if (!st)
        return;
    st.reset();
    if (m_statements.contains(sql))
        return;
    if (m_statements.size() >= 64)
        m_statements.clear();
    m_statements.insert(sql, std::make_shared<Statement>(std::move(st)));
}

QString Connection::lastError() const
{
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}

void Connection::exec(const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const QString message = QString::fromUtf8(err ? err : sqlite3_errmsg(m_db));
        sqlite3_free(err);
        throw EDBEngineError(message);
    }
}

// ---------------------------------------------------------------- Database

namespace {
// Idle connections kept for the next open; the program's windows hold
// about fifteen results, most of them read to their end.
constexpr size_t maxIdle = 8;

bool fileId(const QByteArray &path, dev_t &device, ino_t &inode)
{
    struct stat st;
    if (::stat(path.constData(), &st) != 0)
        return false;
    device = st.st_dev;
    inode = st.st_ino;
    return true;
}

} // namespace

Database::Database(QString path) : m_path(std::move(path)), m_fileName(QFile::encodeName(m_path)) {}

Database::~Database()
{
    m_idle.clear();
    m_shared.reset();
}

std::shared_ptr<Database> Database::forAlias(const QString &alias)
{
    // The alias file is read again only when it changed (by stat(), which
    // costs less than the statement that the open runs).
    struct Known {
        QString config;
        struct timespec modified {};
        off_t size = -1;
        ino_t inode = 0;
        QString path;
    };
    static QHash<QString, Known> known;

    const QString config = AliasRegistry::configPath();
    struct stat st {};
    const bool exists = ::stat(QFile::encodeName(config).constData(), &st) == 0;
    const QString key = alias.toLower();
    auto it = known.find(key);
    QString path;
    if (exists && it != known.end() && it->config == config && it->modified.tv_sec == st.st_mtim.tv_sec
        && it->modified.tv_nsec == st.st_mtim.tv_nsec && it->size == st.st_size && it->inode == st.st_ino) {
        path = it->path;
    } else {
        path = AliasRegistry::lookup(alias, config);
        if (!path.isEmpty() && QDir::isRelativePath(path))
            path = QFileInfo(config).absoluteDir().filePath(path);
        if (exists)
            known.insert(key, Known{config, st.st_mtim, st.st_size, st.st_ino, path});
    }
    if (path.isEmpty())
        throw EDBEngineError(QStringLiteral("Alias '%1' is not defined (aliases file: %2)").arg(alias, config));
    if (auto existing = openDatabases().value(path).lock()) {
        if (existing->stillNamesItsFile())
            return existing;
        existing->retire();
    }
    if (!QFileInfo(path).isFile())
        throw EDBEngineError(QStringLiteral("Database file '%1' of alias '%2' not found").arg(path, alias));
    auto db = open(path);
    openDatabases().insert(path, db);   // found by the alias' own spelling of the path too
    return db;
}

std::shared_ptr<Database> Database::open(const QString &file)
{
    const QFileInfo fi(file);
    const QString path = fi.canonicalFilePath().isEmpty() ? fi.absoluteFilePath() : fi.canonicalFilePath();
    auto &map = openDatabases();
    if (auto existing = map.value(path).lock()) {
        if (existing->stillNamesItsFile())
            return existing;
        existing->retire();
    }
    if (!QFileInfo(path).isFile())
        throw EDBEngineError(QStringLiteral("Database file '%1' not found").arg(path));

    std::shared_ptr<Database> db(new Database(path));
    dev_t device = 0;
    ino_t inode = 0;
    const bool known = fileId(db->m_fileName, device, inode);
    auto first = std::make_unique<Connection>(path);
    // The file opened is the one stat() saw, unless it was replaced meanwhile.
    if (!known || !fileId(db->m_fileName, db->m_device, db->m_inode) || db->m_device != device || db->m_inode != inode)
        throw EDBEngineError(QStringLiteral("Database file '%1' was replaced while it was being opened").arg(path));
    const QString mode = first->journalMode();
    db->m_wal = mode == QLatin1String("wal");
    // WAL lives in the file: the -wal and -shm files go beside it.
    db->m_wantsWal = !db->m_wal && QFileInfo(path).isWritable() && QFileInfo(QFileInfo(path).absolutePath()).isWritable();
    if (db->m_wal)
        db->m_idle.push_back(std::move(first));
    else
        db->m_shared = std::move(first);
    map.insert(path, db);
    return db;
}

bool Database::stillNamesItsFile() const
{
    dev_t device = 0;
    ino_t inode = 0;
    return !m_retired && fileId(m_fileName, device, inode) && device == m_device && inode == m_inode;
}

void Database::switchToWal(Connection &conn)
{
    if (!m_wantsWal)
        return;
    m_wantsWal = false;
    // The switch needs the file to itself: tried once, without waiting.
    sqlite3_busy_timeout(conn.handle(), 0);
    QString mode;
    try {
        mode = firstText(conn.handle(), "PRAGMA journal_mode = WAL").toLower();
    } catch (const EDBEngineError &) {
        // Another program has the file open in rollback mode: this run goes on without.
    }
    sqlite3_busy_timeout(conn.handle(), busyTimeoutMs);
    if (mode == QLatin1String("wal")) {
        m_wal = true;
        m_shared.reset();   // its present users keep it
    }
}

void Database::retire()
{
    if (!m_retired) {
        // In rollback mode a result still reading the old file keeps nothing
        // beside it by name. In WAL mode its -wal and -shm would be taken for
        // the new file's, and SQLite does not take the log back into a file
        // that was moved when its last connection closes: the results let
        // their connections go, and one of them takes the log back now.
        if (m_wal) {
            const auto holders = m_holders;
            m_holders.clear();
            for (const auto &letGo : holders)
                letGo();
            if (!m_idle.empty())
                sqlite3_exec(m_idle.back()->handle(), "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        }
        m_retired = true;
        m_idle.clear();
        m_shared.reset();
    }
    // A log left with frames in it belongs to the old file, still open elsewhere.
    if (m_wal && QFileInfo(m_path + QStringLiteral("-wal")).size() > 0)
        throw EDBEngineError(QStringLiteral("Database file '%1' was replaced by another file while the old one is still "
                                            "open: the old file's '%1-wal' lies beside the new one")
                                 .arg(m_path));
    auto &map = openDatabases();
    for (auto it = map.begin(); it != map.end();)
        if (it.value().lock().get() == this)
            it = map.erase(it);
        else
            ++it;
}

std::shared_ptr<Connection> Database::acquire(const QByteArray &sql, std::function<void()> letGo)
{
    if (!m_wal) {
        // Another program may have switched the file since.
        if (m_shared->journalMode() != QLatin1String("wal"))
            return lease(m_shared, nullptr, std::move(letGo));
        m_wal = true;
        m_wantsWal = false;
        m_shared.reset();   // its present users keep it
    }
    std::unique_ptr<Connection> conn;
    auto pick = m_idle.end();
    if (!sql.isEmpty())
        for (auto it = m_idle.begin(); it != m_idle.end(); ++it)
            if ((*it)->keeps(sql))
                pick = it;
    if (pick == m_idle.end() && !m_idle.empty())
        pick = m_idle.end() - 1;
    if (pick != m_idle.end()) {
        conn = std::move(*pick);
        m_idle.erase(pick);
    } else {
        conn = std::make_unique<Connection>(m_path);
    }
    return lease(nullptr, std::move(conn), std::move(letGo));
}

// A connection as one caller holds it: the shared one, or one of its own
// that goes back to the idle ones when the caller is done.
struct Database::Lease {
    std::weak_ptr<Database> owner;
    quint64 id = 0;
    std::shared_ptr<Connection> shared;
    std::unique_ptr<Connection> own;
    ~Lease()
    {
        auto db = owner.lock();
        if (!db)
            return;
        db->m_holders.remove(id);
        if (own)
            db->idle(std::move(own));
    }
};

std::shared_ptr<Connection> Database::lease(std::shared_ptr<Connection> shared, std::unique_ptr<Connection> own,
                                            std::function<void()> letGo)
{
    auto l = std::make_shared<Lease>();
    l->owner = weak_from_this();
    l->id = ++m_leases;
    if (letGo)
        m_holders.insert(l->id, std::move(letGo));
    Connection *conn = own ? own.get() : shared.get();
    l->shared = std::move(shared);
    l->own = std::move(own);
    return std::shared_ptr<Connection>(l, conn);
}

void Database::idle(std::unique_ptr<Connection> conn)
{
    if (m_retired)
        return;   // it closes
    sqlite3 *h = conn->handle();
    // Nothing of its last user stays: no statement in progress, no open
    // transaction (which would keep a snapshot or the write lock).
    for (sqlite3_stmt *s = sqlite3_next_stmt(h, nullptr); s; s = sqlite3_next_stmt(h, s))
        if (sqlite3_stmt_busy(s))
            sqlite3_reset(s);
    if (!sqlite3_get_autocommit(h))
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    m_idle.push_back(std::move(conn));
    if (m_idle.size() > maxIdle)
        m_idle.erase(m_idle.begin());
}

void Database::checkSchema(Connection &conn)
{
    const long long version = conn.schemaVersion();
    if (version != m_knownSchema) {
        m_tables.clear();
        m_translations.clear();
        m_knownSchema = version;
    }
}

void Database::forgetSchema()
{
    m_tables.clear();
    m_translations.clear();
    m_knownSchema = -1;
}

std::shared_ptr<const Translation> Database::translation(const QString &key) const
{
    return m_translations.value(key);
}

void Database::keepTranslation(const QString &key, std::shared_ptr<const Translation> tr)
{
    if (m_translations.size() >= 256)
        m_translations.clear();
    m_translations.insert(key, std::move(tr));
}

const TableInfo *Database::table(const QString &name, Connection &conn)
{
    sqlite3 *db = conn.handle();
    const QString key = name.toLower();
    auto it = m_tables.constFind(key);
    if (it != m_tables.constEnd())
        return it.value().get();

    // The declared name and whether the table has a rowid.
    Statement master(db, "SELECT name, sql FROM sqlite_schema WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE");
    const QByteArray utf8 = name.toUtf8();
    sqlite3_bind_text(master.get(), 1, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
    const int found = sqlite3_step(master.get());
    if (found == SQLITE_DONE)
        return nullptr;
    if (found != SQLITE_ROW)
        throw EDBEngineError(conn.lastError());
    auto info = std::make_shared<TableInfo>();
    info->name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(master.get(), 0)));
    const QString ddl = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(master.get(), 1)));
    info->hasRowid = !ddl.simplified().contains(QLatin1String("WITHOUT ROWID"), Qt::CaseInsensitive)
        && ddl.trimmed().startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive);

    Statement cols(db, "SELECT name, type FROM pragma_table_info(?1)");
    const QByteArray declared = info->name.toUtf8();
    sqlite3_bind_text(cols.get(), 1, declared.constData(), declared.size(), SQLITE_TRANSIENT);
    int rc;
    while ((rc = sqlite3_step(cols.get())) == SQLITE_ROW) {
        ColumnInfo c;
        c.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(cols.get(), 0)));
        c.declType = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(cols.get(), 1)));
        info->columns.push_back(c);
    }
    if (rc != SQLITE_DONE)
        throw EDBEngineError(conn.lastError());
    m_tables.insert(key, info);
    return info.get();
}

// ---------------------------------------------------------------- watching the file

Connection &Database::watchConnection()
{
    if (!m_watch)
        m_watch = std::make_unique<Connection>(m_path);
    return *m_watch;
}

long long Database::dataVersion()
{
    try {
        Connection &conn = watchConnection();
        if (!m_dataVersion)
            m_dataVersion = Statement(conn.handle(), "PRAGMA data_version");
        const int rc = sqlite3_step(m_dataVersion.get());
        const long long version = rc == SQLITE_ROW ? sqlite3_column_int64(m_dataVersion.get(), 0) : -1;
        sqlite3_reset(m_dataVersion.get());
        return version;
    } catch (const EDBEngineError &) {
        return -1;
    }
}

qint64 Database::walSize() const
{
    struct stat st;
    const QByteArray wal = QFile::encodeName(m_path) + "-wal";
    return ::stat(wal.constData(), &st) == 0 ? qint64(st.st_size) : 0;
}

void Database::checkpointPassive()
{
    try {
        sqlite3_wal_checkpoint_v2(watchConnection().handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    } catch (const EDBEngineError &) {
    }
}

// ---------------------------------------------------------------- Statement

Statement::Statement(sqlite3 *db, const QByteArray &sql)
{
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw EDBEngineError(message);
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement &&other) noexcept : m_stmt(other.m_stmt)
{
    other.m_stmt = nullptr;
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_stmt = other.m_stmt;
        other.m_stmt = nullptr;
    }
    return *this;
}

void Statement::reset()
{
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
}

} // namespace localsql
