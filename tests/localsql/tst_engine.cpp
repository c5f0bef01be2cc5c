// The query dataset on an alias: parameters, date texts under two locales,
// case folding, lazy reading, live results and the engine's errors.
#include "core/formatsettings.h"
#include "localsql/aliases.h"
#include "localsql/query.h"
#include "otherprogram.h"
#include "warehousefixture.h"

#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>

namespace {

// Builds a query bound to the alias "zapasy" and named, so that every engine message starts with
// that name, as in "Query1: ...". An empty text leaves the SQL list empty for the caller to fill
// with SetText. The caller owns the query, and it is destroyed when the test's variable goes out
// of scope.
std::unique_ptr<TQuery> query(const QString &sql, const QString &name = QStringLiteral("Query1"))
{
    auto q = std::make_unique<TQuery>();
    q->setObjectName(name);
    q->SetDatabaseName(QStringLiteral("zapasy"));
    if (!sql.isEmpty())
        q->SQL().Add(sql);
    return q;
}

// Walks the result from First to Eof and collects one field as text. A lazily read result is
// therefore read to its end, and the cursor is left at Eof. Callers that need a row afterwards
// call First again.
QStringList column(TQuery &q, const QString &field)
{
    QStringList out;
    for (q.First(); !q.Eof(); q.Next())
        out << q.FieldByName(field)->AsString();
    return out;
}

// The eight visible columns of the live tests. FieldCount is expected to be 8, so the table's key
// is not among the fields the query shows.
const QString kContragents = QStringLiteral("SELECT Name, ContrType, Organiz, Adress, Phone, Bank, INN, EDRPOU FROM Contragent");

} // namespace

// Each test runs on a freshly filled warehouse fixture, made in init and dropped in cleanup. Rows
// that one test inserts or alters never reach the next test.
class TstEngine : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void paramsFollowTheText();
    void paramInsideLiteralIsText();

    void dateTexts_data();
    void dateTexts();

    void lowerFoldsCyrillic_data();
    void lowerFoldsCyrillic();

    void likeIsCaseSensitive_data();
    void likeIsCaseSensitive();
    void resultNames_data();
    void resultNames();
    void readsOnlyWhatIsAsked();
    void doubleQuotesAreNeverIdentifiers();
    void schemaChangesAreSeen();

    void liveEditInsertDelete();
    void refusedPostStaysInEditing();
    void writesAreCommittedWhileOthersRead();
    void onlyOneTableSelectsAreLive_data();
    void onlyOneTableSelectsAreLive();

    void errors_data();
    void errors();
    void missingFileIsNotCreated();
    void aliasFileThatIsNoRegularFile_data();
    void aliasFileThatIsNoRegularFile();
    void schemaReadFailureGivesTheEnginesMessage();
    void widthCutCountsCharacters_data();
    void widthCutCountsCharacters();
    void aliasFileLookup();
    void nonWarehouseFileStaysAsItWas_data();
    void nonWarehouseFileStaysAsItWas();
    void replacedFile_data();
    void replacedFile();

private:
    // Recreated before every test and reset after it. Tests reach the database directly through it
    // to check what a query wrote.
    std::unique_ptr<WarehouseFixture> m_db;
};

void TstEngine::init()
{
    // dateTexts switches the format settings to other locales. Loading the Ukrainian format at
    // every init puts the later tests back on the dd.MM.yyyy short-date form.
    app::FormatSettings::load(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
    m_db = std::make_unique<WarehouseFixture>();
    m_db->fillSample();
}

void TstEngine::cleanup()
{
    // Queries are locals of the test functions and are gone by now, so the fixture is dropped
    // after everything that used it.
    m_db.reset();
}

void TstEngine::paramsFollowTheText()
{
    // The parameter list is rebuilt from the text each time the text changes. A value set for a
    // name that stays in the text keeps that value.
    auto q = query(QStringLiteral("SELECT T.ID, G.TypeName, T.Name FROM Goods T, GoodGroups G WHERE T.GroupID = G.ID"));
    QCOMPARE(q->Params().Count(), 0);
    // Each appended condition lands on a line of its own. The expected line count goes 1 → 2 here
    // and 2 → 3 below.
    q->SQL().SetText(q->SQL().Text() + " AND G.TypeName = :ChooseGroup");
    QCOMPARE(q->SQL().Count(), 2);
    QCOMPARE(q->Params().Count(), 1);
    q->ParamByName("ChooseGroup")->SetAsString(QStringLiteral("Напої"));
    q->SQL().SetText(q->SQL().Text() + " AND lower(T.Name) LIKE lower(:ChooseName)");
    QCOMPARE(q->SQL().Count(), 3);
    QCOMPARE(q->Params().Count(), 2);
    QCOMPARE(q->ParamByName("ChooseGroup")->AsString(), QStringLiteral("Напої"));
    // A newly added name starts as null, while ChooseGroup keeps the value set before the rebuild.
    QVERIFY(q->ParamByName("ChooseName")->IsNull());
    q->ParamByName("ChooseName")->SetAsString(QStringLiteral("%ВОД%"));
    q->Open();
    // Of the sample goods, only ID 102 is in that group and has the pattern in its lowered name.
    QCOMPARE(column(*q, "ID"), QStringList{"102"});

    // Changing the text closes the query; a rebuilt list drops names no longer used.
    q->SQL().Clear();
    // Changing the text closes an open query.
    QVERIFY(!q->Active());
    QCOMPARE(q->Params().Count(), 0);
    // Asking for a name that is not in the list throws EDatabaseError, not a null parameter. The
    // message starts with the query's object name.
    try {
        q->ParamByName("ChooseGroup");
        QFAIL("no exception");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.message(), QStringLiteral("Query1: Parameter 'ChooseGroup' not found"));
    }
    // A fresh run starts without the old values.
    q->SQL().Add("SELECT Name FROM Goods WHERE Name = :ChooseGroup");
    // The same name comes back null: a rebuilt list keeps nothing for names it had dropped.
    QVERIFY(q->ParamByName("ChooseGroup")->IsNull());
    q->Open();
    // A null parameter compared with = matches no row, so the result is empty at once.
    QVERIFY(q->Eof());
}

