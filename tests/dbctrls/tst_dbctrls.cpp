/*
 * Exercises the data-aware grid, navigator and edit as a user meets them, against FakeDataSet.
 * FakeDataSet generates numbered rows on demand, counts its fetches, records every accepted post
 * and delete, and can fail a fetch or refuse a post. Fixture wires one TDataSource to all three
 * controls and opens the dataset. Each test then drives the controls by clicks and keys, and
 * checks the dataset's state and RecNo, the grid model's rows and header indicator, the enabled
 * navigator buttons, and the boxes captured by the message service. TDataSetModel reads rows in
 * batches as the view scrolls, and reports failures through its failed signal.
 */
#include "app/bind.h"
#include "core/exceptions.h"
#include "dbctrls/dbedit.h"
#include "dbctrls/dbgrid.h"
#include "dbctrls/dbnavigator.h"
#include "formtest.h"
#include "recordingmessages.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// N generated rows (ID, Name, Kind); live or read-only; counts the rows it
// fetched; refuses posts when told to.
class FakeDataSet : public TDataSet {
public:
    // Defaults to an empty, read-only set. The object name "Query1" is what the dataset reports as
    // its name.
    explicit FakeDataSet(int rows = 0, bool live = false) : rows(rows), live(live)
    {
        setObjectName(QStringLiteral("Query1"));
    }
    // Editing needs both the live flag and an open dataset. A closed live set therefore offers no
    // editing buttons, and setting live to false takes effect at the next open.
    bool CanModify() const override { return live && Active(); }

    int rows;
    bool live;
    bool refusePost = false;
    int failFetchAt = -1;   // the row whose fetch fails; the cursor's close fails after it
    // The count of rows successfully read over the whole life of the object, never reset by
    // reopening. Tests that reopen compare differences against a value saved before.
    int fetched = 0;
    // A copy of the values of each post the engine accepted, in order. Tests read a field as
    // posted.at(post).at(field index): 0 is ID, 1 is Name, 2 is Kind.
    QVector<QVector<QVariant>> posted;
    int deleted = 0;

protected:
    // Each open restarts reading at the first row and clears the broken flag. The declared size 6
    // of Kind is the limit the grid's editor enforces in editorTakesAtMostFieldSize.
    QVector<TFieldDef> openCursor() override
    {
        m_next = 0;
        m_broken = false;
        return {{QStringLiteral("ID"), TFieldType::Integer, 0},
                {QStringLiteral("Name"), TFieldType::String, 30},
                {QStringLiteral("Kind"), TFieldType::String, 6}};
    }
    // Rows are made on demand from their index: ID is index+1, Name is "Name " plus that number,
    // and Kind is always the same word. When the index is failFetchAt, it throws before filling
    // anything, so with failFetchAt 150 rows 1 to 150 arrive and the message names row 151.
    bool fetchRow(QVector<QVariant> &values) override
    {
        if (m_next >= rows)
            return false;
        if (m_next == failFetchAt) {
            m_broken = true;
            throw EDatabaseError(QStringLiteral("Row %1 cannot be read").arg(m_next + 1));
        }
        values[0] = m_next + 1;
        values[1] = QStringLiteral("Name %1").arg(m_next + 1);
        values[2] = QStringLiteral("Клієнт");
        ++m_next;
        ++fetched;
        return true;
    }
    // Closing fails only after a fetch has failed. This models an engine whose cursor is also
    // unusable, so a test can check that this second error does not hide the first.
    void closeCursor() override
    {
        if (m_broken)
            throw EDatabaseError(QStringLiteral("Cursor cannot be closed"));
    }
    // The row index and the last flag are ignored. A refused post throws before recording, so
    // posted holds only successful posts, however many attempts were refused.
    void postRow(int, QVector<QVariant> &values, bool) override
    {
        if (refusePost)
            throw EDatabaseError(QStringLiteral("Key violation"));
        posted << values;
    }
    void deleteRow(int, const QVector<QVariant> &) override { ++deleted; }

private:
    // The index of the next row fetchRow will produce. It is reset by every openCursor.
    int m_next = 0;
    bool m_broken = false;
};

// A window with a grid, a navigator, a data-aware edit and a plain edit to
// take the focus away, over one fake dataset.
struct Fixture {
    // Passing open false leaves the dataset closed, for the closed-dataset cases. All controls are
    // attached before Open, so they all see the open happen.
    explicit Fixture(int rows, bool live = false, bool open = true) : ds(rows, live)
    {
        auto *layout = new QVBoxLayout(&window);
        grid = new TDBGrid;
        grid->setObjectName(QStringLiteral("DBGrid1"));
        nav = new TDBNavigator;
        edit = new TDBEdit;
        other = new QLineEdit;
        layout->addWidget(grid);
        layout->addWidget(nav);
        layout->addWidget(edit);
        layout->addWidget(other);
        // The source gets its dataset before any control is bound to it, and the edit shows the
        // Name field unless a test rebinds it.
        source.SetDataSet(&ds);
        grid->SetDataSource(&source);
        nav->SetDataSource(&source);
        edit->SetDataSource(&source);
        edit->SetDataField(QStringLiteral("Name"));
        if (open)
            ds.Open();
        window.resize(420, 360);
    }
    // Waits until the window is really active, then gives the grid the focus. The processEvents
    // call delivers the focus change before the first click or key arrives.
    bool show()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        grid->setFocus();
        QCoreApplication::processEvents();
        return true;
    }
    // The centre of the cell in viewport coordinates. It is meaningful only for a row the model
    // has already loaded.
    QPoint cell(int row, int column) const { return grid->visualRect(grid->model()->index(row, column)).center(); }
    void click(int row, int column) { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(row, column)); }
    QString indicator(int row) const { return grid->model()->headerData(row, Qt::Vertical).toString(); }

    // Declared first, so it is constructed before and destroyed after every other member. Any box
    // raised while the controls are set up or torn down has somewhere to go.
    RecordingMessages messages;
    QWidget window;
    FakeDataSet ds;
    TDataSource source;
    TDBGrid *grid;
    TDBNavigator *nav;
    TDBEdit *edit;
    QLineEdit *other;
};

// A message service that, like a real modal box, takes the focus into a
// window of its own while it is up.
class FocusTakingMessages : public RecordingMessages {
public:
    // Records the box, then shows a real top-level window and waits until it holds activation, as
    // a modal box would. It then hides it and activates the previous window again, so the grid
    // loses and regains the focus around the error. The QVERIFY macros return early from this
    // function if activation never arrives.
    void error(const QString &caption, const QString &text) override
    {
        RecordingMessages::error(caption, text);
        // Remembered before the box takes activation. If no window was active there is nothing to
        // give the activation back to.
        QWidget *back = QApplication::activeWindow();
        QWidget box;
        box.setWindowTitle(caption);
        box.show();
        box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        box.hide();
        if (back) {
            back->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(back));
        }
    }
};

// Lists the enabled buttons in a fixed order, without their "nb" prefix, joined by spaces. For
// example, an open read-only set on its first row gives "Next Last". Each name must match a child
// button's objectName.
QString enabledButtons(const TDBNavigator *nav)
{
    static const char *names[] = {"nbFirst", "nbPrior", "nbNext", "nbLast", "nbInsert",
                                  "nbDelete", "nbEdit", "nbPost", "nbCancel", "nbRefresh"};
    QStringList on;
    for (const char *n : names)
        if (nav->findChild<QToolButton *>(QLatin1String(n))->isEnabled())
            on << QString::fromLatin1(n).mid(2);
    return on.join(QLatin1Char(' '));
}

} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows for the slot of the same
// name.
class TestDbCtrls : public QObject {
    Q_OBJECT
private slots:
    void lazyFetch();
    void columns();
    void emptyOrClosedShowsOneRow_data();
    void emptyOrClosedShowsOneRow();
    void cellClick_data();
    void cellClick();
    void cellClickOnEmptyResult();
    void boundHandlersAndDoubleClick();
    void currentRowFollowsBothWays();
    void selectedIndexScrolling();
    void navigatorEnabling_data();
    void navigatorEnabling();
    void navigatorVisibleButtons();
    void movesAnnounceTheirRowOnce_data();
    void movesAnnounceTheirRowOnce();
    void failedOpenReportsItsOwnError();
    void failedFetchWhileScrolling();
    void modelReportsWithoutBoxes();
    void deleteConfirmation_data();
    void deleteConfirmation();
    void typingEditsLiveRowOnly_data();
    void typingEditsLiveRowOnly();
    void typingIntoEmptyLiveResultInserts();
    void escapeCancels();
    void backspaceOpensClearedEditor_data();
    void backspaceOpensClearedEditor();
    void pickListShowsItsItemsWhole();
    void reopenedWhileScrolledRightFillsViewport_data();
    void reopenedWhileScrolledRightFillsViewport();
    void navigatorTakesPendingCellText_data();
    void navigatorTakesPendingCellText();
    void refusedPostKeepsEditing();
    void untouchedInsertDroppedOnFocusLoss();
    void downOnLastRowAppends();
    void tabMovesBetweenCells();
    void pickListEditorOffersItems();
    void refusedTextStaysInEditor_data();
    void refusedTextStaysInEditor();
    void refusedTextWithRealBoxKeepsEditor();
    void refusedTextKeepsNewRow();
    void keysRightAfterClickGoIntoCell_data();
    void keysRightAfterClickGoIntoCell();
    void pickListTypingReplaces_data();
    void pickListTypingReplaces();
    void editorTakesAtMostFieldSize_data();
    void editorTakesAtMostFieldSize();
    void dbEditFollowsCurrentRow();
    void dbEditReadOnlyIgnoresTyping();
    void dbEditPostsOnLeaving();
    void dbEditBadTextStopsThePost();
};

