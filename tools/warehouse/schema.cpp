/*
 * Builds warehouse SQLite files. schemaStatements holds the eight CREATE TABLE statements.
 * SqliteFile owns an open connection and runs SQL without parameters, throwing EDatabaseError on
 * failure. Transaction issues BEGIN and COMMIT and rolls back from its destructor when not
 * committed. createSchema runs every table statement inside one Transaction, so a failure leaves
 * none of the tables; createIndexes then adds the link indexes and runs ANALYZE outside any
 * transaction. A Transaction keeps a reference to its SqliteFile, so the file must outlive it.
 */
#include "schema.h"

#include "core/exceptions.h"

#include <sqlite3.h>

namespace warehouse {

QStringList schemaStatements()
{
    return {
        QStringLiteral("CREATE TABLE GoodGroups (ID INTEGER PRIMARY KEY, TypeName VARCHAR(40))"),
        QStringLiteral("CREATE TABLE Goods (ID INTEGER PRIMARY KEY, GroupID INTEGER, Name VARCHAR(60), "
                       "Unit VARCHAR(10), PricePurch NUMERIC(12,2), PriceRealiz NUMERIC(12,2))"),
        QStringLiteral("CREATE TABLE Contragent (ID INTEGER PRIMARY KEY, Name VARCHAR(60), ContrType VARCHAR(6), "
                       "Organiz VARCHAR(4), Adress VARCHAR(80), Phone VARCHAR(30), Bank VARCHAR(80), "
                       "INN VARCHAR(12), EDRPOU VARCHAR(10))"),
        QStringLiteral("CREATE TABLE Income (ID INTEGER PRIMARY KEY, Data DATE, ContrID INTEGER)"),
        QStringLiteral("CREATE TABLE IncomeComp (IncomeID INTEGER, GoodsID INTEGER, QuantityInc NUMERIC(12,3), "
                       "PricePurch NUMERIC(12,2), QuantityRealiz NUMERIC(12,3))"),
        QStringLiteral("CREATE TABLE Realiz (ID INTEGER PRIMARY KEY, Data DATE, ContrID INTEGER)"),
        QStringLiteral("CREATE TABLE RealizComp (RealizID INTEGER, GoodsID INTEGER, Quantity NUMERIC(12,3), "
                       "PriceRealiz NUMERIC(12,2))"),
        QStringLiteral("CREATE TABLE Contract (NContr VARCHAR(20), ContrID INTEGER, Data1 DATE, Data2 DATE, "
                       "Info VARCHAR(120))"),
    };
}

SqliteFile::SqliteFile(const QString &path, bool create)
{
    // Without create, a missing file is an error rather than a new empty database.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails; its message is used when
        // present, else the text for the return code, and the handle is closed before throwing.
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(m_db);
        throw EDatabaseError(QStringLiteral("Cannot open '%1': %2").arg(path, message));
    }
    // Double-quoted text in both data and schema statements is read only as an identifier, never
    // as a string literal.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
}

SqliteFile::~SqliteFile()
{
    sqlite3_close(m_db);
}

void SqliteFile::exec(const QString &sql) const
{
    char *err = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // sqlite3_exec runs the statements of the string in order and stops at the first error, so
    // earlier statements in the same string stay applied.
    if (sqlite3_exec(m_db, utf8.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString message = QString::fromUtf8(err ? err : sqlite3_errmsg(m_db));
        // The message is copied into a QString before the SQLite-allocated text is freed.
        sqlite3_free(err);
        throw EDatabaseError(message);
    }
}

Transaction::Transaction(const SqliteFile &db) : m_db(db)
{
    m_db.exec(QStringLiteral("BEGIN"));
}

Transaction::~Transaction()
{
    // Only reached without commit when an error is on its way already: the
    // rollback's own result adds nothing to it.
    if (m_open)
        sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit()
{
    m_db.exec(QStringLiteral("COMMIT"));
    // m_open is cleared only after COMMIT succeeds; when COMMIT throws, the destructor still rolls
    // back.
    m_open = false;
}

void createSchema(const SqliteFile &db)
{
    Transaction t(db);
    for (const QString &s : schemaStatements())
        db.exec(s);
    t.commit();
}

void createIndexes(const SqliteFile &db)
{
    // IF NOT EXISTS makes a repeated call add nothing; ANALYZE comes last so the planner
    // statistics include the new indexes and the data already loaded.
    db.exec(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS GoodsGroup ON Goods (GroupID);"
        "CREATE INDEX IF NOT EXISTS IncomeContr ON Income (ContrID);"
        "CREATE INDEX IF NOT EXISTS IncomeCompIncome ON IncomeComp (IncomeID);"
        "CREATE INDEX IF NOT EXISTS IncomeCompGoods ON IncomeComp (GoodsID);"
        "CREATE INDEX IF NOT EXISTS RealizContr ON Realiz (ContrID);"
        "CREATE INDEX IF NOT EXISTS RealizCompRealiz ON RealizComp (RealizID);"
        "CREATE INDEX IF NOT EXISTS RealizCompGoods ON RealizComp (GoodsID);"
        "CREATE INDEX IF NOT EXISTS ContractContr ON Contract (ContrID);"
        "ANALYZE;"));
}

} // namespace warehouse