void TstEngine::paramInsideLiteralIsText()
{
    // The stored group name is the very text of the marker. It shows that the marker inside the
    // double-quoted constant is read as text.
    m_db->exec("INSERT INTO GoodGroups (ID, TypeName) VALUES (7, ':ChooseGroup')");
    auto q = query(QStringLiteral("SELECT TypeName FROM GoodGroups WHERE TypeName = \":ChooseGroup\""));
    // Inside a double-quoted constant the colon does not start a parameter, so the list stays
    // empty.
    QCOMPARE(q->Params().Count(), 0);
    q->Open();
    QCOMPARE(column(*q, "TypeName"), QStringList{":ChooseGroup"});
}

void TstEngine::dateTexts_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    // Rows with -1 expect Open to throw. For the others, the sample's Income dates give 2 rows
    // from 7 June 2008 and 4 rows from 1 January 2008.
    QTest::addColumn<int>("rows");   // -1: the engine refuses the text
    const QLocale uk(QLocale::Ukrainian, QLocale::Ukraine);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("uk day") << uk << "07.06.2008" << 2;
    QTest::newRow("uk first of year") << uk << "01.01.2008" << 4;
    // Under the Ukrainian format only day.month.year is read. US, ISO, empty and word texts are
    // refused, and so is a day that does not exist, such as 31 June.
    QTest::newRow("uk US text") << uk << "6/7/2008" << -1;
    QTest::newRow("uk no such day") << uk << "31.06.2008" << -1;
    QTest::newRow("uk ISO text") << uk << "2008-06-07" << -1;
    QTest::newRow("uk empty") << uk << "" << -1;
    QTest::newRow("uk words") << uk << "вчора" << -1;
    // The US format reads month first, so 6/7/2008 is the same day as the Ukrainian 07.06.2008 and
    // gives the same 2 rows. Zero padding is accepted, and month 13 is refused.
    QTest::newRow("us day") << us << "6/7/2008" << 2;
    QTest::newRow("us padded") << us << "06/07/2008" << 2;
    QTest::newRow("us Ukrainian text") << us << "07.06.2008" << -1;
    QTest::newRow("us month 13") << us << "13/1/2008" << -1;
}

void TstEngine::dateTexts()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(int, rows);
    // The engine reads date constants with whatever short-date format is loaded when the query
    // opens.
    app::FormatSettings::load(locale);
    auto q = query(QStringLiteral("SELECT I.ID, I.Data, K.Name,G.Name, C.QuantityInc, C.PricePurch, "
                                  "C.QuantityInc*C.PricePurch FROM  Income I, IncomeComp C, Goods G, Contragent K "
                                  "WHERE I.ID=C.IncomeID AND C.GoodsID=G.ID AND I.ContrID=K.ID"),
                   QStringLiteral("Query1"));
    // The date goes in as a double-quoted constant, which the engine reads as text and then as a
    // date.
    q->SQL().SetText(q->SQL().Text() + " AND I.Data>=\"" + text + "\"");
    if (rows < 0) {
        try {
            q->Open();
            QFAIL("no exception");
        } catch (const EDBEngineError &e) {
            // The message quotes the text and the format string. The expectation is built from the
            // same FormatSettings, so it follows the loaded locale.
            QCOMPARE(e.message(), QStringLiteral("Query1: Invalid date: \"%1\" does not read as a date in the format %2")
                                      .arg(text, app::FormatSettings::shortDateFormat()));
        }
        // A refused Open leaves the query closed.
        QVERIFY(!q->Active());
        return;
    }
    q->Open();
    QCOMPARE(column(*q, "ID").size(), rows);
    // Dates come back in the locale's short-date format.
    q->First();
    const QString shown = q->FieldByName("Data")->AsString();
    QVERIFY2(app::FormatSettings::strToDate(shown).isValid(), qPrintable(shown));
}

void TstEngine::lowerFoldsCyrillic_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("ids");
    // The patterns are in capitals, and the query lowers both sides, so a match needs folding of
    // Cyrillic, Ukrainian-specific and Latin letters alike.
    QTest::newRow("capitals") << "%БОРОШНО%" << QStringList{"104"};
    QTest::newRow("Ukrainian letters") << "%ЇЖАЧОК%" << QStringList{"107"};
    QTest::newRow("apostrophe and Є") << "%М'ЯТНИЙ ЄГЕР%" << QStringList{"108"};
    QTest::newRow("Latin") << "%cola%" << QStringList{"109"};
    // "_" stands for exactly one character, so "_ік%" only matches names whose second and third
    // letters are "ік". That is ID 101.
    QTest::newRow("underscore is one letter") << "_ік%" << QStringList{"101"};
    // Without a wildcard the lowered name must equal "сік" as a whole, and no sample name does.
    QTest::newRow("no case-blind match without %") << "сік" << QStringList{};
}