// With a million rows, opening must not read them all. The visible count is the viewport height
// divided by the row height, plus one for a partly shown row. At most two batches beyond that may
// be fetched.
void TestDbCtrls::lazyFetch()
{
    Fixture f(1000000);
    QVERIFY(f.show());
    const int visible = f.grid->viewport()->height() / f.grid->verticalHeader()->defaultSectionSize() + 1;
    QTRY_VERIFY2(f.grid->model()->rowCount() >= visible, qPrintable(QString::number(f.grid->model()->rowCount())));
    QVERIFY2(f.ds.fetched <= visible + 2 * TDataSetModel::FetchBatch, qPrintable(QString::number(f.ds.fetched)));
    // Scrolling to the bottom of what is loaded reads a little more, not the rest.
    qInfo("rows fetched for the first screenful: %d (visible %d)", f.ds.fetched, visible);
    const int before = f.ds.fetched;
    QScrollBar *bar = f.grid->verticalScrollBar();
    // Scrolled as soon as the scroll bar's range covers the rows read.
    QTRY_VERIFY((bar->setValue(bar->maximum()), f.ds.fetched > before));
    QVERIFY(f.ds.fetched < 1000);
    // The model holds exactly the rows fetched, no placeholders for unread rows, and a scroll
    // still reads well short of a thousand.
    QCOMPARE(f.grid->model()->rowCount(), f.ds.fetched);
}

// Without defined columns, the grid shows one column per field in field order.
void TestDbCtrls::columns()
{
    Fixture f(3);
    QVERIFY(f.show());
    QAbstractItemModel *m = f.grid->model();
    QCOMPARE(m->columnCount(), 3);
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ID"));
    QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Kind"));
    QCOMPARE(m->index(1, 1).data().toString(), QStringLiteral("Name 2"));
    QCOMPARE(f.indicator(0), QStringLiteral("\u25B6"));
    QCOMPARE(f.indicator(1), QString());

    // Defined columns replace the default ones and take their own titles. "id" matches the field
    // ID regardless of letter case, and "Missing" matches no field, so it shows empty text instead
    // of failing. That is why index(2, 1) is "3" and index(2, 2) is empty.
    f.grid->Columns().Add(QStringLiteral("Name"), QStringLiteral("Назва"));
    f.grid->Columns().Add(QStringLiteral("id"), QStringLiteral("Артикул"));
    f.grid->Columns().Add(QStringLiteral("Missing"), QStringLiteral("Нема"));
    QCOMPARE(m->columnCount(), 3);
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Назва"));
    QCOMPARE(m->index(2, 0).data().toString(), QStringLiteral("Name 3"));
    QCOMPARE(m->index(2, 1).data().toString(), QStringLiteral("3"));
    QCOMPARE(m->index(2, 2).data().toString(), QString());
    // Reopening keeps defined columns and the widths the user gave them.
    f.grid->horizontalHeader()->resizeSection(0, 77);
    f.ds.Close();
    f.ds.Open();
    QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Артикул"));
    QCOMPARE(f.grid->horizontalHeader()->sectionSize(0), 77);
}

void TestDbCtrls::emptyOrClosedShowsOneRow_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("columns");
    // An open but empty result still knows its three fields. A closed dataset has no fields, so
    // the grid shows a single column.
    QTest::newRow("empty result") << true << 3;
    QTest::newRow("closed dataset") << false << 1;
}

void TestDbCtrls::emptyOrClosedShowsOneRow()
{
    QFETCH(bool, open);
    QFETCH(int, columns);
    Fixture f(0, false, open);
    QVERIFY(f.show());
    // In both cases the grid shows one blank row rather than none, the navigator is fully
    // disabled, and the edit is empty.
    QCOMPARE(f.grid->model()->rowCount(), 1);
    QCOMPARE(f.grid->model()->columnCount(), columns);
    QCOMPARE(f.grid->model()->index(0, 0).data().toString(), QString());
    QCOMPARE(enabledButtons(f.nav), QString());
    QCOMPARE(f.edit->text(), QString());
    // Opening with rows replaces the empty row; closing brings it back.
    f.ds.Close();
    f.ds.rows = 2;
    f.ds.Open();
    QCOMPARE(f.grid->model()->rowCount(), 2);
    f.ds.Close();
    QCOMPARE(f.grid->model()->rowCount(), 1);
}

void TestDbCtrls::cellClick_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("raised");
    // raised says whether cellClick must fire. Clicking the cell that is already current raises
    // nothing, and so do clicks on the title row and on the indicator column, which also leave the
    // current row and column unchanged.
    QTest::newRow("other row and column") << "cell" << 3 << 2 << true;
    QTest::newRow("other column of current row") << "cell" << 0 << 1 << true;
    QTest::newRow("other row, same column") << "cell" << 2 << 0 << true;
    QTest::newRow("current cell") << "cell" << 0 << 0 << false;
    QTest::newRow("title row") << "title" << 0 << 1 << false;
    QTest::newRow("indicator column") << "indicator" << 3 << 0 << false;
}

void TestDbCtrls::cellClick()
{
    QFETCH(QString, target);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, raised);
    Fixture f(10);
    // The grid is made read-only, so a click only moves the cursor and never opens an editor.
    f.grid->SetReadOnly(true);
    QVERIFY(f.show());
    QCOMPARE(f.grid->currentIndex(), f.grid->model()->index(0, 0));

    QList<QPair<int, int>> seen;   // (row current, column selected) at each signal
    QList<QString> fields;
    // By the time the signal arrives, the grid's selected column already equals the column passed
    // and the dataset is already on the clicked row. The handler records both, together with the
    // field's text.
    connect(f.grid, &TDBGrid::cellClick, f.grid, [&](int col) {
        QCOMPARE(col, f.grid->SelectedIndex());
        seen << qMakePair(f.ds.RecNo(), col);
        fields << f.grid->SelectedField()->AsString();
    });
    if (target == QLatin1String("cell")) {
        f.click(row, column);
    } else if (target == QLatin1String("title")) {
        QHeaderView *h = f.grid->horizontalHeader();
        // The title row is clicked 10 pixels into the column's section. The indicator column is
        // clicked at its middle, 5 pixels below the top of the row's section.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(column) + 10, h->height() / 2));
    } else {
        QHeaderView *h = f.grid->verticalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->width() / 2, h->sectionViewportPosition(row) + 5));
    }
    if (raised) {
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.at(0), qMakePair(row, column));
        QCOMPARE(fields.at(0), f.ds.rowText(row, column));
    } else {
        QVERIFY(seen.isEmpty());
        QCOMPARE(f.ds.RecNo(), 0);
        QCOMPARE(f.grid->SelectedIndex(), 0);
    }
}

// On an empty result the blank row can be clicked. The handler reads field 0 by moving
// SelectedIndex and then restoring it.
void TestDbCtrls::cellClickOnEmptyResult()
{
    Fixture f(0);
    f.grid->SetReadOnly(true);
    QVERIFY(f.show());
    QStringList numbers;
    connect(f.grid, &TDBGrid::cellClick, f.grid, [&](int) {
        const int noted = f.grid->SelectedIndex();
        f.grid->SetSelectedIndex(0);
        numbers << f.grid->SelectedField()->AsString();
        f.grid->SetSelectedIndex(noted);
    });
    // The first click lands on the cell that is already current and raises nothing. The click on
    // column 2 raises cellClick once, and field 0 reads as empty text because there is no record.
    f.click(0, 0);
    QVERIFY(numbers.isEmpty());
    f.click(0, 2);
    QCOMPARE(numbers, QStringList{QString()});
    // The selected column set inside the handler is undone by the handler itself, so the clicked
    // column 2 stays selected.
    QCOMPARE(f.grid->SelectedIndex(), 2);
}

namespace {
// Handlers named after the component, bound with app::bind rather than connect. clicks records the
// sender each click handler receives.
struct Handlers : QObject {
    void DBGrid1CellClick(QObject *sender) { clicks << sender; }
    void DBGrid1DblClick(QObject *) { ++doubles; }
    QList<QObject *> clicks;
    int doubles = 0;
};
} // namespace

