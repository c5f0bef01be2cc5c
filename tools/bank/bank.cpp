#include "bank.h"

#include "ibx/ibclient.h"
#include "ibx/ibdatabase.h"
#include "ibx/ibquery.h"

namespace bank {

QStringList connectionParams(const QString &password, const QString &user)
{
    return {QStringLiteral("user_name=") + user, QStringLiteral("password=") + password,
            QStringLiteral("lc_ctype=WIN1251")};
}

QStringList mainColumns()
{
    return {"N",   "FAM",     "NAME",  "POB",    "typekr", "STAVKA", "termin",   "kred",     "dataof",
            "PASPORT", "PLASE", "STREET", "BUD", "KV",     "TEL",    "banktype", "sumasplat"};
}

QStringList porColumns()
{
    return {"N", "fam", "name", "pob", "obl", "plase", "street", "bud", "kv", "tel", "pasport"};
}

namespace {

// One connection with a read-write transaction, committed by commit().
struct Session {
    TIBDatabase db;
    TIBTransaction tr;
    Session(const QString &path, const QString &password, const QString &user)
    {
        db.setObjectName(QStringLiteral("BankDatabase"));
        tr.setObjectName(QStringLiteral("BankTransaction"));
        db.SetDatabaseName(path);
        db.Params() = connectionParams(password, user);
        db.SetSQLDialect(3);
        db.SetLoginPrompt(false);
        db.SetDefaultTransaction(&tr);
        tr.SetDefaultDatabase(&db);
        db.Open();
        tr.StartTransaction();
    }
    void exec(const QString &sql, const QStringList &values = {})
    {
        TIBQuery q;
        q.setObjectName(QStringLiteral("BankQuery"));
        q.SetDatabase(&db);
        q.SetTransaction(&tr);
        q.SQL().SetText(sql);
        for (int i = 0; i < values.size() && i < q.Params().Count(); ++i)
            q.Params().Items(i)->SetAsString(values.at(i));
        q.Open();
        q.Close();
    }
    void commit() { tr.Commit(); }
};

QString tableDdl(const QString &table, const QStringList &columns)
{
    QStringList defs;
    for (const QString &c : columns)
        defs << c + QStringLiteral(" VARCHAR(255)");
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(table, defs.join(QStringLiteral(", ")));
}

QString insertSql(const QString &table, const QStringList &columns)
{
    QStringList names;
    for (const QString &c : columns)
        names << QLatin1Char(':') + QStringLiteral("p") + c;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")));
}

} // namespace

void createBank(const QString &path, const QString &password, const QString &user)
{
    ibx::createDatabase(path, connectionParams(password, user), QStringLiteral("WIN1251"), 3);
    Session s(path, password, user);
    s.exec(tableDdl(QStringLiteral("MAIN"), mainColumns()));
    s.exec(tableDdl(QStringLiteral("por"), porColumns()));
    s.commit();
}

int addDemo(const QString &path, const QString &password, const QString &user)
{
    const QList<QStringList> contracts = {
        {"1", "Шевченко", "Тарас", "Григорович", "Споживчий,UAH", "18", "12", "20000", "01.03.2024", "КВ123456",
         "Київ", "Хрещатик", "22", "5", "0441234567", "ПриватБанк", "1834"},
        {"2", "Українка", "Леся", "Петрівна", "Іпотечний,USD", "9,5", "120", "45000", "15.04.2024", "ЛВ654321",
         "Львів", "Личаківська", "7", "12", "0322345678", "Ощадбанк", "582"},
        {"3", "Франко", "Іван", "Якович", "Автокредит,EUR", "12", "36", "15000", "20.05.2024", "ТР111222",
         "Тернопіль", "Руська", "3", "", "0352123456", "", "498"},
        {"4", "Коцюбинський", "Михайло", "Михайлович", "Споживчий,UAH", "21,5", "6", "8000", "02.06.2024",
         "ВН333444", "Вінниця", "Соборна", "41", "8", "0432556677", "ПриватБанк", "1412"},
        {"5", "Ґалаґан", "Євгенія", "Їжакова", "Споживчий,UAH", "15", "24", "12000", "10.07.2024", "ЧН555666",
         "Чернігів", "Миру", "14", "2", "0462778899", "Ощадбанк", "582"},
        {"5", "Ґалаґан", "Євгенія", "Їжакова", "Споживчий,UAH", "15", "12", "6000", "11.07.2024", "ЧН555666",
         "Чернігів", "Миру", "14", "2", "0462778899", "Ощадбанк", "542"},
        {"6", "", "Олекса", "Тихий", "Іпотечний,UAH", "11", "60", "300000", "05.08.2024", "ДН777888", "Донецьк",
         "Артема", "100", "44", "0623334455", "", "6523"},
    };
    const QList<QStringList> guarantors = {
        {"1", "Костомаров", "Микола", "Іванович", "", "Київ", "Володимирська", "60", "1", "0449876543"},
        {"2", "Косач", "Ольга", "Петрівна", "", "Луцьк", "Лесі Українки", "1", "3", "0332112233"},
        {"2", "Драгоманов", "Михайло", "Петрович", "", "Гадяч", "Замкова", "9", "", "0535422211"},
        {"4", "Щербак", "Юрій", "Миколайович", "", "Вінниця", "Пирогова", "5", "17", "0432998877"},
    };
    Session s(path, password, user);
    const QString mainInsert = insertSql(QStringLiteral("MAIN"), mainColumns());
    for (const QStringList &row : contracts)
        s.exec(mainInsert, row);
    // The program's guarantor insert: obl stays unset.
    const QStringList porInsertColumns = {"N", "fam", "name", "pob", "pasport", "plase", "street", "bud", "kv", "tel"};
    const QString porInsert = insertSql(QStringLiteral("por"), porInsertColumns);
    int passport = 900100;
    for (QStringList row : guarantors) {
        row.removeAt(4);   // no region
        row.insert(4, QStringLiteral("МК%1").arg(passport++));
        s.exec(porInsert, row);
    }
    s.commit();
    return int(contracts.size());
}

void addContracts(const QString &path, const QString &password, int count, int first, const QString &user)
{
    if (count <= 0)
        return;
    Session s(path, password, user);
    // Made by the server in one statement: the numbers come from a cross join of digits.
    int digits = 1;
    for (qint64 span = 10; span < count; span *= 10)
        ++digits;
    QStringList joins;
    QStringList terms;
    qint64 weight = 1;
    for (int k = 0; k < digits; ++k, weight *= 10) {
        joins << QStringLiteral("d d%1").arg(k);
        terms << QStringLiteral("%1 * d%2.x").arg(weight).arg(k);
    }
    QStringList digitRows;
    for (int k = 0; k < 10; ++k)
        digitRows << QStringLiteral("SELECT %1 AS x FROM RDB$DATABASE").arg(k);
    s.exec(QStringLiteral(
               "INSERT INTO MAIN (N, FAM, NAME, POB, typekr, STAVKA, termin, kred, dataof, PASPORT, PLASE,\n"
               "                  STREET, BUD, KV, TEL, banktype, sumasplat)\n"
               "WITH d AS (%1)\n"
               "SELECT i, 'Прізвище' || i, 'Ім''я' || MOD(i, 97), 'Побатькові' || MOD(i, 31), 'Споживчий,UAH',\n"
               "       '18', '12', '10000', '01.01.2025', 'АА' || (100000 + i), 'Київ', 'Хрещатик',\n"
               "       MOD(i, 200), MOD(i, 90), '044' || (1000000 + i), 'ПриватБанк', '917'\n"
               "FROM (SELECT %2 + %3 AS i FROM %4) WHERE i < %5 ORDER BY i")
               .arg(digitRows.join(QStringLiteral(" UNION ALL ")), QString::number(first),
                    terms.join(QStringLiteral(" + ")), joins.join(QStringLiteral(" CROSS JOIN ")),
                    QString::number(qint64(first) + count)));
    s.commit();
}

} // namespace bank