void TstEngine::lowerFoldsCyrillic()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, ids);
    // Adds goods 107–109 with Ukrainian letters, an apostrophe (written '' inside the
    // single-quoted literal) and mixed-case Latin, to give the patterns above something to fold.
    m_db->exec("INSERT INTO Goods (ID, GroupID, Name, Unit, PricePurch, PriceRealiz) VALUES"
               " (107, 2, 'Печиво \"Їжачок\"', 'кг', 30, 40), (108, 1, 'Чай М''ятний Єгер', 'уп.', 15, 21),"
               " (109, 1, 'Coca-COLA', 'пляш.', 14, 18)");
    auto q = query(QStringLiteral("SELECT T.ID, G.TypeName, T.Name FROM Goods T, GoodGroups G WHERE T.GroupID = G.ID"));
    q->SQL().SetText(q->SQL().Text() + " AND lower(T.Name) LIKE lower(:ChooseName)");
    q->ParamByName("ChooseName")->SetAsString(pattern);
    q->Open();
    QCOMPARE(column(*q, "ID"), ids);

    // lower() in a select list gives the folded text.
    auto l = query(QStringLiteral("SELECT lower(Name) FROM Goods WHERE ID = 108"), QStringLiteral("Query2"));
    l->Open();
    // A select-list expression is named by its own text, here "lower(Name)".
    QCOMPARE(l->FieldNames(), QStringList{"lower(Name)"});
    // Shows that lower() folds Ukrainian capitals and keeps the apostrophe.
    QCOMPARE(l->Fields(0)->AsString(), QStringLiteral("чай м'ятний єгер"));
}

void TstEngine::likeIsCaseSensitive_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("rows");
    // The row with ID 109 mixes cases, so a Latin pattern that differs only in case from the
    // stored name finds nothing.
    QTest::newRow("Latin same case") << "Coca%" << 1;
    QTest::newRow("Latin other case") << "coca%" << 0;
    QTest::newRow("Cyrillic same case") << "Сік%" << 1;
    QTest::newRow("Cyrillic other case") << "сік%" << 0;
    QTest::newRow("one letter") << "Цук_р" << 1;
    // "%" matches every row: the fixture's goods plus the one row inserted below make 7.
    QTest::newRow("percent only") << "%" << 7;
}

// LIKE compares as written: the name filter folds both sides with lower() itself.
void TstEngine::likeIsCaseSensitive()
{
    QFETCH(QString, pattern);
    QFETCH(int, rows);
    m_db->exec("INSERT INTO Goods (ID, GroupID, Name) VALUES (109, 1, 'Coca-COLA')");
    auto q = query(QStringLiteral("SELECT Name FROM Goods WHERE Name LIKE :p"));
    q->ParamByName("p")->SetAsString(pattern);
    q->Open();
    QCOMPARE(column(*q, "Name").size(), rows);
}

void TstEngine::resultNames_data()
{
    // The tests expect these rules: a column is named by its declared spelling without the table
    // qualifier, and repeats get a counter. Expressions are written with single blanks around
    // operators, SUM gets the prefix "SUM OF ", and every name is cut to 25 characters.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("declared spelling, no qualifier") << "SELECT t.id, T.NAME FROM Goods T" << QStringList{"ID", "Name"};
    QTest::newRow("third of a name") << "SELECT G.Name, K.Name, G.Name FROM Goods G, Contragent K WHERE G.ID = K.ID"
                                     << QStringList{"Name", "Name_1", "Name_2"};
    QTest::newRow("inner parentheses kept")
        << "SELECT ((Q.QuantityInc-Q.QuantityRealiz))*Q.PricePurch FROM IncomeComp Q"
        << QStringList{"(QuantityInc - QuantityRe"};
    // Counted: "SUM OF  " is 8 characters, "QuantityInc" is 11 (19), " - " is 3 (22), and "Qua" is
    // 3, which reaches the limit of 25.
    QTest::newRow("sum of a difference") << "SELECT SUM((QuantityInc-QuantityRealiz)) FROM IncomeComp"
                                         << QStringList{"SUM OF  QuantityInc - Qua"};
    QTest::newRow("blanks of the text do not count")
        << "SELECT\r\n  PricePurch   *   2 ,  -PricePurch FROM Goods" << QStringList{"PricePurch * 2", "-PricePurch"};
    // A counter makes room for itself within the 25 characters.
    QTest::newRow("repeated product")
        << "SELECT QuantityInc*PricePurch, QuantityInc*PricePurch, QuantityInc*PricePurch FROM IncomeComp"
        << QStringList{"QuantityInc * PricePurch", "QuantityInc * PricePurc_1", "QuantityInc * PricePurc_2"};
    QTest::newRow("repeated sum") << "SELECT SUM(QuantityInc*PricePurch), SUM(QuantityInc*PricePurch) FROM IncomeComp"
                                  << QStringList{"SUM OF  QuantityInc * Pri", "SUM OF  QuantityInc * P_1"};
}

void TstEngine::resultNames()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    // An empty text keeps the list empty, so SetText below sets the whole statement.
    auto q = query(QString());
    q->SQL().SetText(sql);
    q->Open();
    QCOMPARE(q->FieldNames(), names);
}

void TstEngine::readsOnlyWhatIsAsked()
{
    QString values;
    for (int i = 0; i < 5000; ++i)
        values += QStringLiteral("%1(%2, %3, 0, 1, 0)").arg(i ? "," : "").arg(1 + i % 3).arg(101 + i % 5);
    m_db->exec("INSERT INTO IncomeComp (IncomeID, GoodsID, QuantityInc, PricePurch, QuantityRealiz) VALUES " + values);
    auto q = query(QStringLiteral("SELECT I.ID, G.Name FROM Income I, IncomeComp C, Goods G WHERE I.ID=C.IncomeID AND C.GoodsID=G.ID"));
    q->Open();
    // Open reads only the first row.
    QCOMPARE(q->rowCount(), 1);
    QVERIFY(!q->allFetched());
    // fetchMore returns how many rows it added: 1 + 29 = 30 read.
    QCOMPARE(q->fetchMore(29), 29);
    QCOMPARE(q->rowCount(), 30);
    // Ten steps stay within the 30 rows already read, so no more rows are fetched.
    for (int i = 0; i < 10; ++i)
        q->Next();
    QCOMPARE(q->rowCount(), 30);
    q->Last();
    // Last reads the rest: the 5000 inserted rows plus the 4 sample rows that join, which makes
    // 5004.
    QCOMPARE(q->rowCount(), 5004);
    QVERIFY(q->allFetched());
}