void TestDbCtrls::boundHandlersAndDoubleClick()
{
    Fixture f(5);
    QVERIFY(f.show());
    Handlers h;
    app::bind(f.grid, &TDBGrid::cellClick, &h, &Handlers::DBGrid1CellClick);
    app::bind(f.grid, &TDBGrid::dblClick, &h, &Handlers::DBGrid1DblClick);
    // The single click before the double click moves the dataset to row 2 and raises cellClick
    // once. The double click then adds exactly one dblClick and no second cellClick, and the grid
    // is passed as the sender.
    f.click(2, 1);   // the first half of a double click
    QTest::mouseDClick(f.grid->viewport(), Qt::LeftButton, {}, f.cell(2, 1));
    QCOMPARE(h.doubles, 1);
    QCOMPARE(h.clicks, QList<QObject *>{f.grid});
    QCOMPARE(f.ds.RecNo(), 2);
}

// The dataset is moved before the grid is first shown. The grid must pick up that row on showing,
// and hiding and showing again must not move it.
void TestDbCtrls::currentRowFollowsBothWays()
{
    Fixture f(5);
    f.ds.Close();
    f.ds.Open();
    f.ds.Next();   // moved before the grid is first shown
    QVERIFY(f.show());
    QCOMPARE(f.ds.RecNo(), 1);
    QCOMPARE(f.grid->currentIndex().row(), 1);
    f.window.hide();
    QVERIFY(f.show());
    QCOMPARE(f.ds.RecNo(), 1);
    // Moves on the dataset move the grid's current row and its indicator. In the other direction,
    // Down and clicks move the dataset.
    f.ds.First();
    f.ds.Next();
    f.ds.Next();
    QCOMPARE(f.grid->currentIndex().row(), 2);
    QCOMPARE(f.indicator(2), QStringLiteral("\u25B6"));
    QCOMPARE(f.indicator(0), QString());
    QTest::keyClick(f.grid, Qt::Key_Down);
    QCOMPARE(f.ds.RecNo(), 3);
    f.click(1, 1);
    QCOMPARE(f.ds.RecNo(), 1);
    QCOMPARE(f.grid->SelectedField()->AsString(), QStringLiteral("Name 2"));
    // The selected column is kept across dataset moves: Last lands on row 4 in the column chosen
    // by the earlier click. Refresh returns to the first row in that same column.
    f.ds.Last();
    QCOMPARE(f.grid->currentIndex(), f.grid->model()->index(4, 1));
    f.ds.Refresh();
    QCOMPARE(f.grid->currentIndex(), f.grid->model()->index(0, 1));
}

// Three 150-pixel columns in a 260-pixel window force horizontal scrolling.
void TestDbCtrls::selectedIndexScrolling()
{
    Fixture f(3);
    f.window.resize(260, 300);
    QVERIFY(f.show());
    QHeaderView *h = f.grid->horizontalHeader();
    for (int c = 0; c < 3; ++c)
        h->resizeSection(c, 150);
    QScrollBar *bar = f.grid->horizontalScrollBar();
    QVERIFY(bar->maximum() > 0);
    // Selecting a column scrolls only as far as needed. Column 2 starts at 300 and ends at 450, so
    // the bar must stand at 450 minus the viewport width.
    f.grid->SetSelectedIndex(2);
    const int viewport = f.grid->viewport()->width();
    // Just far enough that the column's right edge meets the view's right edge.
    QCOMPARE(bar->value(), h->sectionPosition(2) + 150 - viewport);
    QCOMPARE(f.grid->SelectedIndex(), 2);
    QCOMPARE(f.grid->SelectedField()->FieldName(), QStringLiteral("Kind"));
    // Column 0 is reached by scrolling back to 0. From there, column 1, which ends at 300, needs
    // the bar at 300 minus the viewport width.
    f.grid->SetSelectedIndex(0);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(f.grid->SelectedField()->AsString(), QStringLiteral("1"));
    f.grid->SetSelectedIndex(1);
    QCOMPARE(bar->value(), h->sectionPosition(1) + 150 - viewport);
    // Choosing a column never moves the current row.
    QCOMPARE(f.ds.RecNo(), 0);
}

void TestDbCtrls::navigatorEnabling_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("live");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("enabled");
    // action is a space-separated list of steps run before the check. On the first row Bof is set,
    // so First and Prior start disabled. With one row, after Next no move button stays enabled.
    QTest::newRow("read-only, just opened") << 5 << false << "" << "Next Last";
    QTest::newRow("read-only, next") << 5 << false << "next" << "First Prior Next Last";
    QTest::newRow("read-only, last") << 5 << false << "last" << "First Prior";
    QTest::newRow("read-only, last then first") << 5 << false << "last first" << "Next Last";
    QTest::newRow("read-only, one row") << 1 << false << "" << "Next Last";
    QTest::newRow("read-only, one row, next") << 1 << false << "next" << "";
    QTest::newRow("read-only, empty") << 0 << false << "" << "";
    QTest::newRow("read-only, closed") << 5 << false << "close" << "";
    // A live set in browse mode adds Insert, Delete, Edit and Refresh. While editing or inserting,
    // only the moves, Post and Cancel remain. An empty live set allows Insert, Edit and Refresh,
    // and a closed set allows nothing.
    QTest::newRow("live, browse") << 5 << true << "next" << "First Prior Next Last Insert Delete Edit Refresh";
    QTest::newRow("live, editing") << 5 << true << "next edit" << "First Prior Next Last Post Cancel";
    QTest::newRow("live, inserting") << 5 << true << "insert" << "First Prior Next Last Post Cancel";
    QTest::newRow("live, empty") << 0 << true << "" << "Insert Edit Refresh";
    QTest::newRow("live, closed") << 5 << true << "close" << "";
}

void TestDbCtrls::navigatorEnabling()
{
    QFETCH(int, rows);
    QFETCH(bool, live);
    QFETCH(QString, action);
    QFETCH(QString, enabled);
    // The window is never shown here. The enabling follows the dataset's state, not the window's
    // visibility, and buttons are clicked directly.
    Fixture f(rows, live);
    const QStringList steps = action.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &step : steps) {
        if (step == QLatin1String("close"))
            f.ds.Close();
        else if (step == QLatin1String("next"))
            f.nav->findChild<QToolButton *>(QStringLiteral("nbNext"))->click();
        else if (step == QLatin1String("last"))
            f.nav->findChild<QToolButton *>(QStringLiteral("nbLast"))->click();
        else if (step == QLatin1String("first"))
            f.nav->findChild<QToolButton *>(QStringLiteral("nbFirst"))->click();
        else if (step == QLatin1String("edit"))
            f.nav->findChild<QToolButton *>(QStringLiteral("nbEdit"))->click();
        else if (step == QLatin1String("insert"))
            f.nav->findChild<QToolButton *>(QStringLiteral("nbInsert"))->click();
    }
    QCOMPARE(enabledButtons(f.nav), enabled);
    QVERIFY(f.messages.boxes.isEmpty());
}

// Every button is visible by default. Flat makes each button auto-raise whether it is shown or
// not.
void TestDbCtrls::navigatorVisibleButtons()
{
    Fixture f(5);
    QVERIFY(f.show());
    QCOMPARE(f.nav->VisibleButtons(), TDBNavigator::allButtons());
    f.nav->SetFlat(true);
    f.nav->SetVisibleButtons(TDBNavigator::nbFirst | TDBNavigator::nbPrior | TDBNavigator::nbNext
                             | TDBNavigator::nbLast | TDBNavigator::nbRefresh);
    // Buttons are listed in findChildren order. Refresh stays disabled, as it does for every
    // read-only set.
    QStringList shown;
    for (QToolButton *b : f.nav->findChildren<QToolButton *>()) {
        QVERIFY(b->autoRaise());
        if (b->isVisible())
            shown << b->objectName();
    }
    QCOMPARE(shown, (QStringList{"nbFirst", "nbPrior", "nbNext", "nbLast", "nbRefresh"}));
    QVERIFY(!f.nav->button(TDBNavigator::nbRefresh)->isEnabled());
}

void TestDbCtrls::movesAnnounceTheirRowOnce_data()
{
    // start is how many rows the dataset is moved from the first before the click. row, bof and
    // eof are what the click must leave.
    QTest::addColumn<int>("start");       // rows moved from the first before the click
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("bof");
    QTest::addColumn<bool>("eof");
    QTest::newRow("first from the middle") << 2 << "nbFirst" << 0 << true << false;
    QTest::newRow("prior to the first row") << 1 << "nbPrior" << 0 << false << false;
    // Prior on the first row and Next on the last do not move, but they still set Bof or Eof, and
    // they must still announce the row once.
    QTest::newRow("prior on the first row") << 0 << "nbPrior" << 0 << true << false;
    QTest::newRow("next from the first row") << 0 << "nbNext" << 1 << false << false;
    QTest::newRow("next to the last row") << 3 << "nbNext" << 4 << false << false;
    QTest::newRow("next on the last row") << 4 << "nbNext" << 4 << false << true;
    QTest::newRow("last") << 1 << "nbLast" << 4 << false << true;
}

