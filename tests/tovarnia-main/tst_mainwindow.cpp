/*
 * Tests the main window and the about box without a database. init builds a fresh TApplication for
 * each test function, creates MainForm and f_About, and shows and activates the main window while
 * the about box stays hidden. cleanup closes any drop-down left open, destroys the application and
 * nulls both global form pointers. The tests check the window's fixed layout, the menu bar's items
 * and captions, drop-downs opened by mouse or by Alt keys, greyed report items that do nothing,
 * and the about box's placement. The last test runs the event loop itself and clicks "Вихід" from
 * a zero-delay timer, while a deadline timer quits the loop if the exit never comes.
 */
#include "about.h"
#include "main.h"

#include "app/application.h"
#include "recordingmessages.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

// The main window and the about box on their own; the other windows are
// covered with a database by their own tests.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void window();
    void resizing_data();
    void resizing();
    void buttons_data();
    void buttons();
    void menu_data();
    void menu();
    void dropDown_data();
    void dropDown();
    void reportsGreyedAndInert();
    void picture();
    void aboutBox();
    void exitFromMenuBarEndsProgram();

private:
    // Static helpers that look everything up through MainForm, so they always act on the window of
    // the current test's application.
    static QMenuBar *bar();
    static void clickInBar(const QString &top);
    static void clickItem(QMenu *menu, QAction *item);

    // Recreated in init for each test function and reset in cleanup.
    std::unique_ptr<TApplication> m_app;
    // Kept as members rather than locals, so they outlive each TApplication built from them;
    // m_name holds eight letters plus the terminating null, and m_argv ends in a null pointer as
    // main's argv does.
    int m_argc = 1;
    char m_name[9] = "tovarnia";
    char *m_argv[2] = {m_name, nullptr};
};

// Every test on a program of its own: the main window shown, the about box hidden.
void TestMainWindow::init()
{
    // Both forms are created before failed() is checked, so a failure in either one stops the
    // test.
    m_app = std::make_unique<TApplication>(m_argc, m_argv);
    m_app->createForm(MainForm);
    m_app->createForm(f_About);
    QVERIFY(!m_app->failed());
    MainForm->show();
    // Waits for activation, because the Alt-key tests send their keys to the active main window.
    QVERIFY(QTest::qWaitForWindowActive(MainForm));
}

void TestMainWindow::cleanup()
{
    // A drop-down left open, for example by a failed test, is closed before the application that
    // owns it is destroyed.
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    m_app.reset();
    // Nulled so that nothing in the next test sees a form from the previous application.
    MainForm = nullptr;
    f_About = nullptr;
}

QMenuBar *TestMainWindow::bar()
{
    return MainForm->findChild<QMenuBar *>(QStringLiteral("MainMenu1"));
}

// A click on a top-level item where the menu bar shows it.
void TestMainWindow::clickInBar(const QString &top)
{
    // A failing QVERIFY here returns from this helper only; the failure is still recorded, but the
    // caller goes on.
    QAction *action = MainForm->findChild<QAction *>(top);
    QVERIFY(action);
    const QRect place = bar()->actionGeometry(action);
    // An empty rectangle means the bar does not lay this item out, and then there is nowhere to
    // click.
    QVERIFY(!place.isEmpty());
    QTest::mouseClick(bar(), Qt::LeftButton, {}, place.center());
}