void TstEngine::doubleQuotesAreNeverIdentifiers()
{
    // "Name" is a text constant, never the column: no row has the name "Name".
    auto q = query(QStringLiteral("SELECT Name FROM Contragent WHERE Name=\"Name\""));
    q->Open();
    QVERIFY(q->Eof());
    // The translated statement carries the constant in single quotes, the form in which the
    // underlying SQL reads it as text.
    QVERIFY(q->translatedSql().contains("'Name'"));
}

void TstEngine::schemaChangesAreSeen()
{
    auto q = query(QStringLiteral("SELECT Name FROM Goods WHERE ID = 101"));
    q->Open();
    // The query is closed before the schema changes. The next Open must read the table's columns
    // anew.
    q->Close();
    // Another connection adds a column; the next statement may name it.
    m_db->exec("ALTER TABLE Goods ADD COLUMN Barcode VARCHAR(13)");
    m_db->exec("UPDATE Goods SET Barcode = '4820000000012' WHERE ID = 101");
    q->SQL().SetText("SELECT Name, Barcode FROM Goods WHERE ID = 101");
    q->Open();
    QCOMPARE(q->FieldByName("Barcode")->AsString(), QStringLiteral("4820000000012"));
    // The field's size comes from the new column's declared VARCHAR(13).
    QCOMPARE(q->FieldByName("Barcode")->Size(), 13);
}

void TstEngine::liveEditInsertDelete()
{
    auto q = query(kContragents + " WHERE ContrType=\"Клієнт\"");
    // A live result must be requested before Open. The plain query later in
    // onlyOneTableSelectsAreLive is never modifiable.
    q->SetRequestLive(true);
    q->Open();
    QVERIFY(q->CanModify());
    // ContrType is declared six characters wide, and the edits below are cut to that width.
    QCOMPARE(q->FieldByName("ContrType")->Size(), 6);
    QCOMPARE(q->FieldCount(), 8);   // the row's key stays hidden

    // Edit: the kind picked as "Постач." is stored six characters wide.
    QCOMPARE(q->FieldByName("Name")->AsString(), QStringLiteral("ПП \"Зоря\""));
    q->Edit();
    q->FieldByName("ContrType")->SetAsString(QStringLiteral("Постач."));
    q->FieldByName("Phone")->SetAsString(QStringLiteral("032-000-00-00"));
    // "Постач." has seven characters, so the post stores the first six. The field shows the cut
    // value right after Post, and the table row with ID 3 holds it too.
    q->Post();
    QCOMPARE(q->FieldByName("ContrType")->AsString(), QStringLiteral("Постач"));
    QCOMPARE(m_db->rows("SELECT ContrType, Phone FROM Contragent WHERE ID = 3"),
             (QList<QStringList>{{"Постач", "032-000-00-00"}}));

    // Insert while the result is not read to its end: the table gives the
    // new row its ID, and reading on does not list the row a second time.
    q->First();
    // Only part of the result has been read when the insert is made.
    QVERIFY(!q->allFetched());
    q->Insert();
    q->FieldByName("Name")->SetAsString(QStringLiteral("Бондаренко Петро"));
    q->FieldByName("ContrType")->SetAsString(QStringLiteral("Клієнт"));
    q->FieldByName("Organiz")->SetAsString(QStringLiteral("фіз."));
    q->Post();
    // The table, not the query, assigns the key, so the new ID is looked up by name. The value
    // must be above 5.
    const QString newId = m_db->scalar("SELECT ID FROM Contragent WHERE Name = 'Бондаренко Петро'").toString();
    QVERIFY(!newId.isEmpty());
    QVERIFY(newId.toInt() > 5);
    // The new row is listed at the place it was inserted, before the rows already read. Reading on
    // to the end does not list it a second time.
    QCOMPARE(column(*q, "Name"), (QStringList{"Бондаренко Петро", "ПП \"Зоря\"", "Мельник Олена"}));

    // Delete the current row.
    q->First();
    q->Next();
    QCOMPARE(q->FieldByName("Name")->AsString(), QStringLiteral("ПП \"Зоря\""));
    // The row leaves the table at once, and the cursor moves to the following row.
    q->Delete();
    QCOMPARE(m_db->scalar("SELECT count(*) FROM Contragent WHERE ID = 3").toString(), QStringLiteral("0"));
    QCOMPARE(q->FieldByName("Name")->AsString(), QStringLiteral("Мельник Олена"));

    // Refresh reads the table as it now is.
    q->Refresh();
    // After Refresh the order is the table's own, and the deleted row is gone.
    QCOMPARE(column(*q, "Name"), (QStringList{"Мельник Олена", "Бондаренко Петро"}));

    // A closed query discards an unposted row.
    q->Edit();
    q->FieldByName("Name")->SetAsString(QStringLiteral("Змінено"));
    // Closing while in Edit drops the change without posting it.
    q->Close();
    QCOMPARE(m_db->scalar("SELECT count(*) FROM Contragent WHERE Name = 'Змінено'").toString(), QStringLiteral("0"));
}

