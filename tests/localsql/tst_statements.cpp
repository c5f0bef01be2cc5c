// Every statement of the warehouse windows, built the way the windows build
// them (lines added, conditions appended to the text, parameters bound by
// name), run on a small database: result-column names and rows.
#include "core/formatsettings.h"
#include "localsql/query.h"
#include "warehousefixture.h"

#include <QtTest>
#include <algorithm>
#include <memory>

using Rows = QList<QStringList>;

namespace {

// One step of building a statement:
//   "+text"          SQL().Add(text)
//   "&text"          SQL().SetText(SQL().Text() + text)
//   "=Name=value"    ParamByName(Name)->SetAsString(value)
void build(TQuery &q, const QStringList &steps)
{
    // Closes first, so the text and parameters are rebuilt on a query with no open result. The
    // steps then start from an empty text, even when the same query is built again.
    q.Close();
    q.SQL().Clear();
    // Steps run in list order. The data rows always place each "=" step after the "&" step whose
    // text brings in its parameter.
    for (const QString &s : steps) {
        // Everything after the first character is the step's body; the first character alone picks
        // the kind of step.
        const QString body = s.mid(1);
        switch (s.at(0).toLatin1()) {
        case '+':
            // Adds the body as a new line of the statement, the way the stored statements are
            // written line by line.
            q.SQL().Add(body);
            break;
        case '&':
            // Appends the body to the whole text with no line break, as the windows append
            // conditions. Each condition text therefore starts with a space, e.g. " AND G.TypeName
            // = :ChooseGroup".
            q.SQL().SetText(q.SQL().Text() + body);
            break;
        case '=': {
            // Splits only at the first "=" of the body, so a value may itself hold "=". For
            // example, "ChooseGroup=Бакалія" gives eq 11, name "ChooseGroup" and value "Бакалія".
            // "ChooseGroup=" gives an empty value.
            const int eq = body.indexOf(QLatin1Char('='));
            q.ParamByName(body.left(eq))->SetAsString(body.mid(eq + 1));
            break;
        }
        default:
            // Any other first character marks the current test row as failed.
            QFAIL("bad step");
        }
    }
}

// Reads from the current row to the end, not from the first row, so callers rely on Open or
// Refresh leaving the first row current. Each row keeps only its leading columns, capped at the
// field count. With columns 0, every row is an empty list and only the row count says anything.
Rows readAll(TQuery &q, int columns)
{
    Rows rows;
    while (!q.Eof()) {
        QStringList row;
        for (int c = 0; c < columns && c < q.FieldCount(); ++c)
            row << q.Fields(c)->AsString();
        rows << row;
        q.Next();
    }
    return rows;
}

// Statement texts as the windows hold them.
const QString contragentSelect = QStringLiteral("SELECT Name, ContrType, Organiz, Adress, Phone, Bank, INN, EDRPOU FROM Contragent");
// The base texts hold only the joins; the windows append groupCond, nameCond or date bounds to
// them.
const QString goodsBase = QStringLiteral(
    "SELECT T.ID, G.TypeName, T.Name, T.Unit, T.PricePurch, T.PriceRealiz FROM Goods T, GoodGroups G WHERE T.GroupID = G.ID");
// One row per receipt line whose remaining quantity is above zero, joined to its goods item and
// group, so an item with two such lines would appear twice.
const QString storeBase = QStringLiteral(
    "SELECT  T.ID, G.TypeName, T.Name, (Q.QuantityInc-Q.QuantityRealiz), T.Unit, T.PricePurch, T.PriceRealiz FROM Goods T, "
    "GoodGroups G, IncomeComp Q WHERE T.GroupID = G.ID AND Q.GoodsID = T.ID AND (Q.QuantityInc-Q.QuantityRealiz) > 0");
const QString groupCond = QStringLiteral(" AND G.TypeName = :ChooseGroup");
// lower on both sides makes the match ignore case. The rows below expect this for Cyrillic too,
// e.g. "%ЦУКОР%" finds "Цукор".
const QString nameCond = QStringLiteral(" AND lower(T.Name) LIKE lower(:ChooseName)");
const QString buyBase = QStringLiteral(
    "SELECT I.ID, I.Data, K.Name,G.Name, C.QuantityInc, C.PricePurch, C.QuantityInc*C.PricePurch FROM  Income I, "
    "IncomeComp C, Goods G, Contragent K WHERE I.ID=C.IncomeID AND C.GoodsID=G.ID AND I.ContrID=K.ID");
const QString sellBase = QStringLiteral(
    "SELECT R.ID, R.Data, K.Name,G.Name, C.Quantity, C.PriceRealiz, C.Quantity*C.PriceRealiz FROM  Realiz R, "
    "RealizComp C, Goods G, Contragent K WHERE R.ID=C.RealizID AND C.GoodsID=G.ID AND R.ContrID=K.ID");
const QString contractBase = QStringLiteral(
    "SELECT Contract.NContr, Contragent.Name, Contract.Data1, Contract.Data2, Contract.Info FROM Contragent, Contract "
    "WHERE Contract.ContrID=Contragent.ID");

// Expected field names in result order; the result must match them exactly, case included.
const QStringList contragentNames = {"Name", "ContrType", "Organiz", "Adress", "Phone", "Bank", "INN", "EDRPOU"};
const QStringList goodsNames = {"ID", "TypeName", "Name", "Unit", "PricePurch", "PriceRealiz"};
// A column given by an expression is named from its text, cut to 25 characters: "QuantityInc -
// QuantityRea" is 11 + 3 + 11 = 25 long. The same cut gives "SUM OF  QuantityInc * Pri" below.
const QStringList storeNames = {"ID", "TypeName", "Name", "QuantityInc - QuantityRea", "Unit", "PricePurch", "PriceRealiz"};
// Goods.Name comes after Contragent.Name, so the repeated name gets the suffix "Name_1".
const QStringList buyNames = {"ID", "Data", "Name", "Name_1", "QuantityInc", "PricePurch", "QuantityInc * PricePurch"};
const QStringList sellNames = {"ID", "Data", "Name", "Name_1", "Quantity", "PriceRealiz", "Quantity * PriceRealiz"};
const QStringList contractNames = {"NContr", "Name", "Data1", "Data2", "Info"};

// Expected leading columns of each counterparty as text: only name, type and form are compared,
// three of its eight fields. kSklad has both type and form empty, so no selection returns it.
const QStringList kTov = {"ТОВ \"Дніпро-Постач\"", "Постач", "юр."};
const QStringList kFop = {"ФОП Коваль І. П.", "Постач", "фіз."};
const QStringList kPp = {"ПП \"Зоря\"", "Клієнт", "юр."};
const QStringList kMel = {"Мельник Олена", "Клієнт", "фіз."};
const QStringList kSklad = {"Склад на Подолі", "", ""};

const QStringList gSik = {"101", "Напої", "Сік яблучний", "л", "20,5", "27"};
const QStringList gVoda = {"102", "Напої", "Вода мінеральна", "пляш.", "8", "11,25"};
const QStringList gCukor = {"103", "Бакалія", "Цукор", "кг", "18", "23"};
const QStringList gBor = {"104", "Бакалія", "Борошно пшеничне", "кг", "12,4", "16"};
const QStringList gMylo = {"105", "Побутова хімія", "Мило господарське", "шт.", "9", "13"};

// The last column is quantity times price, e.g. 100 × 20,5 = 2050 and 30 × 12,4 = 372. Receipt 1
// has two lines, so its number and date repeat.
const QStringList bSik = {"1", "01.06.2008", "ТОВ \"Дніпро-Постач\"", "Сік яблучний", "100", "20,5", "2050"};
const QStringList bCukor = {"1", "01.06.2008", "ТОВ \"Дніпро-Постач\"", "Цукор", "50", "18", "900"};
const QStringList bVoda = {"2", "07.06.2008", "ФОП Коваль І. П.", "Вода мінеральна", "200", "8", "1600"};
const QStringList bBor = {"3", "15.07.2008", "ТОВ \"Дніпро-Постач\"", "Борошно пшеничне", "30", "12,4", "372"};

// Sale 2 has two lines; 10 × 11,25 = 112,5 keeps its decimal comma.
const QStringList sCukor = {"1", "05.06.2008", "Мельник Олена", "Цукор", "50", "23", "1150"};
const QStringList sSik = {"2", "10.06.2008", "ПП \"Зоря\"", "Сік яблучний", "40", "27", "1080"};
const QStringList sVoda = {"2", "10.06.2008", "ПП \"Зоря\"", "Вода мінеральна", "10", "11,25", "112,5"};

// Contract dates are in dd.MM.yyyy, the format initTestCase checks. c3 has an empty Info.
const QStringList c1 = {"Д-1/2007", "ТОВ \"Дніпро-Постач\"", "10.01.2007", "09.01.2008", "Поставка напоїв"};
const QStringList c2 = {"Д-2/2008", "ПП \"Зоря\"", "01.03.2008", "31.12.2008", "Реалізація бакалії"};
const QStringList c3 = {"Д-3/2008", "ФОП Коваль І. П.", "07.06.2008", "06.06.2009", ""};

} // namespace