// A control that follows the dataset hears of each move once, when the row,
// Bof and Eof are all as the move leaves them.
void TestDbCtrls::movesAnnounceTheirRowOnce()
{
    QFETCH(int, start);
    QFETCH(QString, button);
    QFETCH(int, row);
    QFETCH(bool, bof);
    QFETCH(bool, eof);
    Fixture f(5);
    QVERIFY(f.show());
    f.ds.MoveBy(start);   // Bof and Eof false, as after any move by the user
    // Captures the announced row together with the dataset's RecNo, Bof and Eof at the moment of
    // the signal.
    const auto state = [](int announced, int current, bool atBof, bool atEof) {
        return QStringLiteral("row %1, RecNo %2, Bof %3, Eof %4").arg(announced).arg(current).arg(atBof).arg(atEof);
    };
    QStringList heard;
    connect(&f.source, &TDataSource::currentChanged, this,
            [&](int r) { heard << state(r, f.ds.RecNo(), f.ds.Bof(), f.ds.Eof()); });
    auto *b = f.nav->findChild<QToolButton *>(button);
    QVERIFY(b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(f.ds.RecNo(), row);
    QCOMPARE(f.ds.Bof(), bof);
    QCOMPARE(f.ds.Eof(), eof);
    // Exactly one announcement, carrying the final state. An earlier signal sent before Bof or Eof
    // were updated would show up as an extra or different entry.
    QCOMPARE(heard, QStringList{state(row, row, bof, eof)});
    QVERIFY(f.messages.boxes.isEmpty());
}

// A refresh whose first row cannot be read, on an engine whose cursor then
// fails to close as well: the user is told why the open failed, and the list
// is closed.
void TestDbCtrls::failedOpenReportsItsOwnError()
{
    // The set is live so that Refresh is enabled. Setting failFetchAt to 0 makes the reopen fail
    // on its first row, and the broken cursor then also fails to close.
    Fixture f(5, true);
    QVERIFY(f.show());
    f.ds.failFetchAt = 0;
    QTest::mouseClick(f.nav->button(TDBNavigator::nbRefresh), Qt::LeftButton);
    // Only the first error reaches the user, and the box text ends in a full stop that the
    // exception text lacks. The close error after it is not shown.
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("error: Row 1 cannot be read.")});
    // After the failed refresh the dataset is closed, the grid is back to its single blank row,
    // and no navigator button is enabled.
    QVERIFY(!f.ds.Active());
    QCOMPARE(f.grid->model()->rowCount(), 1);
    QVERIFY(f.grid->model()->data(f.grid->model()->index(0, 0)).toString().isEmpty());
    QCOMPARE(enabledButtons(f.nav), QString());
}

// Scrolling reads further rows; a row that cannot be read shows the error box
// once, and the rows read before it stay in the grid.
void TestDbCtrls::failedFetchWhileScrolling()
{
    Fixture f(1000);
    // Row 151 cannot be read. Everything before it can.
    f.ds.failFetchAt = 150;
    QVERIFY(f.show());
    // Each scroll to the bottom reads more, until the row that fails.
    for (QDeadlineTimer deadline(10000); f.messages.boxes.isEmpty() && !deadline.hasExpired();) {
        f.grid->verticalScrollBar()->setValue(f.grid->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
    }
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("error: Row 151 cannot be read.")});
    // The 150 rows read before the failure stay, with ID 150 last, and the dataset remains open.
    // Only one box is recorded.
    QCOMPARE(f.grid->model()->rowCount(), 150);
    QCOMPARE(gridColumn(f.grid, 0).last(), QStringLiteral("150"));
    QVERIFY(f.ds.Active());
    QCOMPARE(f.messages.boxes.size(), 1);
}

// The grid's model shows no box of its own: a text its field refuses and a
// row that cannot be read come back to whoever shows the model.
void TestDbCtrls::modelReportsWithoutBoxes()
{
    // The model is used with no view, and a message service is still installed. Its boxes are
    // checked at the end to prove the model never opened one.
    RecordingMessages messages;
    FakeDataSet ds(200, true);
    ds.failFetchAt = 100;
    TDataSource source;
    source.SetDataSet(&ds);
    TDataSetModel model;
    model.setDataSource(&source);
    ds.Open();
    QStringList reported;
    // The failure arrives as an exception_ptr. Rethrowing it and catching the common Exception
    // base gives its message.
    connect(&model, &TDataSetModel::failed, this, [&](std::exception_ptr failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const Exception &e) {
            reported << e.message();
        }
    });

    // "abc" cannot go into the integer ID field. setData answers false and reports the conversion
    // error once, with the refused text in the message.
    QVERIFY(!model.setData(model.index(0, 0), QStringLiteral("abc")));
    QCOMPARE(reported.size(), 1);
    QVERIFY2(reported.first().contains(QStringLiteral("abc")), qPrintable(reported.first()));
    // Fetching stops by itself at the failing row: after the fetch of index 100 throws,
    // canFetchMore must turn false, or this loop would not end.
    while (model.canFetchMore(QModelIndex()))
        model.fetchMore(QModelIndex());
    QCOMPARE(reported.size(), 2);
    // The message reaches the handler without the full stop that a box adds. The model keeps the
    // 100 rows read before the failure.
    QCOMPARE(reported.last(), QStringLiteral("Row 101 cannot be read"));
    QCOMPARE(model.rowCount(), 100);
    QVERIFY(messages.boxes.isEmpty());
}

void TestDbCtrls::deleteConfirmation_data()
{
    QTest::addColumn<bool>("fromGrid");
    QTest::addColumn<bool>("answer");
    QTest::newRow("navigator, confirmed") << false << true;
    QTest::newRow("navigator, refused") << false << false;
    QTest::newRow("grid Ctrl+Delete, confirmed") << true << true;
    QTest::newRow("grid Ctrl+Delete, refused") << true << false;
}

void TestDbCtrls::deleteConfirmation()
{
    QFETCH(bool, fromGrid);
    QFETCH(bool, answer);
    Fixture f(3, true);
    QVERIFY(f.show());
    // The recorded confirm box answers with this value instead of waiting for a user.
    f.messages.confirmAnswer = answer;
    // The current row becomes row 1, which is ID 2.
    f.ds.Next();
    if (fromGrid)
        QTest::keyClick(f.grid, Qt::Key_Delete, Qt::ControlModifier);
    else
        f.nav->button(TDBNavigator::nbDelete)->click();
    // Both paths ask once, with the application title and the same question, and only a yes
    // deletes.
    QCOMPARE(f.messages.boxes.size(), 1);
    QCOMPARE(f.messages.boxes.at(0).kind, QStringLiteral("confirm"));
    QCOMPARE(f.messages.boxes.at(0).caption, app::applicationTitle());
    QCOMPARE(f.messages.boxes.at(0).text, QStringLiteral("Delete record?"));
    QCOMPARE(f.ds.deleted, answer ? 1 : 0);
    // The grid stays on row 1 either way. After a delete, that row holds the next record, ID 3;
    // after a refusal it still holds ID 2.
    QCOMPARE(f.grid->model()->rowCount(), answer ? 2 : 3);
    QCOMPARE(f.ds.FieldByName(QStringLiteral("ID"))->AsString(), answer ? QStringLiteral("3") : QStringLiteral("2"));
    QCOMPARE(f.grid->currentIndex().row(), 1);
}

void TestDbCtrls::typingEditsLiveRowOnly_data()
{
    QTest::addColumn<bool>("live");
    QTest::addColumn<bool>("gridReadOnly");
    QTest::addColumn<bool>("autoEdit");
    QTest::addColumn<bool>("edits");
    // Typing starts an edit only when the set is live, the grid is not read-only and AutoEdit is
    // on. Turning off any one of the three keeps the dataset in Browse.
    QTest::newRow("live") << true << false << true << true;
    QTest::newRow("read-only result") << false << false << true << false;
    QTest::newRow("read-only grid") << true << true << true << false;
    QTest::newRow("AutoEdit off") << true << false << false << false;
}

void TestDbCtrls::typingEditsLiveRowOnly()
{
    QFETCH(bool, live);
    QFETCH(bool, gridReadOnly);
    QFETCH(bool, autoEdit);
    QFETCH(bool, edits);
    Fixture f(3, live);
    f.grid->SetReadOnly(gridReadOnly);
    f.source.SetAutoEdit(autoEdit);
    QVERIFY(f.show());
    f.click(1, 1);
    typeText(QStringLiteral("Zed"));
    QCOMPARE(f.ds.State(), edits ? TDataSetState::Edit : TDataSetState::Browse);
    QCOMPARE(f.indicator(1), edits ? QStringLiteral("I") : QStringLiteral("\u25B6"));
    // The focus widget is the open cell editor if typing opened one, otherwise the grid itself.
    // Return posts from the editor, and in the grid it must leave the state unchanged.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(f.ds.State(), TDataSetState::Browse);
    QCOMPARE(f.ds.posted.size(), edits ? 1 : 0);
    QCOMPARE(f.grid->model()->index(1, 1).data().toString(), edits ? QStringLiteral("Zed") : QStringLiteral("Name 2"));
    QVERIFY(f.messages.boxes.isEmpty());
    if (!edits) {
        // QAbstractItemView's keyboard search would jump to a row starting with the typed text.
        // RecNo staying 1 shows the grid does not do that.
        typeText(QStringLiteral("Name 3"));   // no jump to a row that starts with the typed text
        QCOMPARE(f.ds.RecNo(), 1);
    }
}