void TstEngine::refusedPostStaysInEditing()
{
    // Strict gives the engine two constraints to refuse a post with. The single row inserted here
    // is the baseline count of 1.
    m_db->exec("CREATE TABLE Strict (Name VARCHAR(10) NOT NULL, Qty INTEGER CHECK (Qty > 0))");
    m_db->exec("INSERT INTO Strict VALUES ('a', 1)");
    auto other = query(QStringLiteral("SELECT Name FROM Contragent"), QStringLiteral("Query2"));
    // A pending read on the same connection. A failed write must not break it, as checked at the
    // end.
    other->Open();   // a pending read on the same connection

    auto q = query(QStringLiteral("SELECT Name, Qty FROM Strict"));
    q->SetRequestLive(true);
    q->Open();
    q->Append();
    q->FieldByName("Name")->SetAsString(QStringLiteral("b"));
    q->FieldByName("Qty")->SetAsString(QStringLiteral("0"));
    try {
        q->Post();
        QFAIL("no exception");
    } catch (const EDBEngineError &e) {
        // The engine's constraint message comes back prefixed with the query name.
        QCOMPARE(e.message(), QStringLiteral("Query1: CHECK constraint failed: Qty > 0"));
    }
    // A refused post leaves the row in Insert with its values, so the user can correct a field and
    // post again. Nothing reaches the table.
    QCOMPARE(q->State(), TDataSetState::Insert);
    QCOMPARE(m_db->scalar("SELECT count(*) FROM Strict").toString(), QStringLiteral("1"));
    q->FieldByName("Qty")->SetAsString(QStringLiteral("5"));
    q->Post();
    QCOMPARE(q->State(), TDataSetState::Browse);
    QCOMPARE(m_db->scalar("SELECT count(*) FROM Strict").toString(), QStringLiteral("2"));

    // The other query's reading goes on.
    QCOMPARE(column(*other, "Name").size(), 5);
}

void TstEngine::writesAreCommittedWhileOthersRead()
{
    auto reader = query(QStringLiteral("SELECT Name FROM Goods"), QStringLiteral("Query2"));
    reader->Open();
    // The reader has rows left to read while the write below is posted.
    QVERIFY(!reader->allFetched());
    auto q = query(kContragents);
    q->SetRequestLive(true);
    q->Open();
    q->Edit();
    q->FieldByName("Phone")->SetAsString(QStringLiteral("000"));
    q->Post();
    // Another connection sees the change while the reader is still open.
    QCOMPARE(m_db->scalar("SELECT Phone FROM Contragent WHERE ID = 1").toString(), QStringLiteral("000"));
    QVERIFY(!reader->allFetched());
}

void TstEngine::onlyOneTableSelectsAreLive_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("live");
    // Only a select from one table, with or without an alias, is modifiable. Joins, DISTINCT,
    // computed columns and SUM give read-only results even when a live result is requested.
    QTest::newRow("one table") << "SELECT Name, Unit FROM Goods" << true;
    QTest::newRow("one table with alias") << "SELECT T.Name FROM Goods T WHERE T.ID > 102" << true;
    QTest::newRow("join") << "SELECT T.Name, G.TypeName FROM Goods T, GoodGroups G WHERE T.GroupID = G.ID" << false;
    QTest::newRow("distinct") << "SELECT DISTINCT TypeName FROM GoodGroups" << false;
    QTest::newRow("computed") << "SELECT QuantityInc*PricePurch FROM IncomeComp" << false;
    QTest::newRow("sum") << "SELECT SUM(QuantityInc*PricePurch) FROM IncomeComp" << false;
}

void TstEngine::onlyOneTableSelectsAreLive()
{
    QFETCH(QString, sql);
    QFETCH(bool, live);
    auto q = query(sql);
    q->SetRequestLive(true);
    q->Open();
    QCOMPARE(q->CanModify(), live);
    if (!live) {
        // Editing a read-only result throws EDatabaseError and leaves the dataset in Browse.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, q->Edit());
        QCOMPARE(q->State(), TDataSetState::Browse);
    }
    auto plain = query(sql, QStringLiteral("Query2"));
    plain->Open();
    // Without SetRequestLive no result is modifiable, not even a one-table select.
    QVERIFY(!plain->CanModify());
}

void TstEngine::errors_data()
{
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    QTest::newRow("undefined alias") << "sklad" << "SELECT Name FROM Goods"
                                     << "Query1: Alias 'sklad' is not defined (aliases file: %ALIASES%)";
    QTest::newRow("no alias") << "" << "SELECT Name FROM Goods"
                              << "Query1: No database alias given (DatabaseName is empty)";
    QTest::newRow("missing table") << "zapasy" << "SELECT Name FROM Goodz" << "Query1: Table does not exist: Goodz";
    QTest::newRow("missing table in join") << "zapasy" << "SELECT T.Name FROM Goods T, Groups G WHERE T.GroupID = G.ID"
                                           << "Query1: Table does not exist: Groups";
    QTest::newRow("missing column") << "zapasy" << "SELECT T.Nam FROM Goods T" << "Query1: Column not found: T.Nam";
    QTest::newRow("missing column in WHERE") << "zapasy" << "SELECT Name FROM Contragent WHERE Kind=\"Постач\""
                                             << "Query1: Column not found: Kind";
    QTest::newRow("unknown alias") << "zapasy" << "SELECT X.Name FROM Goods T" << "Query1: Unknown table or alias in column reference: X.Name";
    QTest::newRow("ambiguous column") << "zapasy" << "SELECT Name FROM Goods, Contragent"
                                      << "Query1: Ambiguous column name: Name";
    QTest::newRow("refused insert") << "zapasy" << "INSERT INTO Goods (Name) VALUES (\"x\")"
                                    << "Query1: Statement not supported: \"INSERT\" (only SELECT statements are accepted)";
    QTest::newRow("refused delete") << "zapasy" << "delete from Contragent"
                                    << "Query1: Statement not supported: \"DELETE\" (only SELECT statements are accepted)";
    // Positions are 1-based: "SELECT TypeName FROM GoodGroups " takes 32 characters, so GROUP
    // starts at column 33.
    QTest::newRow("refused GROUP BY") << "zapasy" << "SELECT TypeName FROM GoodGroups GROUP BY TypeName"
                                      << "Query1: Invalid SQL statement: unexpected \"GROUP\" at line 1, column 33";
    QTest::newRow("unknown function") << "zapasy" << "SELECT upper(Name) FROM Goods"
                                      << "Query1: Function not supported: upper (at line 1, column 8)";
    QTest::newRow("unterminated text") << "zapasy" << "SELECT Name FROM Contragent\r\nWHERE Organiz=\"юр."
                                       << "Query1: Invalid SQL statement: unterminated text constant at line 2, column 15";
    QTest::newRow("column beside SUM") << "zapasy" << "SELECT GoodsID, SUM(QuantityInc) FROM IncomeComp"
                                       << "Query1: Invalid SQL statement: a column outside SUM cannot stand beside SUM without GROUP BY";
    QTest::newRow("empty") << "zapasy" << "" << "Query1: Invalid SQL statement: the statement is empty";
}