// Runs each built statement against one sample database made once in initTestCase. The statement
// rows only read from it, while emptyTotalsAreNull makes a database of its own.
class TstStatements : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void statements_data();
    void statements();
    void emptyTotalsAreNull_data();
    void emptyTotalsAreNull();

private:
    // Made once and kept for every row of every test slot.
    std::unique_ptr<WarehouseFixture> m_db;
};

void TstStatements::initTestCase()
{
    // Loads the Ukrainian settings first, since every expected text below uses their decimal comma
    // and date format.
    app::FormatSettings::load(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
    // Guards the expected date texts: if the short format were not dd.MM.yyyy, every row with a
    // date would fail for that reason alone.
    QCOMPARE(app::FormatSettings::shortDateFormat(), QStringLiteral("dd.MM.yyyy"));
    m_db = std::make_unique<WarehouseFixture>();
    m_db->fillSample();
}

void TstStatements::statements_data()
{
    QTest::addColumn<QStringList>("steps");
    // Whether the query is opened live; statements() expects CanModify to equal it.
    QTest::addColumn<bool>("live");
    QTest::addColumn<bool>("ordered");   // rows compared in order
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<Rows>("rows");      // leading columns of each row, as text

    // Counterparty window: the stored statement and the nine selections.
    const QString c = contragentSelect;
    // Only the counterparty rows open live. The stored row adds its text as a line, while the
    // selections append to the cleared text with "&", as that window sets it.
    QTest::newRow("contragents stored") << QStringList{"+" + c} << true << false << contragentNames
                                        << Rows{kTov, kFop, kPp, kMel, kSklad};
    // Row names give two choices: type first (0 any, 1 Постач, 2 Клієнт), then form (0 any, 1 юр.,
    // 2 фіз.). So "1,2" selects ФОП Коваль only.
    QTest::newRow("contragents 0,1") << QStringList{"&" + c + " WHERE Organiz=\"юр.\""} << true << false
                                     << contragentNames << Rows{kTov, kPp};
    QTest::newRow("contragents 0,2") << QStringList{"&" + c + " WHERE Organiz=\"фіз.\""} << true << false
                                     << contragentNames << Rows{kFop, kMel};
    QTest::newRow("contragents 1,0") << QStringList{"&" + c + " WHERE ContrType=\"Постач\""} << true << false
                                     << contragentNames << Rows{kTov, kFop};
    QTest::newRow("contragents 1,1") << QStringList{"&" + c + " WHERE ContrType=\"Постач\" AND Organiz=\"юр.\""}
                                     << true << false << contragentNames << Rows{kTov};
    QTest::newRow("contragents 1,2") << QStringList{"&" + c + " WHERE ContrType=\"Постач\" AND Organiz=\"фіз.\""}
                                     << true << false << contragentNames << Rows{kFop};
    QTest::newRow("contragents 2,0") << QStringList{"&" + c + " WHERE ContrType=\"Клієнт\""} << true << false
                                     << contragentNames << Rows{kPp, kMel};
    QTest::newRow("contragents 2,1") << QStringList{"&" + c + " WHERE ContrType=\"Клієнт\" AND Organiz=\"юр.\""}
                                     << true << false << contragentNames << Rows{kPp};
    QTest::newRow("contragents 2,2") << QStringList{"&" + c + " WHERE ContrType=\"Клієнт\" AND Organiz=\"фіз.\""}
                                     << true << false << contragentNames << Rows{kMel};

    // Nomenclature window.
    QTest::newRow("goods stored")
        << QStringList{"+SELECT T.ID, G.TypeName, T.Name, T.Unit, T.PricePurch, T.PriceRealiz ",
                       "+FROM Goods T, GoodGroups G  ", "+WHERE  T.GroupID=G.ID"}
        << false << false << goodsNames << Rows{gSik, gVoda, gCukor, gBor, gMylo};
    QTest::newRow("goods base") << QStringList{"+" + goodsBase} << false << false << goodsNames
                                << Rows{gSik, gVoda, gCukor, gBor, gMylo};
    // The parameter is bound after the condition that names it is appended; "Бакалія" keeps sugar
    // and flour.
    QTest::newRow("goods group") << QStringList{"+" + goodsBase, "&" + groupCond, "=ChooseGroup=Бакалія"} << false
                                 << false << goodsNames << Rows{gCukor, gBor};
    // GoodGroups holds "Напої" twice (see "groups" below), yet each item appears once, since it
    // joins by its own GroupID.
    QTest::newRow("goods group of a name used twice")
        << QStringList{"+" + goodsBase, "&" + groupCond, "=ChooseGroup=Напої"} << false << false << goodsNames
        << Rows{gSik, gVoda};
    // An empty value matches no group name, so the result has no rows.
    QTest::newRow("goods empty group") << QStringList{"+" + goodsBase, "&" + groupCond, "=ChooseGroup="} << false
                                       << false << goodsNames << Rows{};
    QTest::newRow("goods name lower case") << QStringList{"+" + goodsBase, "&" + nameCond, "=ChooseName=%сік%"}
                                           << false << false << goodsNames << Rows{gSik};
    QTest::newRow("goods name Cyrillic capitals")
        << QStringList{"+" + goodsBase, "&" + nameCond, "=ChooseName=%ЦУКОР%"} << false << false << goodsNames
        << Rows{gCukor};
    QTest::newRow("goods name mixed case inside")
        << QStringList{"+" + goodsBase, "&" + nameCond, "=ChooseName=%ПшенИЧ%"} << false << false << goodsNames
        << Rows{gBor};
    // "_" in LIKE stands for one character, so "%м_ло%" matches "Мило" whatever the case.
    QTest::newRow("goods name underscore") << QStringList{"+" + goodsBase, "&" + nameCond, "=ChooseName=%м_ло%"}
                                           << false << false << goodsNames << Rows{gMylo};
    QTest::newRow("goods name empty") << QStringList{"+" + goodsBase, "&" + nameCond, "=ChooseName=%%"} << false
                                      << false << goodsNames << Rows{gSik, gVoda, gCukor, gBor, gMylo};
    // The quote is a bound value and part of the pattern, not of the SQL text; no name holds one,
    // so no rows come back.
    QTest::newRow("goods name quote is text")
        << QStringList{"+" + goodsBase, "&" + nameCond, "=ChooseName=%'%"} << false << false << goodsNames << Rows{};
    QTest::newRow("goods group and name")
        << QStringList{"+" + goodsBase, "&" + groupCond, "=ChooseGroup=Напої", "&" + nameCond, "=ChooseName=%ВОДА%"}
        << false << false << goodsNames << Rows{gVoda};
    // DISTINCT leaves three names, while the plain list below gives four, with "Напої" twice.
    QTest::newRow("goods group list") << QStringList{"+SELECT DISTINCT GoodGroups.TypeName FROM GoodGroups"} << false
                                      << false << QStringList{"TypeName"}
                                      << Rows{{"Напої"}, {"Бакалія"}, {"Побутова хімія"}};
    QTest::newRow("groups") << QStringList{"+SELECT TypeName FROM GoodGroups"} << false << false
                            << QStringList{"TypeName"} << Rows{{"Напої"}, {"Бакалія"}, {"Побутова хімія"}, {"Напої"}};

    // Stock window.
    const QStringList stSik = {"101", "Напої", "Сік яблучний", "60", "л", "20,5", "27"};
    // Stock left is received less sold: 100 − 40 = 60 for the juice and 200 − 10 = 190 for the
    // water. Sugar (50 − 50 = 0) and soap (no receipt) fall out by "> 0".
    const QStringList stVoda = {"102", "Напої", "Вода мінеральна", "190", "пляш.", "8", "11,25"};
    const QStringList stBor = {"104", "Бакалія", "Борошно пшеничне", "30", "кг", "12,4", "16"};
    QTest::newRow("store stored")
        << QStringList{"+SELECT  T.ID, G.TypeName,",
                       "+ T.Name, (Q.QuantityInc-Q.QuantityRealiz), T.Unit, T.PricePurch, T.PriceRealiz ",
                       "+FROM Goods T, GoodGroups G, IncomeComp Q ",
                       "+WHERE T.GroupID = G.ID AND Q.GoodsID = T.ID AND (Q.QuantityInc-Q.QuantityRealiz) > 0"}
        << false << false << storeNames << Rows{stSik, stVoda, stBor};
    QTest::newRow("store base") << QStringList{"+" + storeBase} << false << false << storeNames
                                << Rows{stSik, stVoda, stBor};
    QTest::newRow("store group") << QStringList{"+" + storeBase, "&" + groupCond, "=ChooseGroup=Бакалія"} << false
                                 << false << storeNames << Rows{stBor};
    // "%Я%" in capitals finds only "Сік яблучний", through the lowered match.
    QTest::newRow("store name") << QStringList{"+" + storeBase, "&" + nameCond, "=ChooseName=%Я%"} << false << false
                                << storeNames << Rows{stSik};
    QTest::newRow("store group and name")
        << QStringList{"+" + storeBase, "&" + groupCond, "=ChooseGroup=Напої", "&" + nameCond, "=ChooseName=%%"}
        << false << false << storeNames << Rows{stSik, stVoda};

    // Receipt and sale windows.
    QTest::newRow("buy lines")
        << QStringList{"+SELECT Goods.ID, Goods.Name, Goods.Unit,  ",
                       "+IncomeComp.QuantityInc, IncomeComp.PricePurch, IncomeComp.QuantityInc*IncomeComp.PricePurch",
                       "+FROM Goods, IncomeComp", "+WHERE IncomeComp.GoodsID=Goods.ID"}
        << false << false
        << QStringList{"ID", "Name", "Unit", "QuantityInc", "PricePurch", "QuantityInc * PricePurch"}
        << Rows{{"101", "Сік яблучний", "л", "100", "20,5", "2050"},
                {"103", "Цукор", "кг", "50", "18", "900"},
                {"102", "Вода мінеральна", "пляш.", "200", "8", "1600"},
                {"104", "Борошно пшеничне", "кг", "30", "12,4", "372"}};
    // The total counts the line whose goods item is missing as well.
    QTest::newRow("buy total") << QStringList{"+SELECT SUM(QuantityInc*PricePurch)", "+FROM IncomeComp"} << false
                               << false << QStringList{"SUM OF  QuantityInc * Pri"} << Rows{{"4972"}};
    // Suppliers and clients are chosen by ContrType, so kSklad, with an empty type, is in neither
    // list.
    QTest::newRow("buy suppliers") << QStringList{"&SELECT Name FROM Contragent WHERE ContrType=\"Постач\""} << false
                                   << false << QStringList{"Name"} << Rows{{kTov.at(0)}, {kFop.at(0)}};
    QTest::newRow("sell lines")
        << QStringList{"+SELECT Goods.ID, Goods.Name, Goods.Unit,  ",
                       "+RealizComp.Quantity, RealizComp.PriceRealiz, RealizComp.Quantity*RealizComp.PriceRealiz",
                       "+FROM Goods, RealizComp", "+WHERE RealizComp.GoodsID=Goods.ID"}
        << false << false << QStringList{"ID", "Name", "Unit", "Quantity", "PriceRealiz", "Quantity * PriceRealiz"}
        << Rows{{"101", "Сік яблучний", "л", "40", "27", "1080"},
                {"103", "Цукор", "кг", "50", "23", "1150"},
                {"102", "Вода мінеральна", "пляш.", "10", "11,25", "112,5"}};
    // The joined lines give 1080 + 1150 + 112,5 = 2342,5, but the total over all RealizComp lines
    // is 2343,5. The same holds for receipts: 2050 + 900 + 1600 + 372 = 4922 shown against 4972
    // summed.
    QTest::newRow("sell total") << QStringList{"+SELECT SUM(Quantity*PriceRealiz)", "+FROM RealizComp"} << false
                                << false << QStringList{"SUM OF  Quantity * PriceR"} << Rows{{"2343,5"}};
    QTest::newRow("sell clients") << QStringList{"&SELECT Name FROM Contragent WHERE ContrType=\"Клієнт\""} << false
                                  << false << QStringList{"Name"} << Rows{{kPp.at(0)}, {kMel.at(0)}};

    // Statistics windows.
    const QStringList buyStored = {
        "+SELECT Income.ID, Income.Data, Contragent.Name,Goods.Name, ", "+IncomeComp.QuantityInc,",
        "+IncomeComp.PricePurch, IncomeComp.QuantityInc*IncomeComp.PricePurch",
        "+FROM  Income, IncomeComp, Goods, Contragent", "+WHERE Income.ID=IncomeComp.IncomeID ",
        "+AND IncomeComp.GoodsID=Goods.ID", "+AND Income.ContrID=Contragent.ID"};
    // The stored text names the tables in full and the base text uses aliases; both must give the
    // same names and rows.
    QTest::newRow("statbuy stored") << buyStored << false << false << buyNames << Rows{bSik, bCukor, bVoda, bBor};
    QTest::newRow("statbuy base") << QStringList{"+" + buyBase} << false << false << buyNames
                                  << Rows{bSik, bCukor, bVoda, bBor};
    // Date bounds are appended as dd.MM.yyyy text and both ends are inclusive. ">= 07.06.2008"
    // keeps the receipt of that day and the one of 15.07.2008, and drops 01.06.2008.
    QTest::newRow("statbuy from") << QStringList{"+" + buyBase, "& AND I.Data>=\"07.06.2008\""} << false << false
                                  << buyNames << Rows{bVoda, bBor};
    QTest::newRow("statbuy to") << QStringList{"+" + buyBase, "& AND I.Data<=\"07.06.2008\""} << false << false
                                << buyNames << Rows{bSik, bCukor, bVoda};
    QTest::newRow("statbuy one day")
        << QStringList{"+" + buyBase, "& AND I.Data>=\"07.06.2008\"", "& AND I.Data<=\"07.06.2008\""} << false << false
        << buyNames << Rows{bVoda};
    // A from date after the to date leaves no rows rather than failing.
    QTest::newRow("statbuy reversed")
        << QStringList{"+" + buyBase, "& AND I.Data>=\"15.07.2008\"", "& AND I.Data<=\"01.06.2008\""} << false << false
        << buyNames << Rows{};

    const QStringList sellStored = {
        "+SELECT Realiz.ID, Realiz.Data, Contragent.Name, Goods.Name, ", "+RealizComp.Quantity,",
        "+RealizComp.PriceRealiz, RealizComp.Quantity*RealizComp.PriceRealiz",
        "+FROM  Realiz, RealizComp, Goods, Contragent", "+WHERE Realiz.ID=RealizComp.RealizID ",
        "+AND RealizComp.GoodsID=Goods.ID", "+AND Realiz.ContrID=Contragent.ID", "+ORDER BY Realiz.ID"};
    // Only the stored sale statement has ORDER BY, so only this row is compared in order.
    QTest::newRow("statsell stored") << sellStored << false << true << sellNames << Rows{sCukor, sSik, sVoda};
    QTest::newRow("statsell base") << QStringList{"+" + sellBase} << false << false << sellNames
                                   << Rows{sCukor, sSik, sVoda};
    QTest::newRow("statsell from") << QStringList{"+" + sellBase, "& AND R.Data>=\"06.06.2008\""} << false << false
                                   << sellNames << Rows{sSik, sVoda};
    QTest::newRow("statsell to") << QStringList{"+" + sellBase, "& AND R.Data<=\"05.06.2008\""} << false << false
                                 << sellNames << Rows{sCukor};
    QTest::newRow("statsell both")
        << QStringList{"+" + sellBase, "& AND R.Data>=\"05.06.2008\"", "& AND R.Data<=\"10.06.2008\""} << false
        << false << sellNames << Rows{sCukor, sSik, sVoda};

    // Contracts window.
    QTest::newRow("contracts stored")
        << QStringList{"+SELECT Contract.NContr, Contragent.Name, Contract.Data1, Contract.Data2, Contract.Info",
                       "+FROM Contragent, Contract", "+WHERE Contract.ContrID=Contragent.ID"}
        << false << false << contractNames << Rows{c1, c2, c3};
    QTest::newRow("contracts base") << QStringList{"&" + contractBase} << false << false << contractNames
                                    << Rows{c1, c2, c3};
    QTest::newRow("contracts from1") << QStringList{"&" + contractBase, "& AND Contract.Data1>=\"01.01.2008\""}
                                     << false << false << contractNames << Rows{c2, c3};
    // Expected rows follow calendar order, not text order: 10.01.2007 counts as before 07.06.2008,
    // though as text "1" sorts after "0". c3, dated 07.06.2008, is kept by "<=".
    QTest::newRow("contracts to1 inclusive") << QStringList{"&" + contractBase, "& AND Contract.Data1<=\"07.06.2008\""}
                                             << false << false << contractNames << Rows{c1, c2, c3};
    QTest::newRow("contracts from2") << QStringList{"&" + contractBase, "& AND Contract.Data2>=\"01.01.2009\""}
                                     << false << false << contractNames << Rows{c3};
    QTest::newRow("contracts to2") << QStringList{"&" + contractBase, "& AND Contract.Data2<=\"31.12.2008\""} << false
                                   << false << contractNames << Rows{c1, c2};
    QTest::newRow("contracts from1 to2")
        << QStringList{"&" + contractBase, "& AND Contract.Data1>=\"01.01.2008\"", "& AND Contract.Data2<=\"31.12.2008\""}
        << false << false << contractNames << Rows{c2};
    // With all four bounds, c1 stays because its Data2 of 09.01.2008 sits on the lower bound. c3
    // drops because it starts 07.06.2008, after 01.03.2008.
    QTest::newRow("contracts all four")
        << QStringList{"&" + contractBase, "& AND Contract.Data1>=\"01.01.2007\"", "& AND Contract.Data1<=\"01.03.2008\"",
                       "& AND Contract.Data2>=\"09.01.2008\"", "& AND Contract.Data2<=\"31.12.2008\""}
        << false << false << contractNames << Rows{c1, c2};
}

// Builds the statement as a window would and opens it. It then checks the names and whether the
// query can modify, and compares the leading columns of all rows. Last, it refreshes and counts
// the rows again.
void TstStatements::statements()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, live);
    QFETCH(bool, ordered);
    QFETCH(QStringList, names);
    QFETCH(Rows, rows);

    // A fresh query for each row, named and given the database name as the windows set them.
    // RequestLive is set before build and Open.
    TQuery q;
    q.setObjectName(QStringLiteral("Query1"));
    q.SetDatabaseName(QStringLiteral("zapasy"));
    q.SetRequestLive(live);
    build(q, steps);
    q.Open();
    QCOMPARE(q.FieldNames(), names);
    QCOMPARE(q.CanModify(), live);
    // The width comes from the first expected row, so only that many leading columns are compared;
    // with no expected rows it is 0.
    const int width = rows.isEmpty() ? 0 : int(rows.first().size());
    Rows got = readAll(q, width);
    // Without ORDER BY the engine fixes no row order, so both lists are sorted, comparing texts
    // column by column, before the comparison.
    if (!ordered) {
        std::sort(got.begin(), got.end());
        std::sort(rows.begin(), rows.end());
    }
    QCOMPARE(got, rows);

    // Refresh reads the same rows again, the first one current.
    q.Refresh();
    // After Refresh the first row is current: RecNo 0, or -1 when the result has no rows. readAll
    // then reads from there to the end, so only the row count is checked again.
    QCOMPARE(q.RecNo(), rows.isEmpty() ? -1 : 0);
    QCOMPARE(readAll(q, width).size(), rows.size());
}

