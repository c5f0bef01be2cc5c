#include "app/controls.h"
#include "core/formatsettings.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include "pickertest.h"

// The platform's date picker and combo box as a user meets them: clicks on a
// field of the picker and keys typed into it; the width of a drop-down list.
class TestControls : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void pickerKeys_data();
    void pickerKeys();
    void pickerKeepsDateOnLeaving();
    void comboListAsWideAsItsItems();
};

namespace {

// A window with a picker on 7 June 2008 and an edit to take the focus away.
struct PickerWindow {
    explicit PickerWindow(const QString &locale)
    {
        app::FormatSettings::load(QLocale(locale));
        auto *layout = new QVBoxLayout(&window);
        picker = new TDateTimePicker;
        other = new QLineEdit;
        layout->addWidget(picker);
        layout->addWidget(other);
        picker->setDateTimeValue(QDateTime(QDate(2008, 6, 7), QTime(16, 44, 23)));
        window.resize(200, 80);
    }
    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    QWidget window;
    TDateTimePicker *picker;
    QLineEdit *other;
};


// Runs keys given as "c1" (click on field 1), "<", ">", "^", "v" (arrows)
// and digits.
void drive(TDateTimePicker *picker, const QString &keys)
{
    for (int i = 0; i < keys.size(); ++i) {
        const QChar c = keys.at(i);
        if (c == u'c') {
            const int field = keys.at(++i).digitValue();
            QTest::mouseClick(pickerEdit(picker), Qt::LeftButton, {}, fieldPoint(pickerEdit(picker), field));
        } else if (c == u'<') {
            QTest::keyClick(picker, Qt::Key_Left);
        } else if (c == u'>') {
            QTest::keyClick(picker, Qt::Key_Right);
        } else if (c == u'^') {
            QTest::keyClick(picker, Qt::Key_Up);
        } else if (c == u'v') {
            QTest::keyClick(picker, Qt::Key_Down);
        } else {
            QTest::keyClick(picker, c.toLatin1());
        }
    }
}

} // namespace

void TestControls::cleanup()
{
    app::FormatSettings::load(QLocale(QStringLiteral("uk_UA")));
}

void TestControls::pickerKeys_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QDate>("expected");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("selected");   // the text of the selected field afterwards

    // Fields of 07.06.2008: 0 day, 1 month, 2 year.
    QTest::newRow("day clicked, two digits") << "uk_UA" << "c020" << QDate(2008, 6, 20) << "20.06.2008" << "06";
    QTest::newRow("day clicked, one digit") << "uk_UA" << "c01" << QDate(2008, 6, 1) << "01.06.2008" << "01";
    QTest::newRow("day 4 moves on to the month") << "uk_UA" << "c047" << QDate(2008, 7, 4) << "04.07.2008" << "2008";
    QTest::newRow("month clicked") << "uk_UA" << "c112" << QDate(2008, 12, 7) << "07.12.2008" << "2008";
    QTest::newRow("month 3 at once") << "uk_UA" << "c13" << QDate(2008, 3, 7) << "07.03.2008" << "2008";
    QTest::newRow("year clicked, four digits") << "uk_UA" << "c22011" << QDate(2011, 6, 7) << "07.06.2011" << "2011";
    QTest::newRow("year half typed shows the old year") << "uk_UA" << "c220" << QDate(2008, 6, 7) << "07.06.2008"
                                                        << "2008";
    QTest::newRow("every field typed") << "uk_UA" << "c01505" << QDate(2008, 5, 15) << "15.05.2008" << "2008";
    QTest::newRow("second click replaces the digit typed") << "uk_UA" << "c01c02" << QDate(2008, 6, 2) << "02.06.2008"
                                                           << "02";
    QTest::newRow("right, then typed") << "uk_UA" << "c0>09" << QDate(2008, 9, 7) << "07.09.2008" << "2008";
    QTest::newRow("left from the year") << "uk_UA" << "c2<1" << QDate(2008, 1, 7) << "07.01.2008" << "01";
    QTest::newRow("up steps the day") << "uk_UA" << "c0^" << QDate(2008, 6, 8) << "08.06.2008" << "08";
    QTest::newRow("down steps the month") << "uk_UA" << "c1v" << QDate(2008, 5, 7) << "07.05.2008" << "05";
    QTest::newRow("up on a field reached with right") << "uk_UA" << "c0>>^" << QDate(2009, 6, 7) << "07.06.2009"
                                                      << "2009";
    // 31 June is no date: the day keeps the value it had.
    QTest::newRow("31 in June refused") << "uk_UA" << "c031" << QDate(2008, 6, 7) << "07.06.2008" << "07";
    QTest::newRow("day 0 then 0 refused") << "uk_UA" << "c000" << QDate(2008, 6, 7) << "07.06.2008" << "07";
    QTest::newRow("30 in February refused") << "uk_UA" << "c12c030" << QDate(2008, 2, 7) << "07.02.2008" << "07";
    QTest::newRow("29 February of a leap year") << "uk_UA" << "c12c029" << QDate(2008, 2, 29) << "29.02.2008" << "02";
    // en_US: 6/7/2008, month first, fields of one digit.
    QTest::newRow("en_US day clicked") << "en_US" << "c120" << QDate(2008, 6, 20) << "6/20/2008" << "2008";
    QTest::newRow("en_US month clicked") << "en_US" << "c011" << QDate(2008, 11, 7) << "11/7/2008" << "7";
}