void TstEngine::errors()
{
    QFETCH(QString, alias);
    QFETCH(QString, sql);
    QFETCH(QString, message);
    message.replace("%ALIASES%", m_db->aliasesPath());
    auto q = query(sql);
    // Replaces the alias set by query(), so the first two rows can test an unknown alias and an
    // empty one.
    q->SetDatabaseName(alias);
    try {
        q->Open();
        QFAIL("no exception");
    } catch (const EDBEngineError &e) {
        QCOMPARE(e.message(), message);
        // Every failure in these rows is thrown as EDBEngineError by its class name, and not as a
        // subclass or another error type.
        QCOMPARE(e.className(), "EDBEngineError");
    }
    // A failed Open leaves the query closed, whatever the cause.
    QVERIFY(!q->Active());
}

void TstEngine::missingFileIsNotCreated()
{
    // The folder "elsewhere" does not exist either. Opening must not create the folder or the
    // file.
    const QString path = m_db->dir() + "/elsewhere/nothing.sqlite";
    localsql::AliasRegistry::registerAlias("lost", path, m_db->aliasesPath());
    auto q = query(QStringLiteral("SELECT Name FROM Goods"));
    q->SetDatabaseName(QStringLiteral("lost"));
    try {
        q->Open();
        QFAIL("no exception");
    } catch (const EDBEngineError &e) {
        QCOMPARE(e.message(), QStringLiteral("Query1: Database file '%1' of alias 'lost' not found").arg(path));
    }
    QVERIFY(!QFile::exists(path));
}

void TstEngine::aliasFileThatIsNoRegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";   // opening it would wait for a writer
    QTest::newRow("device") << "device";   // reading it would never end
    QTest::newRow("folder") << "folder";
}

void TstEngine::aliasFileThatIsNoRegularFile()
{
    QFETCH(QString, kind);
    QString file = m_db->dir() + QStringLiteral("/aliases.") + kind;
    // A named pipe is made with mode 0600, the device case uses /dev/zero, and a folder is made
    // under the alias file's name.
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    else if (kind == QLatin1String("device"))
        file = QStringLiteral("/dev/zero");
    else
        QVERIFY(QDir().mkpath(file));
    // The old value is kept so that it can be put back after the check.
    const QByteArray saved = qgetenv("LOCALSQL_ALIASES");
    qputenv("LOCALSQL_ALIASES", QFile::encodeName(file));
    auto q = query(QStringLiteral("SELECT Name FROM Goods"));
    try {
        q->Open();
        QFAIL("no exception");
    } catch (const EDBEngineError &e) {
        // Each kind is refused before it is opened or read, with the same message.
        QCOMPARE(e.message(), QStringLiteral("Query1: The alias file '%1' is not a regular file").arg(file));
    }
    qputenv("LOCALSQL_ALIASES", saved);
}

// The file is in rollback mode and another program writes it for longer than
// the busy timeout while a statement reads a table the program has not met yet.
void TstEngine::schemaReadFailureGivesTheEnginesMessage()
{
    // Rollback mode, so that the other program's transactions below take file locks that the
    // engine must wait on.
    m_db->exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    other::Session reader(m_db->databasePath());
    // An open read transaction from another program holds the file. That keeps the engine from
    // changing its journal mode at first use.
    QVERIFY(reader.run("BEGIN;\nSELECT count(*) FROM Goods;"));
    auto first = query(QStringLiteral("SELECT Name FROM Goods"));
    first->Open();   // the program stays in rollback mode: the file was held
    first->Close();
    QVERIFY(reader.run("COMMIT;"));

    other::Session writer(m_db->databasePath());
    // The writer holds an exclusive lock until COMMIT, longer than the engine's busy timeout.
    QVERIFY(writer.run("BEGIN EXCLUSIVE;"));
    // Contragent has not been read in this run yet. Reading its schema is the step that meets the
    // lock.
    auto q = query(QStringLiteral("SELECT Name FROM Contragent"), QStringLiteral("Query2"));
    try {
        q->Open();
        QFAIL("no exception");
    } catch (const EDBEngineError &e) {
        QCOMPARE(e.message(), QStringLiteral("Query2: database is locked"));
    }
    QVERIFY(writer.run("COMMIT;"));
    // Once the lock is gone, the same query opens without being rebuilt.
    q->Open();
    QVERIFY(!q->Eof());
}

