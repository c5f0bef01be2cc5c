/*
 * Replaces the warehouse's Contragent table with one whose INN column is INTEGER, opens the
 * counterparty form over it and drives its grid with mouse clicks and typed keys. initTestCase
 * creates the message recorder and the fixture before it creates the form; init and cleanup show
 * and close that same form around each test function. Each test then reads the row back from the
 * file through the fixture. It compares that row and the recorded message texts with its data
 * table.
 */
#include "contragents.h"

#include "listhelpers.h"
#include "recordingmessages.h"
#include "warehousefixture.h"

#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

namespace {

// Contragent as a warehouse might declare it with a numeric tax number: INN
// is an INTEGER column, the seventh of the grid.
const char *integerVariant =
    "DROP TABLE Contragent;"
    "CREATE TABLE Contragent (ID INTEGER PRIMARY KEY, Name VARCHAR(60), ContrType VARCHAR(6), Organiz VARCHAR(4),"
    " Adress VARCHAR(80), Phone VARCHAR(30), Bank VARCHAR(80), INN INTEGER, EDRPOU VARCHAR(10));"
    "INSERT INTO Contragent (ID, Name, ContrType, Organiz, Adress, Phone, Bank, INN, EDRPOU) VALUES"
    " (1, 'ТОВ \"Дніпро-Постач\"', 'Постач', 'юр.', 'м. Дніпро', '056-111-22-33', 'р/р 26001234', 123456789012, '12345678'),"
    " (2, 'ПП \"Зоря\"', 'Клієнт', 'юр.', 'м. Львів', '032-333-44-55', 'р/р 26009999', 345678901234, '23456789'),"
    " (3, 'Мельник Олена', 'Клієнт', 'фіз.', 'м. Полтава', '050-444-55-66', NULL, 4567890, NULL);";

// Zero-based grid columns: Phone is the fifth and INN the seventh, so two Tabs from Phone pass
// Bank and land on INN, as refusedTextWritesNothing checks.
constexpr int phoneColumn = 4;
constexpr int innColumn = 6;

} // namespace

// The counterparty grid over a Contragent whose INN column is INTEGER: what
// the user types is stored as typed, or refused in its cell with nothing of
// the row written.
class TestContragentNumbers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void integerColumnTakes64Bits_data();
    void integerColumnTakes64Bits();
    void refusedTextWritesNothing_data();
    void refusedTextWritesNothing();

private:
    int rowOf(const QString &name) const;
    void clickCell(int row, int column);
    QStringList storedRow(const QString &name) const;

    std::unique_ptr<WarehouseFixture> m_db;
    std::unique_ptr<RecordingMessages> m_boxes;
};

void TestContragentNumbers::initTestCase()
{
    // Created before the form, so that any message shown while the form opens is recorded and the
    // check below can print its text.
    m_boxes = std::make_unique<RecordingMessages>();
    m_db = std::make_unique<WarehouseFixture>();
    m_db->exec(QString::fromUtf8(integerVariant));
    createForm(f_Contragents);
    QVERIFY2(m_boxes->boxes.isEmpty(), qPrintable(m_boxes->texts().join('\n')));
    // Confirms that INTEGER reads as the Integer field type; otherwise the 64-bit cases would
    // exercise some other kind of field.
    TField *inn = f_Contragents->Query1->FieldByName("INN");
    QCOMPARE(inn->DataType(), TFieldType::Integer);
}

void TestContragentNumbers::cleanupTestCase()
{
    // The form and its Query1 go before the fixture, whose file they read.
    delete f_Contragents;
    f_Contragents = nullptr;
    m_db.reset();
    m_boxes.reset();
}

void TestContragentNumbers::init()
{
    // Cleared so that each test function compares only the messages its own steps raised.
    m_boxes->boxes.clear();
    f_Contragents->showForm();
    // Waits until the window is active, so that the clicks and keys below reach the grid.
    QVERIFY(QTest::qWaitForWindowActive(f_Contragents));
    f_Contragents->DBGrid1->setFocus();
}

void TestContragentNumbers::cleanup()
{
    f_Contragents->closeForm();
}

int TestContragentNumbers::rowOf(const QString &name) const
{
    // Looks the name up in the Name column; -1 when no row shows it, which callers reject with
    // QVERIFY.
    return gridColumn(f_Contragents->DBGrid1, 0).indexOf(name);
}

void TestContragentNumbers::clickCell(int row, int column)
{
    TDBGrid *grid = f_Contragents->DBGrid1;
    const QModelIndex cell = grid->model()->index(row, column);
    // Scrolls first because visualRect of a cell outside the viewport gives no point the click
    // could hit.
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
}

// Phone, INN and the kind of INN's value, as the file holds them.
QStringList TestContragentNumbers::storedRow(const QString &name) const
{
    const QList<QStringList> r = m_db->rows(
        QStringLiteral("SELECT Phone, INN, typeof(INN) FROM Contragent WHERE Name = '%1'").arg(name));
    // When not exactly one row matches, returns a marker such as "<0 rows>", so that a comparison
    // fails and shows the count.
    return r.size() == 1 ? r.first() : QStringList{QStringLiteral("<%1 rows>").arg(r.size())};
}

void TestContragentNumbers::integerColumnTakes64Bits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("ten digits") << "4294967296" << "" << QStringList({"4294967296", "integer"});
    QTest::newRow("twelve digits") << "345678901235" << "" << QStringList({"345678901235", "integer"});
    // The largest and smallest rows are the 64-bit limits; "beyond 64 bits" is one past the
    // largest and must be refused.
    QTest::newRow("largest") << "9223372036854775807" << "" << QStringList({"9223372036854775807", "integer"});
    QTest::newRow("smallest") << "-9223372036854775808" << "" << QStringList({"-9223372036854775808", "integer"});
    QTest::newRow("beyond 64 bits")
        << "9223372036854775808" << "error: '9223372036854775808' is not a valid integer value."
        << QStringList({"345678901234", "integer"});
}