// On an empty live result, typing into the blank row inserts a record there. The row count stays 1
// before and after the post, with no extra blank row added.
void TestDbCtrls::typingIntoEmptyLiveResultInserts()
{
    Fixture f(0, true);
    QVERIFY(f.show());
    f.click(0, 1);
    typeText(QStringLiteral("First"));
    QCOMPARE(f.ds.State(), TDataSetState::Insert);
    QCOMPARE(f.grid->model()->rowCount(), 1);
    QCOMPARE(f.indicator(0), QStringLiteral("*"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(f.ds.State(), TDataSetState::Browse);
    QCOMPARE(f.ds.posted.size(), 1);
    QCOMPARE(f.grid->model()->index(0, 1).data().toString(), QStringLiteral("First"));
    QCOMPARE(f.grid->model()->rowCount(), 1);
}

// Esc in the editor cancels the edit. The cell shows its old value again and nothing is posted.
void TestDbCtrls::escapeCancels()
{
    Fixture f(3, true);
    QVERIFY(f.show());
    f.click(2, 1);
    typeText(QStringLiteral("abc"));
    QCOMPARE(f.ds.State(), TDataSetState::Edit);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(f.ds.State(), TDataSetState::Browse);
    QCOMPARE(f.grid->model()->index(2, 1).data().toString(), QStringLiteral("Name 3"));
    QVERIFY(f.ds.posted.isEmpty());
}

void TestDbCtrls::backspaceOpensClearedEditor_data()
{
    QTest::addColumn<bool>("pickList");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("old");
    QTest::newRow("text cell") << false << 1 << "Name 2";
    QTest::newRow("pick-list cell") << true << 2 << "Клієнт";
}

// Backspace on a cell that is not being edited opens its editor cleared, as
// a character opens it with that character; Esc brings the old value back.
void TestDbCtrls::backspaceOpensClearedEditor()
{
    QFETCH(bool, pickList);
    QFETCH(int, column);
    QFETCH(QString, old);
    Fixture f(3, true);
    // These columns give Kind (column 2) a pick list, so its editor is a combo box.
    if (pickList) {
        f.grid->Columns().Add(QStringLiteral("ID"), QStringLiteral("ID"));
        f.grid->Columns().Add(QStringLiteral("Name"), QStringLiteral("Назва"));
        f.grid->Columns().Add(QStringLiteral("Kind"), QStringLiteral("Тип"),
                              {QStringLiteral("Клієнт"), QStringLiteral("Постач.")});
    }
    QVERIFY(f.show());
    f.click(1, column);
    // A click alone opens no editor.
    QCOMPARE(focusedEditorText(), QStringLiteral("<none>"));
    // Backspace then opens the editor empty and starts the edit.
    QTest::keyClick(f.grid, Qt::Key_Backspace);
    QCOMPARE(focusedEditorText(), QString());
    QCOMPARE(f.ds.State(), TDataSetState::Edit);
    typeText(QStringLiteral("x"));
    QCOMPARE(focusedEditorText(), QStringLiteral("x"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(f.ds.State(), TDataSetState::Browse);
    QCOMPARE(f.grid->model()->index(1, column).data().toString(), old);
    QCOMPARE(focusedEditorText(), QStringLiteral("<none>"));
    QVERIFY(f.ds.posted.isEmpty());

    // On a read-only result Backspace opens nothing.
    f.ds.live = false;
    f.ds.Close();
    f.ds.Open();
    f.click(1, column);
    QTest::keyClick(f.grid, Qt::Key_Backspace);
    QCOMPARE(focusedEditorText(), QStringLiteral("<none>"));
    QCOMPARE(f.ds.State(), TDataSetState::Browse);
}

// A pick-list editor in a column narrower than its items shows its text
// beside its arrow, and its drop-down each item whole.
void TestDbCtrls::pickListShowsItsItemsWhole()
{
    Fixture f(2, true);
    f.grid->Columns().Add(QStringLiteral("Name"), QStringLiteral("Назва"));
    f.grid->Columns().Add(QStringLiteral("Kind"), QStringLiteral("Тип"),
                          {QStringLiteral("Клієнт"), QStringLiteral("Постач.")});
    QVERIFY(f.show());
    // The pick-list column is made only 40 pixels wide, narrower than its items. F2 opens the
    // editor on the current value.
    f.grid->horizontalHeader()->resizeSection(1, 40);
    f.click(0, 1);
    QTest::keyClick(f.grid, Qt::Key_F2);
    auto *combo = f.grid->findChild<QComboBox *>();
    QVERIFY(combo);
    QCOMPARE(combo->currentText(), QStringLiteral("Клієнт"));
    const QFontMetrics fm(combo->lineEdit()->font());
    // The edit field lies left of the arrow and takes the whole text.
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = true;
    opt.frame = combo->hasFrame();
    const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, combo);
    QVERIFY(combo->lineEdit()->geometry().right() < arrow.left());
    QVERIFY2(combo->lineEdit()->width() > fm.horizontalAdvance(QStringLiteral("Клієнт")),
             qPrintable(QStringLiteral("edit %1, text %2")
                            .arg(combo->lineEdit()->width())
                            .arg(fm.horizontalAdvance(QStringLiteral("Клієнт")))));

    // Alt+Down opens the drop-down. Each item must fit the list's viewport and its cell must be as
    // wide as the item asks, even though the column is narrow.
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView *view = combo->view();
    QTRY_VERIFY(view->isVisible());
    for (int i = 0; i < combo->count(); ++i) {
        const QModelIndex item = view->model()->index(i, 0);
        const int need = view->fontMetrics().horizontalAdvance(combo->itemText(i));
        QVERIFY2(view->viewport()->width() >= need,
                 qPrintable(QStringLiteral("list %1, item %2").arg(view->viewport()->width()).arg(need)));
        QVERIFY(view->visualRect(item).width() >= view->sizeHintForIndex(item).width());
    }
    combo->hidePopup();
}

void TestDbCtrls::reopenedWhileScrolledRightFillsViewport_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("fewer than fit") << 7;
    QTest::newRow("more than fit") << 1000;
}

// A result opened while the first column is out of view (scrolled right)
// still fills the viewport, and the navigator's last button reaches the end.
void TestDbCtrls::reopenedWhileScrolledRightFillsViewport()
{
    QFETCH(int, rows);
    Fixture f(rows);
    // Three defined 300-pixel columns make the grid far wider than its viewport.
    for (const char *name : {"ID", "Name", "Kind"})
        f.grid->Columns().Add(QString::fromLatin1(name), QString::fromLatin1(name));
    for (int c = 0; c < 3; ++c)
        f.grid->horizontalHeader()->resizeSection(c, 300);
    QVERIFY(f.show());
    f.click(0, 1);
    // From column 1, End moves to the last column. Column 0 is then entirely out of view, with its
    // right edge at or left of the viewport's left edge.
    QTest::keyClick(f.grid, Qt::Key_End);
    QVERIFY(f.grid->columnViewportPosition(0) + f.grid->columnWidth(0) <= 0);
    const int before = f.ds.fetched;
    f.ds.Close();
    f.ds.Open();
    QCoreApplication::processEvents();
    // The horizontal scroll survives the reopen.
    QVERIFY(f.grid->columnViewportPosition(0) + f.grid->columnWidth(0) <= 0);
    // fit is the number of whole rows that fit vertically. With 7 rows all of them must load, and
    // with 1000 rows at least fit must load.
    const int fit = f.grid->viewport()->height() / f.grid->verticalHeader()->defaultSectionSize();
    QVERIFY(fit > 7);
    QVERIFY2(f.grid->model()->rowCount() >= qMin(rows, fit), qPrintable(QString::number(f.grid->model()->rowCount())));
    if (rows < fit)
        QCOMPARE(f.grid->model()->rowCount(), rows);
    // The reopen reads at most the visible rows plus one batch, so opening while scrolled right
    // does not pull in the whole result.
    QVERIFY(f.ds.fetched - before <= fit + 1 + TDataSetModel::FetchBatch);   // not the whole result
    QCOMPARE(enabledButtons(f.nav), QStringLiteral("Next Last"));
    // Last must reach the true last row even when only a screenful has been read. After that, only
    // First and Prior remain enabled.
    QTest::mouseClick(f.nav->button(TDBNavigator::nbLast), Qt::LeftButton);
    QCOMPARE(f.grid->currentIndex().row(), rows - 1);
    QCOMPARE(enabledButtons(f.nav), QStringLiteral("First Prior"));
}

void TestDbCtrls::navigatorTakesPendingCellText_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("post") << int(TDBNavigator::nbPost);
    QTest::newRow("next") << int(TDBNavigator::nbNext);
}

void TestDbCtrls::navigatorTakesPendingCellText()
{
    QFETCH(int, button);
    Fixture f(3, true);
    QVERIFY(f.show());
    f.click(0, 1);
    // The typed text is still only in the cell editor, not yet in the field.
    typeText(QStringLiteral("Typed"));   // still in the cell editor
    // Both Post and Next first take the editor's text into the field and then post it, without any
    // error box.
    QTest::mouseClick(f.nav->button(TDBNavigator::TNavigateBtn(button)), Qt::LeftButton);
    QVERIFY2(f.messages.boxes.isEmpty(), qPrintable(f.messages.texts().join('\n')));
    QCOMPARE(f.ds.State(), TDataSetState::Browse);
    QCOMPARE(f.ds.posted.size(), 1);
    QCOMPARE(f.ds.posted.at(0).at(1).toString(), QStringLiteral("Typed"));
}

void TestDbCtrls::refusedPostKeepsEditing()
{
    Fixture f(3, true);
    f.ds.refusePost = true;
    QVERIFY(f.show());
    f.click(0, 1);   // the current row, other column
    typeText(QStringLiteral("X"));
    // The engine refuses the post. One box shows the engine's message, the row stays in Edit, and
    // the field keeps "X".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("error: Key violation.")});
    QCOMPARE(f.ds.State(), TDataSetState::Edit);
    QCOMPARE(f.ds.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("X"));
    // Leaving the row tries the post again; refused, the row stays current and edited.
    f.click(2, 1);
    QCOMPARE(f.messages.count(QStringLiteral("error")), 2);
    QCOMPARE(f.ds.State(), TDataSetState::Edit);
    QCOMPARE(f.ds.RecNo(), 0);
    QCOMPARE(f.grid->currentIndex().row(), 0);
    QCOMPARE(f.indicator(0), QStringLiteral("I"));
    // Once the engine takes it, the row is written.
    f.ds.refusePost = false;
    // Once posts are accepted, the same click writes the row and then moves to row 2. Refused
    // attempts were never recorded, so posted holds a single entry.
    f.click(2, 1);
    QCOMPARE(f.ds.State(), TDataSetState::Browse);
    QCOMPARE(f.ds.RecNo(), 2);
    QCOMPARE(f.ds.posted.size(), 1);
    QCOMPARE(f.ds.posted.at(0).at(1).toString(), QStringLiteral("X"));
}

void TestDbCtrls::untouchedInsertDroppedOnFocusLoss()
{
    Fixture f(3, true);
    QVERIFY(f.show());
    f.click(1, 1);
    // Insert puts a new row above the current one, at index 1, marked "*".
    QTest::keyClick(f.grid, Qt::Key_Insert);
    QCOMPARE(f.ds.State(), TDataSetState::Insert);
    QCOMPARE(f.grid->model()->rowCount(), 4);
    QCOMPARE(f.indicator(1), QStringLiteral("*"));
    // Leaving the grid with the new row untouched drops it without a post.
    f.other->setFocus();
    QCOMPARE(f.ds.State(), TDataSetState::Browse);
    QCOMPARE(f.grid->model()->rowCount(), 3);
    QVERIFY(f.ds.posted.isEmpty());

    // A row with something typed into it stays.
    f.grid->setFocus();
    QTest::keyClick(f.grid, Qt::Key_Insert);
    // A new row with typed text stays in Insert when the focus leaves.
    typeText(QStringLiteral("New"));
    f.other->setFocus();
    QCOMPARE(f.ds.State(), TDataSetState::Insert);
    QCOMPARE(f.grid->model()->rowCount(), 4);

    // Leaving an untouched inserted row for a row below lands on the clicked row.
    f.ds.Cancel();
    f.grid->setFocus();
    f.click(0, 0);
    // The new row sits at index 0, so grid row 2 shows Name 2 at the moment of the click. When the
    // untouched row is dropped, that record moves up to index 1, and the cursor must follow the
    // record rather than the index.
    QTest::keyClick(f.grid, Qt::Key_Insert);
    f.click(2, 1);   // "Name 2" is drawn here while the new row stands above it
    QCOMPARE(f.ds.State(), TDataSetState::Browse);
    QCOMPARE(f.ds.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Name 2"));
    QCOMPARE(f.grid->currentIndex().row(), 1);
}

void TestDbCtrls::downOnLastRowAppends()
{
    Fixture f(2, true);
    QVERIFY(f.show());
    // The first Down moves to the last row. A second Down on the last row of a live set appends a
    // new row and makes it current.
    QTest::keyClick(f.grid, Qt::Key_Down);
    QCOMPARE(f.ds.RecNo(), 1);
    QTest::keyClick(f.grid, Qt::Key_Down);
    QCOMPARE(f.ds.State(), TDataSetState::Insert);
    QCOMPARE(f.grid->model()->rowCount(), 3);
    QCOMPARE(f.grid->currentIndex().row(), 2);
    QTest::keyClick(f.grid, Qt::Key_Down);   // an untouched new row gets no second one
    QCOMPARE(f.grid->model()->rowCount(), 3);
    // Up leaves the untouched new row, which drops it and restores two rows.
    QTest::keyClick(f.grid, Qt::Key_Up);     // leaving it drops it
    QCOMPARE(f.ds.State(), TDataSetState::Browse);
    QCOMPARE(f.grid->model()->rowCount(), 2);
    QCOMPARE(f.ds.RecNo(), 1);

    // On a read-only set, Down on the last row adds nothing.
    Fixture ro(2);
    QVERIFY(ro.show());
    QTest::keyClick(ro.grid, Qt::Key_Down);
    QTest::keyClick(ro.grid, Qt::Key_Down);
    QCOMPARE(ro.grid->model()->rowCount(), 2);
    QCOMPARE(ro.ds.State(), TDataSetState::Browse);
}

void TestDbCtrls::tabMovesBetweenCells()
{
    Fixture f(2, true);
    QVERIFY(f.show());
    QTest::keyClick(f.grid, Qt::Key_Tab);
    QCOMPARE(f.grid->currentIndex(), f.grid->model()->index(0, 1));
    typeText(QStringLiteral("A"));
    // A Tab within a row keeps the edit open and posts nothing. The typed text is already in the
    // field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(f.grid->currentIndex(), f.grid->model()->index(0, 2));
    QCOMPARE(f.ds.State(), TDataSetState::Edit);   // same row: not posted yet
    QCOMPARE(f.ds.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("A"));
    // A Tab past the last column goes to the first column of the next row and posts the edit.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(f.grid->currentIndex(), f.grid->model()->index(1, 0));
    QCOMPARE(f.ds.State(), TDataSetState::Browse);
    QCOMPARE(f.ds.posted.size(), 1);

    // Past the last cell of the last row: a new row, not a jump to the top.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(f.ds.State(), TDataSetState::Insert);
    QCOMPARE(f.grid->currentIndex(), f.grid->model()->index(2, 0));
    // Backtab from the untouched new row returns to the last column of the row above and drops the
    // new row.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(f.grid->currentIndex(), f.grid->model()->index(1, 2));
    QCOMPARE(f.ds.State(), TDataSetState::Browse);   // the untouched row is gone
    QCOMPARE(f.grid->model()->rowCount(), 2);

    Fixture ro(2);
    QVERIFY(ro.show());
    // On a read-only set, Tab from the last cell of the last row goes to column 0 of the same row,
    // with no new row and no move.
    ro.click(1, 2);
    QTest::keyClick(ro.grid, Qt::Key_Tab);
    QCOMPARE(ro.grid->currentIndex(), ro.grid->model()->index(1, 0));
    QCOMPARE(ro.ds.RecNo(), 1);
}

void TestDbCtrls::pickListEditorOffersItems()
{
    Fixture f(2, true);
    f.grid->Columns().Add(QStringLiteral("Name"), QStringLiteral("Назва/Ім'я"));
    f.grid->Columns().Add(QStringLiteral("Kind"), QStringLiteral("Тип"), {QStringLiteral("Клієнт"), QStringLiteral("Постач.")});
    QVERIFY(f.show());
    f.click(0, 1);
    QTest::keyClick(f.grid, Qt::Key_F2);
    auto *combo = f.grid->findChild<QComboBox *>();
    QVERIFY(combo);
    // The combo offers the column's items in order and starts on the field's value.
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QStringLiteral("Клієнт"));
    QCOMPARE(combo->itemText(1), QStringLiteral("Постач."));
    QCOMPARE(combo->currentText(), QStringLiteral("Клієнт"));
    QCOMPARE(f.ds.State(), TDataSetState::Browse);   // opening the editor changes nothing

    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice. The signal
    // is emitted here to act as the pick, and that pick starts the edit.
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    QCOMPARE(f.ds.State(), TDataSetState::Edit);
    QTest::keyClick(combo, Qt::Key_Return);
    QCOMPARE(f.ds.State(), TDataSetState::Browse);
    // The field keeps at most its declared width.
    QCOMPARE(f.ds.posted.value(0).value(2).toString(), QStringLiteral("Постач"));

    // On a new row, the drop-down taking the focus is no leaving of the grid.
    QTest::keyClick(f.grid, Qt::Key_Insert);
    QCOMPARE(f.ds.State(), TDataSetState::Insert);
    // Flushes pending deferred deletions, so findChild cannot return the combo of the earlier,
    // closed editor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::keyClick(f.grid, Qt::Key_F2);
    // The QPointer turns null if the editor is deleted. The checks after the popup opens need
    // that, because a deleted editor would mean the grid treated the focus change as leaving.
    QPointer<QComboBox> dropDown = f.grid->findChild<QComboBox *>();
    QVERIFY(dropDown);
    dropDown->showPopup();
    // Waits until the popup has taken the focus from the combo's edit field. The new row must
    // still be in Insert and its editor must still exist.
    QTRY_VERIFY(!dropDown || QApplication::focusWidget() != dropDown->lineEdit());
    QCOMPARE(f.ds.State(), TDataSetState::Insert);
    QVERIFY(dropDown);
    dropDown->hidePopup();
}

void TestDbCtrls::refusedTextStaysInEditor_data()
{
    QTest::addColumn<QString>("leave");
    QTest::addColumn<QString>("restore");
    // Each row pairs one way of leaving the cell with one way of giving the edit up. Every leave
    // must be refused in the same way.
    QTest::newRow("Enter, Esc") << "Enter" << "Esc";
    QTest::newRow("keypad Enter, navigator cancel") << "keypad Enter" << "cancel";
    QTest::newRow("Tab, Esc") << "Tab" << "Esc";
    QTest::newRow("Shift+Tab, navigator cancel") << "Backtab" << "cancel";
    QTest::newRow("click on the same row, Esc") << "click same row" << "Esc";
    QTest::newRow("click on another row, navigator cancel") << "click other row" << "cancel";
    QTest::newRow("Down, Esc") << "Down" << "Esc";
    QTest::newRow("Up, Esc") << "Up" << "Esc";
    QTest::newRow("click outside the grid, Esc") << "click outside" << "Esc";
    QTest::newRow("navigator post, navigator cancel") << "post" << "cancel";
    QTest::newRow("navigator next, Esc") << "next" << "Esc";
    QTest::newRow("navigator last, navigator cancel") << "last" << "cancel";
}

// A text that its field cannot convert stops every way out of the cell: the
// error box, the editor keeping the text and the focus, nothing posted, the
// row still in editing; Esc or the navigator's cancel brings the old values.
void TestDbCtrls::refusedTextStaysInEditor()
{
    QFETCH(QString, leave);
    QFETCH(QString, restore);
    Fixture f(3, true);
    QVERIFY(f.show());
    f.click(1, 1);
    // The Name cell is edited first. Backtab then moves to the ID cell of the same row with its
    // editor open, taking "Changed" into the Name field on the way.
    typeText(QStringLiteral("Changed"));                              // another cell of the row
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);   // to the ID cell, editor open
    QCOMPARE(f.grid->currentIndex(), f.grid->model()->index(1, 0));
    typeText(QStringLiteral("xyz"));
    QCOMPARE(focusedEditorText(), QStringLiteral("xyz"));

    if (leave == "Enter")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    else if (leave == "keypad Enter")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    else if (leave == "Tab")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    else if (leave == "Backtab")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    else if (leave == "click same row")
        f.click(1, 2);
    else if (leave == "click other row")
        f.click(2, 1);
    else if (leave == "Down")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    else if (leave == "Up")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    else if (leave == "click outside")
        QTest::mouseClick(f.other, Qt::LeftButton);
    else if (leave == "post")
        QTest::mouseClick(f.nav->button(TDBNavigator::nbPost), Qt::LeftButton);
    else if (leave == "next")
        QTest::mouseClick(f.nav->button(TDBNavigator::nbNext), Qt::LeftButton);
    else if (leave == "last")
        QTest::mouseClick(f.nav->button(TDBNavigator::nbLast), Qt::LeftButton);

    // Every way out gives the same single conversion error box, with its full stop.
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("error: 'xyz' is not a valid integer value.")});
    // The editor keeps the refused text and the focus stays inside the grid. The cell, the row,
    // the Edit state and the indicator are all unchanged, and nothing is posted.
    QCOMPARE(focusedEditorText(), QStringLiteral("xyz"));
    QVERIFY(f.grid->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(f.grid->currentIndex(), f.grid->model()->index(1, 0));
    QCOMPARE(f.ds.State(), TDataSetState::Edit);
    QCOMPARE(f.ds.RecNo(), 1);
    QCOMPARE(f.indicator(1), QStringLiteral("I"));
    QVERIFY(f.ds.posted.isEmpty());
    // Name already holds "Changed" from the earlier cell, while ID still holds its old value 2,
    // because the refused text never reached the field.
    QCOMPARE(f.ds.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Changed"));
    QCOMPARE(f.ds.FieldByName(QStringLiteral("ID"))->AsString(), QStringLiteral("2"));

    // Giving up restores both fields. The editor closes with its text, and the focus returns to
    // the grid itself, with no further box.
    if (restore == "Esc")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
        QTest::mouseClick(f.nav->button(TDBNavigator::nbCancel), Qt::LeftButton);
    QCOMPARE(f.ds.State(), TDataSetState::Browse);
    QCOMPARE(f.messages.boxes.size(), 1);
    QVERIFY(f.ds.posted.isEmpty());
    QCOMPARE(f.grid->model()->index(1, 0).data().toString(), QStringLiteral("2"));
    QCOMPARE(f.grid->model()->index(1, 1).data().toString(), QStringLiteral("Name 2"));
    QCOMPARE(focusedEditorText(), QStringLiteral("<none>"));   // the editor is gone with its text
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.grid));
    // Nothing of the given-up text comes back when the user moves on.
    f.click(2, 1);
    QCOMPARE(f.messages.boxes.size(), 1);
    QCOMPARE(f.ds.State(), TDataSetState::Browse);
    QCOMPARE(f.ds.RecNo(), 2);
}