void TestMainWindow::clickItem(QMenu *menu, QAction *item)
{
    // actionGeometry is relative to the menu, so the click is sent to the menu widget at the
    // centre of the item.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

void TestMainWindow::window()
{
    QCOMPARE(MainForm->objectName(), QStringLiteral("MainForm"));
    QCOMPARE(MainForm->windowTitle(), QStringLiteral("Товарня"));
    // The window must open at this exact designed position.
    QCOMPARE(MainForm->pos(), QPoint(515, 248));
    QCOMPARE(m_app->mainForm(), MainForm);
    QVERIFY(!f_About->isVisible());
}

void TestMainWindow::resizing_data()
{
    QTest::addColumn<QSize>("size");
    // Each size lies within the minimum and maximum checked below; the window is set back to its
    // designed size afterwards, so the next row starts from the same size.
    QTest::newRow("smaller than designed") << QSize(260, 120);
    QTest::newRow("narrower only") << QSize(150, 300);
    QTest::newRow("larger") << QSize(900, 600);
}

// A sizeable window: it takes a size smaller or larger than designed, and its
// controls keep their places and sizes.
void TestMainWindow::resizing()
{
    QFETCH(QSize, size);
    QVERIFY(QTest::qWaitForWindowExposed(MainForm));
    const QSize designed = MainForm->size();
    // Records each control as "name x,y wxh", so a failed comparison shows which control moved or
    // changed size.
    const auto places = [] {
        QStringList out;
        for (const char *name : {"butt_Store", "butt_Buy", "butt_Sell", "butt_StatisticsBuy", "butt_StatisticsSell",
                                 "butt_Exit", "Image1", "Label1", "Label2"}) {
            const QRect r = MainForm->findChild<QWidget *>(QLatin1String(name))->geometry();
            out << QStringLiteral("%1 %2,%3 %4x%5").arg(QLatin1String(name)).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        }
        return out;
    };
    const QStringList before = places();
    QVERIFY(MainForm->minimumWidth() <= size.width() && MainForm->minimumHeight() <= size.height());
    QVERIFY(MainForm->maximumWidth() >= size.width() && MainForm->maximumHeight() >= size.height());
    MainForm->resize(size);
    QTRY_COMPARE(MainForm->size(), size);
    QCOMPARE(places(), before);
    // The menu bar must be the one control that follows the window's width.
    QCOMPARE(MainForm->findChild<QWidget *>(QStringLiteral("MainMenu1"))->width(), size.width());
    MainForm->resize(designed);
    QTRY_COMPARE(MainForm->size(), designed);
}

void TestMainWindow::buttons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("order");
    QTest::newRow("store") << "butt_Store" << "Склад" << 0;
    QTest::newRow("buy") << "butt_Buy" << "Прихід товару" << 1;
    QTest::newRow("sell") << "butt_Sell" << "Реалізаця товару" << 2;
    QTest::newRow("stat buy") << "butt_StatisticsBuy" << "Статистика закупок" << 3;
    QTest::newRow("stat sell") << "butt_StatisticsSell" << "Статистика продажу" << 4;
    QTest::newRow("exit") << "butt_Exit" << "Вихід" << 5;
}

void TestMainWindow::buttons()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, order);
    auto *b = MainForm->findChild<QPushButton *>(name);
    QVERIFY(b);
    QCOMPARE(b->text(), caption);
    QCOMPARE(b->size(), QSize(200, 25));
    // The buttons are stacked 40 pixels apart from (8, 8): order 5, the exit button, is at y = 8 +
    // 200 = 208.
    QCOMPARE(b->pos(), QPoint(8, 8 + 40 * order));
    QVERIFY(b->icon().isNull());
    QVERIFY(b->toolTip().isEmpty());
}

void TestMainWindow::menu_data()
{
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("catalogs") << "mm_Catalogs" << "&Довідники"
                              << QStringList{"cat_Contragents", "cat_Organisation", "cat_GroupsOfNomenclature", "cat_Nomenclature", "cat_Contracts"}
                              << QStringList{"Контрагенти", "Наша організація", "Групи номенклатури", "Номенклатура", "Договори контрагентів"};
    QTest::newRow("goods") << "mm_Goods" << "&Товар" << QStringList{"g_Store", "g_StatBuy", "g_StatSell"}
                           << QStringList{"Склад", "Статистика закупок", "Статистика продажу"};
    QTest::newRow("operations") << "mm_Operations" << "&Операції" << QStringList{"op_Buy", "op_Sell"}
                                << QStringList{"Прихід товару", "Реалізація товару"};
    QTest::newRow("reports") << "mm_Reps" << "Звіти" << QStringList{"rep_Price", "rep_AvailGoods", "rep_Buy", "rep_Sell"}
                             << QStringList{"Прайс-лист", "Товар на складі", "Книга закупок", "Книга продаж"};
    // A top-level item with no drop-down; menu() then only checks that the action has no menu.
    QTest::newRow("exit") << "mm_Exit" << "Вихід" << QStringList{} << QStringList{};
    QTest::newRow("about") << "mm_About" << "&?" << QStringList{"About1"} << QStringList{"About"};
}

void TestMainWindow::menu()
{
    QFETCH(QString, top);
    QFETCH(QString, caption);
    QFETCH(QStringList, items);
    QFETCH(QStringList, captions);
    auto *bar = MainForm->findChild<QMenuBar *>(QStringLiteral("MainMenu1"));
    QVERIFY(bar);
    auto *action = MainForm->findChild<QAction *>(top);
    QVERIFY(action);
    QVERIFY(bar->actions().contains(action));
    QCOMPARE(action->text(), caption);
    QMenu *drop = action->menu();
    // With no items expected, the action must carry no menu and nothing else is checked.
    if (items.isEmpty()) {
        QVERIFY(!drop);
        return;
    }
    QVERIFY(drop);
    const QList<QAction *> actions = drop->actions();
    // The drop-down must hold exactly the listed items, in order, each without a shortcut and not
    // checkable.
    QCOMPARE(actions.size(), items.size());
    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(actions[i]->objectName(), items[i]);
        QCOMPARE(actions[i]->text(), captions[i]);
        QVERIFY(actions[i]->shortcut().isEmpty());
        QVERIFY(!actions[i]->isCheckable());
    }
}