// An INTEGER column is the large-integer field: the 64-bit range, not the
// 32-bit one of StrToInt.
void TestContragentNumbers::integerColumnTakes64Bits()
{
    QFETCH(QString, typed);
    QFETCH(QString, error);
    QFETCH(QStringList, stored);
    const QString name = QStringLiteral("ПП \"Зоря\"");
    f_Contragents->Query1->Close();   // the open result holds a read lock on the file
    // Resets INN before every row, so the refused row's expected 345678901234 holds whatever
    // earlier rows stored.
    m_db->exec("UPDATE Contragent SET INN = 345678901234 WHERE ID = 2");
    f_Contragents->Query1->Open();
    const int row = rowOf(name);
    QVERIFY(row >= 0);
    clickCell(row, innColumn);
    typeText(typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(m_boxes->texts(), error.isEmpty() ? QStringList() : QStringList{error});
    // mid(1) drops Phone, leaving INN's text and its SQLite storage class.
    QCOMPARE(storedRow(name).mid(1), stored);
    if (!error.isEmpty()) {
        QCOMPARE(focusedEditorText(), typed);
        // Esc drops the refused edit so the dataset is back in Browse for the check below.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    QCOMPARE(f_Contragents->Query1->State(), TDataSetState::Browse);
}

void TestContragentNumbers::refusedTextWritesNothing_data()
{
    QTest::addColumn<QString>("leave");
    QTest::addColumn<QString>("restore");
    // Each way out is paired with either Esc or the navigator's cancel, so both ways back are
    // covered.
    QTest::newRow("Enter") << "Enter" << "Esc";
    QTest::newRow("Tab") << "Tab" << "cancel";
    QTest::newRow("click on another cell of the row") << "click cell" << "Esc";
    QTest::newRow("click on another row") << "click row" << "cancel";
    QTest::newRow("Down") << "Down" << "Esc";
    QTest::newRow("click on a radio button") << "click radio" << "Esc";
    QTest::newRow("navigator post") << "post" << "cancel";
    QTest::newRow("navigator next") << "next" << "Esc";
}

// A phone changed, then letters in INN: every way out of the cell shows the
// platform's message, keeps the editor with its text and the focus, writes
// nothing of the row and leaves it in editing; Esc or the navigator's cancel
// brings the old values back.
void TestContragentNumbers::refusedTextWritesNothing()
{
    QFETCH(QString, leave);
    QFETCH(QString, restore);
    const QString name = QStringLiteral("Мельник Олена");
    TDBGrid *grid = f_Contragents->DBGrid1;
    TDBNavigator *nav = f_Contragents->DBNavigator1;
    TQuery *q = f_Contragents->Query1;
    const QStringList before = storedRow(name);
    // Guards the starting state, since each data row edits the same record.
    QCOMPARE(before, QStringList({"050-444-55-66", "4567890", "integer"}));
    const int row = rowOf(name);
    QVERIFY(row >= 0);
    clickCell(row, phoneColumn);
    typeText("050-000-00-00");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);   // Bank
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);   // INN
    QCOMPARE(grid->currentIndex(), grid->model()->index(row, innColumn));
    typeText("xyz");
    QCOMPARE(focusedEditorText(), QStringLiteral("xyz"));

    if (leave == "Enter")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    else if (leave == "Tab")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    else if (leave == "click cell")
        clickCell(row, 0);
    else if (leave == "click row")
        clickCell(row == 0 ? 1 : 0, innColumn);
    else if (leave == "Down")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    else if (leave == "click radio")
        QTest::mouseClick(f_Contragents->RadioGroup1->button(0), Qt::LeftButton, {},
                          QPoint(6, f_Contragents->RadioGroup1->button(0)->height() / 2));
    else if (leave == "post")
        QTest::mouseClick(nav->button(TDBNavigator::nbPost), Qt::LeftButton);
    else if (leave == "next")
        QTest::mouseClick(nav->button(TDBNavigator::nbNext), Qt::LeftButton);

    // Exactly one message, whichever way out was tried.
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("error: 'xyz' is not a valid integer value.")});
    QCOMPARE(focusedEditorText(), QStringLiteral("xyz"));
    QVERIFY(grid->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(grid->currentIndex(), grid->model()->index(row, innColumn));
    QCOMPARE(q->State(), TDataSetState::Edit);
    // The dataset is still on the edited record, with its number equal to the grid row.
    QCOMPARE(q->RecNo(), row);
    // The phone change stays in the edit buffer although nothing was written.
    QCOMPARE(q->FieldByName("Phone")->AsString(), QStringLiteral("050-000-00-00"));
    QCOMPARE(storedRow(name), before);   // nothing of the row is written

    if (restore == "Esc")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
        QTest::mouseClick(nav->button(TDBNavigator::nbCancel), Qt::LeftButton);
    // Still one message: cancelling raises none of its own.
    QCOMPARE(m_boxes->boxes.size(), 1);
    QCOMPARE(q->State(), TDataSetState::Browse);
    // The grid shows the old phone and INN again, read from the restored record.
    QCOMPARE(grid->model()->index(row, phoneColumn).data().toString(), QStringLiteral("050-444-55-66"));
    QCOMPARE(grid->model()->index(row, innColumn).data().toString(), QStringLiteral("4567890"));
    QCOMPARE(storedRow(name), before);
}

QTEST_MAIN(TestContragentNumbers)
#include "tst_contragents_numbers.moc"