// In a real run the error box takes the focus into its own window; the
// editor stays open and has the focus again once the box is gone. A corrected
// text then posts.
void TestDbCtrls::refusedTextWithRealBoxKeepsEditor()
{
    Fixture f(3, true);
    // Declared after the fixture, this is the message service expected to record the box. Its box
    // really takes the activation away from the window.
    FocusTakingMessages boxes;
    QVERIFY(f.show());
    f.click(2, 0);
    typeText(QStringLiteral("12a"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("error: '12a' is not a valid integer value.")});
    // Once the box is gone, the editor must again hold the focus and the refused text.
    // QTRY_COMPARE waits for the activation to come back.
    QTRY_COMPARE(focusedEditorText(), QStringLiteral("12a"));
    QCOMPARE(f.ds.State(), TDataSetState::Edit);
    // Backspace removes the "a", leaving "12", which converts and posts as the integer 12 without
    // a second box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(f.ds.State(), TDataSetState::Browse);
    QCOMPARE(f.ds.posted.size(), 1);
    QCOMPARE(f.ds.posted.at(0).at(0).toLongLong(), 12);
}

// A new row whose only typed text was refused is no untouched row: leaving
// the grid neither drops it nor takes the editor away.
void TestDbCtrls::refusedTextKeepsNewRow()
{
    Fixture f(3, true);
    QVERIFY(f.show());
    f.click(1, 0);
    QTest::keyClick(f.grid, Qt::Key_Insert);
    QCOMPARE(f.ds.State(), TDataSetState::Insert);
    // The text is typed into the ID cell of the new row at index 1.
    typeText(QStringLiteral("x1"));
    QTest::mouseClick(f.other, Qt::LeftButton);
    // Clicking outside the grid fails the conversion. The new row counts as touched, so it is
    // neither dropped nor left without its editor.
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("error: 'x1' is not a valid integer value.")});
    QCOMPARE(focusedEditorText(), QStringLiteral("x1"));
    QCOMPARE(f.ds.State(), TDataSetState::Insert);
    QCOMPARE(f.grid->model()->rowCount(), 4);
    QCOMPARE(f.indicator(1), QStringLiteral("*"));
    // Two Backspaces clear "x1", and "41" then posts through the navigator with no further box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    typeText(QStringLiteral("41"));
    QTest::mouseClick(f.nav->button(TDBNavigator::nbPost), Qt::LeftButton);
    QCOMPARE(f.messages.boxes.size(), 1);
    QCOMPARE(f.ds.State(), TDataSetState::Browse);
    QCOMPARE(f.ds.posted.size(), 1);
    QCOMPARE(f.ds.posted.at(0).at(0).toLongLong(), 41);
}