void TestMainWindow::dropDown_data()
{
    QTest::addColumn<QString>("top");
    QTest::addColumn<int>("key");   // the accelerator with Alt; 0: a click in the bar
    QTest::newRow("Довідники, click") << "mm_Catalogs" << 0;
    QTest::newRow("Довідники, Alt+Д") << "mm_Catalogs" << 0x0414;
    QTest::newRow("Товар, click") << "mm_Goods" << 0;
    QTest::newRow("Товар, Alt+Т") << "mm_Goods" << 0x0422;
    QTest::newRow("Операції, click") << "mm_Operations" << 0;
    QTest::newRow("Операції, Alt+О") << "mm_Operations" << 0x041E;
    QTest::newRow("?, click") << "mm_About" << 0;
    // Qt::Key_Question has the same value as the character '?', so the same conversion to event
    // text works for this row.
    QTest::newRow("?, Alt+?") << "mm_About" << int(Qt::Key_Question);
}

// The drop-down opens and shows its items; Escape closes it and nothing has run.
void TestMainWindow::dropDown()
{
    QFETCH(QString, top);
    QFETCH(int, key);
    RecordingMessages boxes;
    QAction *action = MainForm->findChild<QAction *>(top);
    QVERIFY(action && action->menu());
    if (key)   // the letter's key with Alt, its text the small letter, as a keyboard sends it
        QTest::sendKeyEvent(QTest::Click, MainForm, Qt::Key(key), QString(QChar(key)).toLower(), Qt::AltModifier);
    else
        clickInBar(top);
    // Polls until this menu is the active popup, whether it was opened by click or by key.
    QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget *>(action->menu()));
    QMenu *menu = action->menu();
    QVERIFY(menu->isVisible());
    for (QAction *item : menu->actions()) {
        // Each item must be laid out in the shown menu and enabled.
        QVERIFY(!menu->actionGeometry(item).isEmpty());
        QVERIFY(item->isEnabled());
    }
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu->isVisible());
    QVERIFY(boxes.boxes.isEmpty());
    QVERIFY(!f_About->isVisible());
    // After Escape, no message box, no about box and no termination: nothing ran.
    QVERIFY(!m_app->terminated());
}

// "Звіти" opens its drop-down with its four items greyed; clicking them, or
// Enter on them, does nothing.
void TestMainWindow::reportsGreyedAndInert()
{
    RecordingMessages boxes;
    clickInBar(QStringLiteral("mm_Reps"));
    QMenu *menu = MainForm->findChild<QMenu *>(QStringLiteral("mm_Reps"));
    QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget *>(menu));
    // Counts triggers from every report item; any nonzero value fails the test.
    int triggered = 0;
    QStringList shown;
    for (QAction *item : menu->actions()) {
        shown << item->objectName();
        QVERIFY(!item->isEnabled());
        connect(item, &QAction::triggered, this, [&] { ++triggered; });
    }
    QCOMPARE(shown, (QStringList{"rep_Price", "rep_AvailGoods", "rep_Buy", "rep_Sell"}));
    for (QAction *item : menu->actions()) {
        // A click and then Return on each item, and finally Down and Return, cover both mouse and
        // keyboard choice.
        clickItem(menu, item);
        QTest::keyClick(menu, Qt::Key_Return);
    }
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    QCOMPARE(triggered, 0);
    QVERIFY(menu->isVisible());   // a click on a greyed item closes nothing
    QVERIFY(boxes.boxes.isEmpty());
    QVERIFY(!f_About->isVisible());
    QVERIFY(!m_app->terminated());
}

void TestMainWindow::picture()
{
    auto *image = MainForm->findChild<QLabel *>(QStringLiteral("Image1"));
    QVERIFY(image);
    QCOMPARE(image->pixmap().size(), QSize(286, 205));
    QCOMPARE(image->size(), QSize(286, 205));
    // The buttons lie in front of the picture, which starts 16 pixels under their right edge.
    auto *b = MainForm->findChild<QPushButton *>(QStringLiteral("butt_Store"));
    // Derived from the first button's right edge: its x + 200 - 16.
    QCOMPARE(image->x(), b->x() + b->width() - 16);
    for (const char *name : {"Label1", "Label2"}) {
        auto *label = MainForm->findChild<QLabel *>(QLatin1String(name));
        QVERIFY(label);
        // Both labels are dark blue (0, 0, 128) and sit entirely below the picture.
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        QVERIFY(label->y() >= image->y() + image->height());
    }
    QVERIFY(MainForm->findChild<QLabel *>(QStringLiteral("Label2"))->font().bold());
    QVERIFY(!MainForm->findChild<QLabel *>(QStringLiteral("Label1"))->font().bold());
}

