/*
 * Creates and fills the loan database through the ibx classes. Every connection uses the three
 * parameters from connectionParams. createBank, addDemo and addContracts each open their own
 * Session, which holds one database and one transaction, runs its statements and commits once at
 * the end. Tables are built from the column lists with tableDdl, and rows go in through
 * parameterised inserts from insertSql, with values bound by position. addContracts instead sends
 * a single INSERT ... SELECT that the server expands into the requested number of rows.
 */
#include "bank.h"

#include "ibx/ibclient.h"
#include "ibx/ibdatabase.h"
#include "ibx/ibquery.h"

#include "Payment.h"

namespace bank {

// The password comes first and the user second, the reverse of the order of the returned strings.
// lc_ctype sets the connection character set to WIN1251, matching the database's default.
QStringList connectionParams(const QString &password, const QString &user)
{
    return {QStringLiteral("user_name=") + user, QStringLiteral("password=") + password,
            QStringLiteral("lc_ctype=WIN1251")};
}

QStringList mainColumns()
{
    // Seventeen columns; demoContracts builds its rows in exactly this order, and addContracts
    // lists the same names in its insert.
    return {"N",   "FAM",     "NAME",  "POB",    "typekr", "STAVKA", "termin",   "kred",     "dataof",
            "PASPORT", "PLASE", "STREET", "BUD", "KV",     "TEL",    "banktype", "sumasplat"};
}

QStringList porColumns()
{
    // Eleven columns; obl, the fifth, is left out of the guarantor insert in addDemo.
    return {"N", "fam", "name", "pob", "obl", "plase", "street", "bud", "kv", "tel", "pasport"};
}

namespace {

// One connection with a read-write transaction, committed by commit().
struct Session {
    TIBDatabase db;
    TIBTransaction tr;
    // The database and the transaction name each other as default; then the connection opens and
    // the transaction starts, so exec can run at once. Nothing is committed until commit().
    Session(const QString &path, const QString &password, const QString &user)
    {
        db.setObjectName(QStringLiteral("BankDatabase"));
        tr.setObjectName(QStringLiteral("BankTransaction"));
        db.SetDatabaseName(path);
        db.Params() = connectionParams(password, user);
        db.SetSQLDialect(3);
        // No login dialog appears; the credentials come only from Params.
        db.SetLoginPrompt(false);
        db.SetDefaultTransaction(&tr);
        tr.SetDefaultDatabase(&db);
        db.Open();
        tr.StartTransaction();
    }
    // Binds values to the statement's parameters by position, as many as both lists have: surplus
    // values are ignored, and parameters beyond the list stay unset. The statement runs through
    // Open and is closed at once without reading rows.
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

// For example, tableDdl("por", {"N", "fam"}) gives "CREATE TABLE por (N VARCHAR(255), fam
// VARCHAR(255))". The table has no key or constraint, so duplicate numbers are accepted.
QString tableDdl(const QString &table, const QStringList &columns)
{
    QStringList defs;
    for (const QString &c : columns)
        defs << c + QStringLiteral(" VARCHAR(255)");
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(table, defs.join(QStringLiteral(", ")));
}

// Each column gets a parameter named after it with a p prefix: insertSql("por", {"N", "fam"})
// gives "INSERT INTO por (N, fam) VALUES (:pN, :pfam)".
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
    // The file is created first, with dialect 3 and character set WIN1251; both tables then go in
    // within one transaction.
    ibx::createDatabase(path, connectionParams(password, user), QStringLiteral("WIN1251"), 3);
    Session s(path, password, user);
    s.exec(tableDdl(QStringLiteral("MAIN"), mainColumns()));
    s.exec(tableDdl(QStringLiteral("por"), porColumns()));
    s.commit();
}

namespace {

// A demo contract: its terms as numbers, written into the texts as a user of
// a decimal-comma locale types them, and the payment that the entry form
// computes for them.
struct DemoContract {
    const char *number, *surname, *name, *patronymic, *loanType;
    long double rate;
    int term;
    long double amount;
    const char *date, *passport, *city, *street, *house, *flat, *phone, *bank;
};

// The long double is narrowed to double and printed with up to 15 significant digits, then the
// point becomes a comma: 9.5 gives "9,5" and 20000 gives "20000".
QString typed(long double value)
{
    return QString::number(double(value), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

// Contract 5 appears twice for the same person with a different term and amount, and some rows
// leave surname, flat or bank empty. MAIN has no key, so all seven rows go in as given.
QList<QStringList> demoContracts()
{
    // Invented people; the banks are the entry form's own.
    static const DemoContract contracts[] = {
        {"1", "Гайовий", "Орест", "Лукич", "Гроші,Гривні", 18, 12, 20000, "01.03.2024", "КВ123456", "Київ",
         "Хрещатик", "22", "5", "0441234567", "Зорник  БАНК"},
        {"2", "Мирошниченко", "Віра", "Андріївна", "Іпотека,Долари", 9.5L, 120, 45000, "15.04.2024", "ЛВ654321",
         "Львів", "Личаківська", "7", "12", "0322345678", "о - з  БАНК"},
        {"3", "Бондарук", "Степан", "Іларіонович", "Машина,Євро", 12, 36, 15000, "20.05.2024", "ТР111222",
         "Тернопіль", "Руська", "3", "", "0352123456", ""},
        {"4", "Кравчишин", "Назар", "Остапович", "Гроші,Гривні", 21.5L, 6, 8000, "02.06.2024", "ВН333444",
         "Вінниця", "Соборна", "41", "8", "0432556677", "Зорник  БАНК"},
        {"5", "Ґудзенко", "Євгенія", "Їжаківна", "Гроші,Гривні", 15, 24, 12000, "10.07.2024", "ЧН555666",
         "Чернігів", "Миру", "14", "2", "0462778899", "о - з  БАНК"},
        {"5", "Ґудзенко", "Євгенія", "Їжаківна", "Гроші,Гривні", 15, 12, 6000, "11.07.2024", "ЧН555666",
         "Чернігів", "Миру", "14", "2", "0462778899", "о - з  БАНК"},
        {"6", "", "Олекса", "Семенович", "Іпотека,Гривні", 11, 60, 300000, "05.08.2024", "ДН777888", "Донецьк",
         "Садова", "100", "44", "0623334455", ""},
    };
    QList<QStringList> rows;
    // Each row follows mainColumns: the rate and amount as typed texts, the term as a whole
    // number, and last the payment that MonthlyPayment computes from the numeric terms.
    for (const DemoContract &c : contracts)
        rows << QStringList{c.number, c.surname, c.name, c.patronymic, c.loanType, typed(c.rate),
                            QString::number(c.term), typed(c.amount), c.date, c.passport, c.city, c.street,
                            c.house, c.flat, c.phone, c.bank,
                            QString::number(MonthlyPayment(c.amount, c.rate, c.term))};
    return rows;
}

int addDemo(const QString &path, const QString &password, const QString &user)
{
    const QList<QStringList> contracts = demoContracts();
    // Guarantors are listed in porColumns order, with the empty fifth value standing for obl.
    // Their N names the contract, so contract 2 has two guarantors.
    const QList<QStringList> guarantors = {
        {"1", "Тищенко", "Лука", "Романович", "", "Київ", "Володимирська", "60", "1", "0449876543"},
        {"2", "Савчук", "Ольга", "Павлівна", "", "Луцьк", "Лесі Українки", "1", "3", "0332112233"},
        {"2", "Остапчук", "Михайло", "Петрович", "", "Гадяч", "Замкова", "9", "", "0535422211"},
        {"4", "Щербина", "Юрій", "Миколайович", "", "Вінниця", "Пирогова", "5", "17", "0432998877"},
    };
    Session s(path, password, user);
    const QString mainInsert = insertSql(QStringLiteral("MAIN"), mainColumns());
    for (const QStringList &row : contracts)
        s.exec(mainInsert, row);
    // The program's guarantor insert: obl stays unset.
    const QStringList porInsertColumns = {"N", "fam", "name", "pob", "pasport", "plase", "street", "bud", "kv", "tel"};
    const QString porInsert = insertSql(QStringLiteral("por"), porInsertColumns);
    // Passports are numbered here: the first guarantor gets МК900100, the next МК900101, and so
    // on.
    int passport = 900100;
    for (QStringList row : guarantors) {
        row.removeAt(4);   // no region
        row.insert(4, QStringLiteral("МК%1").arg(passport++));
        s.exec(porInsert, row);
    }
    s.commit();
    // The number of contract rows, seven, not counting guarantors.
    return int(contracts.size());
}

void addContracts(const QString &path, const QString &password, int count, int first, const QString &user)
{
    // Nothing is opened for a zero or negative count.
    if (count <= 0)
        return;
    Session s(path, password, user);
    // Made by the server in one statement: the numbers come from a cross join of digits.
    int digits = 1;
    // Counts the decimal digits needed to reach count: 250 needs three (0 to 999), and 10 needs
    // one (0 to 9). span is 64-bit, so the loop ends even for counts near the int maximum.
    for (qint64 span = 10; span < count; span *= 10)
        ++digits;
    QStringList joins;
    QStringList terms;
    qint64 weight = 1;
    // For three digits, the joins read "d d0 CROSS JOIN d d1 CROSS JOIN d d2" and the sum "1 *
    // d0.x + 10 * d1.x + 100 * d2.x". The cross join therefore yields every number from 0 to 999
    // exactly once.
    for (int k = 0; k < digits; ++k, weight *= 10) {
        joins << QStringLiteral("d d%1").arg(k);
        terms << QStringLiteral("%1 * d%2.x").arg(weight).arg(k);
    }
    QStringList digitRows;
    // The ten digits, built as a union of one-row selects from RDB$DATABASE, become the CTE d.
    for (int k = 0; k < 10; ++k)
        digitRows << QStringLiteral("SELECT %1 AS x FROM RDB$DATABASE").arg(k);
    // i starts at first, and the WHERE keeps i below first + count, so exactly count rows are
    // made: first 100000 and count 250 give N from 100000 to 100249. All rows share the terms 18,
    // 12 and 10000 and one precomputed payment; names, house, flat, passport and phone vary with
    // i.
    s.exec(QStringLiteral(
               "INSERT INTO MAIN (N, FAM, NAME, POB, typekr, STAVKA, termin, kred, dataof, PASPORT, PLASE,\n"
               "                  STREET, BUD, KV, TEL, banktype, sumasplat)\n"
               "WITH d AS (%1)\n"
               "SELECT i, 'Прізвище' || i, 'Ім''я' || MOD(i, 97), 'Побатькові' || MOD(i, 31), 'Гроші,Гривні',\n"
               "       '18', '12', '10000', '01.01.2025', 'АА' || (100000 + i), 'Київ', 'Хрещатик',\n"
               "       MOD(i, 200), MOD(i, 90), '044' || (1000000 + i), 'Зорник  БАНК', '%6'\n"
               "FROM (SELECT %2 + %3 AS i FROM %4) WHERE i < %5 ORDER BY i")
               .arg(digitRows.join(QStringLiteral(" UNION ALL ")), QString::number(first),
                    terms.join(QStringLiteral(" + ")), joins.join(QStringLiteral(" CROSS JOIN ")),
                    QString::number(qint64(first) + count), QString::number(MonthlyPayment(10000, 18, 12))));
    s.commit();
}

} // namespace bank