void TestDbCtrls::keysRightAfterClickGoIntoCell_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("current");
    QTest::addColumn<QString>("stored");
    QTest::newRow("current plain cell") << 1 << true << "Zed";
    QTest::newRow("current pick-list cell") << 2 << true << "Zed";
    QTest::newRow("other plain cell") << 1 << false << "Zed";
    QTest::newRow("other pick-list cell") << 2 << false << "Zed";
}

// No delay swallows keys typed at once after a click, also on the cell that
// is current already.
void TestDbCtrls::keysRightAfterClickGoIntoCell()
{
    QFETCH(int, column);
    QFETCH(bool, current);
    QFETCH(QString, stored);
    Fixture f(3, true);
    f.grid->Columns().Add(QStringLiteral("ID"), QStringLiteral("Артикул"));
    f.grid->Columns().Add(QStringLiteral("Name"), QStringLiteral("Назва"));
    f.grid->Columns().Add(QStringLiteral("Kind"), QStringLiteral("Тип"), {QStringLiteral("Клієнт"), QStringLiteral("Постач.")});
    QVERIFY(f.show());
    // For the current-cell rows, the column is selected first so that the click lands on the cell
    // that is already current. Clicking a current cell is the case where keys could otherwise be
    // lost.
    if (current) {
        f.grid->SetSelectedIndex(column);
        QCOMPARE(f.grid->currentIndex(), f.grid->model()->index(0, column));
    }
    f.click(0, column);
    // All three keys must reach the editor, and the first of them must replace the old value.
    typeText(QStringLiteral("Zed"));
    QCOMPARE(focusedEditorText(), stored);
    QCOMPARE(f.ds.State(), TDataSetState::Edit);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY2(f.messages.boxes.isEmpty(), qPrintable(f.messages.texts().join('\n')));
    QCOMPARE(f.ds.posted.size(), 1);
    QCOMPARE(f.ds.posted.at(0).at(column).toString(), stored);
}