void TstEngine::widthCutCountsCharacters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // ContrType holds six characters; U+1F600 and its neighbours take two UTF-16 units each.
    QTest::newRow("six with one outside the BMP") << QStringLiteral("Поста\U0001F600") << QStringLiteral("Поста\U0001F600");
    // "Постач" plus one emoji is seven characters, so the emoji is cut. The preceding row is six
    // characters but seven UTF-16 units, and it is kept whole.
    QTest::newRow("cut after six") << QStringLiteral("Постач\U0001F600") << QStringLiteral("Постач");
    // "ab" and four emoji make six characters (ten UTF-16 units), so only "xy" is dropped.
    QTest::newRow("cut among wide ones") << QStringLiteral("ab\U0001F600\U0001F601\U0001F602\U0001F603xy")
                                         << QStringLiteral("ab\U0001F600\U0001F601\U0001F602\U0001F603");
    QTest::newRow("picked supplier") << QStringLiteral("Постач.") << QStringLiteral("Постач");
}

void TstEngine::widthCutCountsCharacters()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    auto q = query(kContragents + " WHERE Name=\"Мельник Олена\"");
    q->SetRequestLive(true);
    q->Open();
    q->Edit();
    q->FieldByName("ContrType")->SetAsString(typed);
    q->Post();
    QCOMPARE(q->FieldByName("ContrType")->AsString(), stored);
    // Row ID 4 is the one the query filters, and the table holds the same cut text as the field.
    QCOMPARE(m_db->scalar("SELECT ContrType FROM Contragent WHERE ID = 4").toString(), stored);
}

void TstEngine::aliasFileLookup()
{
    const QString ini = m_db->dir() + "/cfg/aliases.ini";
    QFile::remove(ini);
    QDir().mkpath(m_db->dir() + "/cfg");
    {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file has a comment line, blanks around "=" in one section, a capitalised section
        // name and an extra key. Lookup must cope with each of these.
        f.write("; engine aliases\n[other]\nPath = /tmp/x.sqlite\n\n[Zapasy]\nDescription=demo\nPath=" + m_db->databasePath().toUtf8() + "\n");
    }
    // The section "Zapasy" answers to "zapasy", so section names match without regard to case.
    QCOMPARE(localsql::AliasRegistry::lookup("zapasy", ini), m_db->databasePath());
    QCOMPARE(localsql::AliasRegistry::lookup("other", ini), QStringLiteral("/tmp/x.sqlite"));
    // An alias not in the file gives a null string, not an error.
    QCOMPARE(localsql::AliasRegistry::lookup("none", ini), QString());

    // Registering keeps the other sections and replaces the alias' path.
    localsql::AliasRegistry::registerAlias("zapasy", "/srv/z.sqlite", ini);
    QCOMPARE(localsql::AliasRegistry::lookup("zapasy", ini), QStringLiteral("/srv/z.sqlite"));
    QCOMPARE(localsql::AliasRegistry::lookup("other", ini), QStringLiteral("/tmp/x.sqlite"));
    QFile f(ini);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QVERIFY(text.contains("Description=demo"));
    // Exactly one "Path=" line remains: the alias' line was replaced, not added a second time.
    QCOMPARE(text.count("Path="), 1);

    // Without LOCALSQL_ALIASES the file lies under XDG_CONFIG_HOME, else ~/.config.
    const QByteArray saved = qgetenv("LOCALSQL_ALIASES"), xdg = qgetenv("XDG_CONFIG_HOME");
    qunsetenv("LOCALSQL_ALIASES");
    qputenv("XDG_CONFIG_HOME", "/cfg/home");
    // XDG_CONFIG_HOME is used as it is, with "localsql/aliases.ini" added.
    QCOMPARE(localsql::AliasRegistry::configPath(), QStringLiteral("/cfg/home/localsql/aliases.ini"));
    qunsetenv("XDG_CONFIG_HOME");
    // With no XDG_CONFIG_HOME set, the path falls back to .config in the home folder.
    QCOMPARE(localsql::AliasRegistry::configPath(), QDir::homePath() + "/.config/localsql/aliases.ini");
    if (!xdg.isEmpty())
        qputenv("XDG_CONFIG_HOME", xdg);
    qputenv("LOCALSQL_ALIASES", saved);
}

// The alias names a file that is no warehouse: the statement fails with the
// engine's message, and the file keeps its bytes and its journal mode (the
// switch to WAL waits for a file whose tables were found and read).
void TstEngine::nonWarehouseFileStaysAsItWas_data()
{
    // Provides the data columns kind and message that the test below fetches.
    other::addNotWarehouseRows();
}

void TstEngine::nonWarehouseFileStaysAsItWas()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const QString path = m_db->dir() + QStringLiteral("/file.") + kind;
    // The fixture is set to rollback mode. A switch to WAL on the unknown file would leave a
    // "-wal" file, which the test checks for.
    m_db->exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    QVERIFY(other::makeNotWarehouse(kind, path, m_db->databasePath()));
    // The file's state is recorded before the alias is pointed at it, to be compared once both
    // queries are gone.
    const QString before = other::fileState(path);
    localsql::AliasRegistry::registerAlias("zapasy", path, m_db->aliasesPath());
    {
        auto q = query(kContragents);
        try {
            q->SetRequestLive(true);
            q->Open();
            QFAIL("no exception");
        } catch (const EDBEngineError &e) {
            QCOMPARE(e.message(), message);
        }
        auto again = query(kContragents, QStringLiteral("Query2"));
        // A second query on the same alias is refused as well.
        QVERIFY_THROWS_EXCEPTION(EDBEngineError, again->Open());
    }
    // The block has ended, so both queries are destroyed before the file is compared.
    QCOMPARE(other::fileState(path), before);
    QVERIFY(!QFile::exists(path + "-wal") && !QFile::exists(path + "-journal"));
}