void TstStatements::emptyTotalsAreNull_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("receipts") << "IncomeComp" << QStringList{"SELECT SUM(QuantityInc*PricePurch)", "FROM IncomeComp"};
    QTest::newRow("sales") << "RealizComp" << QStringList{"SELECT SUM(Quantity*PriceRealiz)", "FROM RealizComp"};
}

// SUM over no lines gives one row holding NULL, not zero rows and not 0, and its text is empty.
void TstStatements::emptyTotalsAreNull()
{
    QFETCH(QString, table);
    QFETCH(QStringList, lines);
    // Lives to the end of the test row, so its database stays in place while the query runs and is
    // checked.
    WarehouseFixture empty;   // a database of its own, with no lines
    TQuery q;
    q.setObjectName(QStringLiteral("Query3"));
    q.SetDatabaseName(QStringLiteral("zapasy"));
    for (const QString &l : lines)
        q.SQL().Add(l);
    q.Open();
    // One field and one row: an aggregate without GROUP BY returns a row even from an empty table.
    QCOMPARE(q.FieldCount(), 1);
    QVERIFY(!q.Eof());
    QVERIFY(q.Fields(0)->IsNull());
    QCOMPARE(q.Fields(0)->AsString(), QString());
    q.Close();
    // Confirms afterwards that this fixture's table really has no lines, so the NULL comes from an
    // empty table.
    QCOMPARE(empty.scalar("SELECT count(*) FROM " + table).toString(), QStringLiteral("0"));
}

// Builds a main that runs the test slots under a QCoreApplication, with no GUI application.
QTEST_GUILESS_MAIN(TstStatements)
#include "tst_statements.moc"