void TestMainWindow::aboutBox()
{
    QCOMPARE(f_About->objectName(), QStringLiteral("f_About"));
    QCOMPARE(f_About->windowTitle(), QStringLiteral("About..."));
    // Qt::Tool is made of more than one flag bit, so the whole value is compared after masking
    // rather than tested for any one bit.
    QVERIFY(f_About->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY((f_About->windowFlags() & Qt::Tool) == Qt::Tool);
    QCOMPARE(f_About->size(), QSize(505, 219));
    // Equal minimum and maximum sizes make the about box fixed in size.
    QCOMPARE(f_About->minimumSize(), f_About->maximumSize());
    auto *ok = f_About->findChild<QPushButton *>(QStringLiteral("butt_OK"));
    QVERIFY(ok);
    QCOMPARE(ok->text(), QStringLiteral("\u041E\u041A"));
    QCOMPARE(ok->size(), QSize(75, 25));
    auto *title = f_About->findChild<QLabel *>(QStringLiteral("Label1"));
    QCOMPARE(title->text(), QStringLiteral("Товарня"));
    QCOMPARE(title->font().pixelSize(), 20);
    // Each of labels 2 to 6 must carry some text.
    for (int i = 2; i <= 6; ++i)
        QVERIFY(!f_About->findChild<QLabel *>(QStringLiteral("Label%1").arg(i))->text().isEmpty());

    // "About" chosen in the drop-down of "&?".
    QMenu *help = MainForm->findChild<QMenu *>(QStringLiteral("mm_About"));
    clickInBar(QStringLiteral("mm_About"));
    QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget *>(help));
    // Choosing the item must show the about box and close the drop-down.
    clickItem(help, MainForm->findChild<QAction *>(QStringLiteral("About1")));
    QVERIFY(f_About->isVisible());
    QVERIFY(!help->isVisible());
    const QRect area = f_About->screen()->availableGeometry();
    const QPoint centre = f_About->frameGeometry().center();
    // The frame's centre must be within 1 pixel of the available area's centre on each axis, which
    // allows for rounding when halving.
    QVERIFY(qAbs(centre.x() - area.center().x()) <= 1);
    QVERIFY(qAbs(centre.y() - area.center().y()) <= 1);

    // Moved away, so that the second showing can prove the box is not centred again.
    f_About->move(40, 30);
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!f_About->isVisible());
    QVERIFY(!m_app->terminated());
    // Again, by the keyboard: Alt+? and Enter on its first item.
    QVERIFY(QTest::qWaitForWindowActive(MainForm));
    QTest::keyClick(MainForm, Qt::Key_Question, Qt::AltModifier);
    QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget *>(help));
    QTest::keyClick(help, Qt::Key_Return);
    QVERIFY(f_About->isVisible());
    QCOMPARE(f_About->pos(), QPoint(40, 30));   // centred at the first showing only
    f_About->close();
    QVERIFY(!f_About->isVisible());
}

// "Вихід" in the menu bar ends the running program at once; no drop-down opens.
void TestMainWindow::exitFromMenuBarEndsProgram()
{
    RecordingMessages boxes;
    bool clicked = false;
    bool dropDown = true;
    // Queued with zero delay, so the click happens only once run() has started the event loop, and
    // that click must end the loop.
    QTimer::singleShot(0, MainForm, [&] {
        clickInBar(QStringLiteral("mm_Exit"));
        clicked = true;
        // Read right after the click: a drop-down would show up as the active popup.
        dropDown = QApplication::activePopupWidget() != nullptr;
    });
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    // After 20 seconds the deadline quits the loop and sets timedOut, so an exit that never comes
    // fails the test rather than hanging it.
    connect(&deadline, &QTimer::timeout, this, [&] {
        timedOut = true;
        QCoreApplication::quit();
    });
    deadline.start(20000);
    // run() gives the event loop's exit code, which must be 0.
    QCOMPARE(m_app->run(), 0);
    QVERIFY(!timedOut);
    QVERIFY(clicked);
    QVERIFY(!dropDown);
    // The application must report that it was terminated, and no message box may have appeared.
    QVERIFY(m_app->terminated());
    QVERIFY(boxes.boxes.isEmpty());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
