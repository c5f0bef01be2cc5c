#include "schema.h"

#include "app/exceptions.h"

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

void execSql(sqlite3 *db, const QString &sql)
{
    char *err = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_exec(db, utf8.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString message = QString::fromUtf8(err ? err : sqlite3_errmsg(db));
        sqlite3_free(err);
        throw EDatabaseError(message);
    }
}

void createSchema(sqlite3 *db)
{
    execSql(db, QStringLiteral("BEGIN"));
    try {
        for (const QString &s : schemaStatements())
            execSql(db, s);
        execSql(db, QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void createIndexes(sqlite3 *db)
{
    execSql(db, QStringLiteral(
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

sqlite3 *openDatabase(const QString &path, bool create)
{
    sqlite3 *db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        throw EDatabaseError(QStringLiteral("Cannot open '%1': %2").arg(path, message));
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    return db;
}

} // namespace warehouse