void TestControls::pickerKeys()
{
    QFETCH(QString, locale);
    QFETCH(QString, keys);
    QFETCH(QDate, expected);
    QFETCH(QString, shown);
    QFETCH(QString, selected);
    PickerWindow w(locale);
    QVERIFY(w.show());
    drive(w.picker, keys);
    QCOMPARE(w.picker->date(), expected);
    QCOMPARE(pickerEdit(w.picker)->text(), shown);
    QCOMPARE(pickerEdit(w.picker)->selectedText(), selected);
    QCOMPARE(w.picker->timeOfDay(), QTime(16, 44, 23));
}

// The date shown is the date held: leaving the picker, also right after one
// digit, takes nothing back.
void TestControls::pickerKeepsDateOnLeaving()
{
    PickerWindow w(QStringLiteral("uk_UA"));
    QVERIFY(w.show());
    drive(w.picker, QStringLiteral("c02"));
    QCOMPARE(w.picker->date(), QDate(2008, 6, 2));
    QTest::mouseClick(w.other, Qt::LeftButton);
    QTRY_VERIFY(w.other->hasFocus());
    QCOMPARE(w.picker->date(), QDate(2008, 6, 2));
    QCOMPARE(pickerEdit(w.picker)->text(), QStringLiteral("02.06.2008"));
    QCOMPARE(w.picker->dateTimeValue(), QDateTime(QDate(2008, 6, 2), QTime(16, 44, 23)));

    // Back in: typing replaces the clicked field, not the digit typed before.
    drive(w.picker, QStringLiteral("c025"));
    QTest::keyClick(w.other, Qt::Key_A);
    QCOMPARE(w.picker->date(), QDate(2008, 6, 25));
}

void TestControls::comboListAsWideAsItsItems()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *combo = new TComboBox;
    combo->setFixedWidth(60);
    layout->addWidget(combo);
    const QString longest = QStringLiteral("ПАТ \"Дніпровський завод-постачальник\"");
    for (const QString &t : {QStringLiteral("Клієнт"), longest, QStringLiteral("ФОП")})
        combo->appendItem(t);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    QTRY_VERIFY(view->isVisible());
    const int need = view->fontMetrics().horizontalAdvance(longest);
    QVERIFY2(view->viewport()->width() >= need,
             qPrintable(QStringLiteral("list %1, text %2").arg(view->viewport()->width()).arg(need)));
    // Nothing of the item is cut: its cell is as wide as the item asks.
    const QRect cell = view->visualRect(view->model()->index(1, 0));
    QVERIFY(cell.width() >= view->sizeHintForIndex(view->model()->index(1, 0)).width());
    combo->hidePopup();
}

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