void TestDbCtrls::pickListTypingReplaces_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // The pick list is not a constraint and has no completion. A prefix of an item stays just as
    // typed, and text matching no item is accepted.
    QTest::newRow("another item") << "Постач" << "Постач";
    QTest::newRow("start of an item, no completion") << "П" << "П";
    QTest::newRow("text of no item") << "Дилер" << "Дилер";
}

// The first key replaces the value of a pick-list cell, later keys extend it,
// as in a plain cell.
void TestDbCtrls::pickListTypingReplaces()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Fixture f(3, true);
    f.grid->Columns().Add(QStringLiteral("Name"), QStringLiteral("Назва"));
    f.grid->Columns().Add(QStringLiteral("Kind"), QStringLiteral("Тип"), {QStringLiteral("Клієнт"), QStringLiteral("Постач.")});
    QVERIFY(f.show());
    // Grid column 1 is Kind here, because only Name and Kind are defined. Its value is therefore
    // posted as field index 2.
    f.click(1, 1);
    typeText(typed);
    QCOMPARE(focusedEditorText(), typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY2(f.messages.boxes.isEmpty(), qPrintable(f.messages.texts().join('\n')));
    QCOMPARE(f.ds.State(), TDataSetState::Browse);
    QCOMPARE(f.ds.posted.size(), 1);
    QCOMPARE(f.ds.posted.at(0).at(2).toString(), stored);
    QCOMPARE(f.grid->model()->index(1, 1).data().toString(), stored);
}

void TestDbCtrls::editorTakesAtMostFieldSize_data()
{
    QTest::addColumn<bool>("pickList");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    // keys is a comma-separated list of steps. Typing into Kind stops at six characters, so
    // "1234567890" becomes "123456".
    QTest::newRow("typed beyond the size") << false << "type 1234567890" << "123456" << "123456";
    QTest::newRow("pick list, typed beyond the size") << true << "type Постачальник" << "Постач" << "Постач";
    // Picking item 1 shows its seven characters whole, and the post cuts them to six. A key typed
    // after the pick is refused, because the text is already beyond the size.
    QTest::newRow("picked item longer than the field") << true << "pick 1" << "Постач." << "Постач";
    QTest::newRow("picked long item, a key more") << true << "pick 1, type x" << "Постач." << "Постач";
    // Two Backspaces bring the picked item down to five characters, so of "ab" only the "a" fits,
    // giving six characters.
    QTest::newRow("picked long item, shortened, keys more")
        << true << "pick 1, Backspace, Backspace, type ab" << "Постаa" << "Постаa";
}

// A text field's editor takes at most the field's declared size (Kind: 6);
// a picked item longer than that shows whole and the field cuts it.
void TestDbCtrls::editorTakesAtMostFieldSize()
{
    QFETCH(bool, pickList);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    Fixture f(3, true);
    f.grid->Columns().Add(QStringLiteral("Name"), QStringLiteral("Назва"));
    f.grid->Columns().Add(QStringLiteral("Kind"), QStringLiteral("Тип"),
                          pickList ? QStringList{QStringLiteral("Клієнт"), QStringLiteral("Постач.")} : QStringList());
    QVERIFY(f.show());
    f.click(1, 1);
    for (const QString &step : keys.split(QStringLiteral(", "))) {
        if (step.startsWith(QLatin1String("type "))) {
            typeText(step.mid(5));
        } else if (step == QLatin1String("Backspace")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        } else if (step.startsWith(QLatin1String("pick "))) {
            QTest::keyClick(f.grid, Qt::Key_F2);
            // After F2 the focused widget is expected to be the combo itself.
            auto *combo = qobject_cast<QComboBox *>(QApplication::focusWidget());
            QVERIFY(combo);
            combo->showPopup();
            QAbstractItemView *view = combo->view();
            QTRY_VERIFY(view->isVisible());
            const QModelIndex item = view->model()->index(step.mid(5).toInt(), 0);
            // The item is clicked in its own row of the drop-down, and the step waits until the
            // list has closed.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
            QTRY_VERIFY(!view->isVisible());
        }
    }
    QCOMPARE(focusedEditorText(), shown);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY2(f.messages.boxes.isEmpty(), qPrintable(f.messages.texts().join('\n')));
    QCOMPARE(f.ds.posted.size(), 1);
    QCOMPARE(f.ds.posted.at(0).at(2).toString(), stored);
}

void TestDbCtrls::dbEditFollowsCurrentRow()
{
    Fixture f(3);
    QVERIFY(f.show());
    // The edit follows the current row whether it moves by a grid click or by the navigator.
    QCOMPARE(f.edit->text(), QStringLiteral("Name 1"));
    f.click(2, 0);
    QCOMPARE(f.edit->text(), QStringLiteral("Name 3"));
    f.nav->button(TDBNavigator::nbPrior)->click();
    QCOMPARE(f.edit->text(), QStringLiteral("Name 2"));
    // Rebinding the field takes effect immediately on the current row, and closing the dataset
    // clears the text.
    f.edit->SetDataField(QStringLiteral("ID"));
    QCOMPARE(f.edit->text(), QStringLiteral("2"));
    f.ds.Close();
    QCOMPARE(f.edit->text(), QString());
}

void TestDbCtrls::dbEditReadOnlyIgnoresTyping()
{
    Fixture f(3);
    QVERIFY(f.show());
    f.edit->setFocus();
    // On a read-only set, typing, Return and leaving change neither the text nor the state, and
    // open no box.
    QTest::keyClicks(f.edit, QStringLiteral("typed"));
    QTest::keyClick(f.edit, Qt::Key_Return);
    f.other->setFocus();
    QCOMPARE(f.edit->text(), QStringLiteral("Name 1"));
    QCOMPARE(f.ds.State(), TDataSetState::Browse);
    QVERIFY(f.messages.boxes.isEmpty());
}

void TestDbCtrls::dbEditPostsOnLeaving()
{
    Fixture f(3, true);
    QVERIFY(f.show());
    f.edit->setFocus();
    // Selecting all first makes the typed text replace the value. Typing starts the edit, and
    // moving the focus away posts it.
    f.edit->selectAll();
    QTest::keyClicks(f.edit, QStringLiteral("Renamed"));
    QCOMPARE(f.ds.State(), TDataSetState::Edit);
    QCOMPARE(f.edit->text(), QStringLiteral("Renamed"));
    f.other->setFocus();
    QCOMPARE(f.ds.State(), TDataSetState::Browse);
    QCOMPARE(f.ds.posted.size(), 1);
    QCOMPARE(f.grid->model()->index(0, 1).data().toString(), QStringLiteral("Renamed"));
}

void TestDbCtrls::dbEditBadTextStopsThePost()
{
    Fixture f(3, true);
    // Bound to the integer ID field, text that does not convert must stop the navigator's post.
    // The edit keeps the text and the row stays in Edit.
    f.edit->SetDataField(QStringLiteral("ID"));
    QVERIFY(f.show());
    f.edit->setFocus();
    f.edit->selectAll();
    QTest::keyClicks(f.edit, QStringLiteral("abc"));
    QTest::mouseClick(f.nav->button(TDBNavigator::nbPost), Qt::LeftButton);
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("error: 'abc' is not a valid integer value.")});
    QCOMPARE(f.ds.State(), TDataSetState::Edit);
    QVERIFY(f.ds.posted.isEmpty());
    QCOMPARE(f.edit->text(), QStringLiteral("abc"));
}

// Needs a full application, because the tests show windows and send real input events.
QTEST_MAIN(TestDbCtrls)
#include "tst_dbctrls.moc"