// Another copy of the warehouse is moved over the file while results read
// from it are open: a post through them is refused and writes to neither
// file; statements run from then on read the new file, whose rows stay as
// the copy has them.
void TstEngine::replacedFile_data()
{
    QTest::addColumn<bool>("wal");
    QTest::newRow("WAL mode") << true;
    QTest::newRow("rollback mode") << false;
}

void TstEngine::replacedFile()
{
    QFETCH(bool, wal);
    // Adds 300 goods (IDs 1001–1300), so that opening the goods query leaves rows unread when the
    // file is replaced.
    m_db->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
                              " INSERT INTO Goods (ID, GroupID, Name) SELECT 1000 + i, 1, 'Товар ' || i FROM n;"));
    const QString path = m_db->databasePath();
    const QString copy = m_db->dir() + QStringLiteral("/copy.sqlite");
    const QString old = m_db->dir() + QStringLiteral("/old.sqlite");
    // In rollback mode, its open read transaction keeps the engine from changing the journal mode
    // while the queries open.
    other::Session holder(path);   // keeps a rollback-mode file as it is
    if (!wal) {
        m_db->exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        QVERIFY(holder.run("BEGIN;\nSELECT count(*) FROM Goods;"));
    }
    auto live = query(kContragents);
    live->SetRequestLive(true);
    live->Open();
    auto goods = query(QStringLiteral("SELECT Name FROM Goods"), QStringLiteral("Query2"));
    goods->Open();
    // The goods result must still have rows to read from the old file.
    QVERIFY(!goods->allFetched());
    if (!wal)
        QVERIFY(holder.run("COMMIT;"));
    QVERIFY(holder.finish());
    // The wal row stays in WAL mode. In the other row, the file is still in rollback mode.
    QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA journal_mode")).toString(), wal ? QStringLiteral("wal") : QStringLiteral("delete"));

    // Another program makes a copy with row 1 renamed and moves it over the file.
    QCOMPARE(other::run(path, QStringLiteral(".backup '%1'").arg(copy)).code, 0);
    QCOMPARE(other::run(copy, QStringLiteral("PRAGMA journal_mode = DELETE; UPDATE Contragent SET Name = 'Нова назва' WHERE ID = 1")).code, 0);
    // A hard link keeps the old file's contents reachable after the rename, for the check at the
    // end.
    QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(old).constData()) == 0);   // the old file stays reachable
    // rename swaps the directory entry in one step. Open handles keep pointing at the old file.
    QVERIFY(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()) == 0);

    live->Edit();
    live->FieldByName("Phone")->SetAsString(QStringLiteral("999"));
    try {
        live->Post();
        QFAIL("no exception");
    } catch (const EDBEngineError &e) {
        QCOMPARE(e.message(), QStringLiteral("Query1: Database file '%1' was replaced by another file after these rows "
                                             "were read: nothing was written; refresh to read the new file").arg(path));
    }
    // The refused post leaves the row in Edit, so Cancel is needed before the result can be used
    // again.
    QCOMPARE(live->State(), TDataSetState::Edit);
    live->Cancel();

    // A statement run now reads the new file, and posts go to it.
    auto fresh = query(kContragents, QStringLiteral("Query3"));
    fresh->SetRequestLive(true);
    fresh->Open();
    // A new query sees the row renamed in the copy, so it reads the new file.
    QCOMPARE(fresh->FieldByName("Name")->AsString(), QStringLiteral("Нова назва"));
    fresh->Edit();
    fresh->FieldByName("Adress")->SetAsString(QStringLiteral("нова адреса"));
    fresh->Post();
    // The result read from the old file: in WAL mode it had to let its
    // connection go, so that the old file's log went with it.
    if (wal) {
        try {
            goods->Last();
            QFAIL("no exception");
        } catch (const EDBEngineError &e) {
            QCOMPARE(e.message(), QStringLiteral("Query2: Database file '%1' was replaced by another file: the rest of "
                                                 "these rows cannot be read; refresh to read the new file").arg(path));
        }
    } else {
        goods->Last();
        // In rollback mode the old file's open handle can still be read to the end: 300 added
        // goods plus the sample's 5 give 305.
        QCOMPARE(goods->RecNo(), 305);
    }
    // Refresh runs the statement again on the new file.
    goods->Refresh();
    QVERIFY(!goods->Eof());
    live->Refresh();
    QCOMPARE(live->FieldByName("Name")->AsString(), QStringLiteral("Нова назва"));
    // Releasing all three queries before the checks lets the fixture and the shell read both files
    // without these results holding them.
    live.reset();
    goods.reset();
    fresh.reset();

    // The new file has the name from the copy and the address from Query3's post. The phone is the
    // copy's own, because the refused post wrote nothing.
    QCOMPARE(m_db->rows(QStringLiteral("SELECT Name, Adress, Phone FROM Contragent WHERE ID = 1")),
             (QList<QStringList>{{"Нова назва", "нова адреса", "056-111-22-33"}}));
    QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM Contragent WHERE Phone = '999'")).toInt(), 0);
    QProcess check;
    // The old file, reached through the hard link, must be intact and keep row 1's old name.
    // Neither the refused phone nor the new address may have reached it.
    check.start(QStringLiteral("sqlite3"), {old, QStringLiteral("PRAGMA integrity_check; SELECT Name FROM Contragent WHERE ID = 1; "
                                                                "SELECT count(*) FROM Contragent WHERE Phone = '999' OR Adress = 'нова адреса';")});
    QVERIFY(check.waitForFinished(10000));
    QCOMPARE(QString::fromUtf8(check.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
             (QStringList{"ok", "ТОВ \"Дніпро-Постач\"", "0"}));
}

QTEST_GUILESS_MAIN(TstEngine)
#include "tst_engine.moc"
