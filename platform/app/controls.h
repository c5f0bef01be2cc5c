#pragma once

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGroupBox>
#include <QStringList>

// A group box of radio buttons with an item index. clicked() comes only when
// the user picks another item; setItemIndex() raises nothing.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget *parent = nullptr);

    void setItems(const QStringList &items);
    QStringList items() const { return m_items; }
    int itemIndex() const { return m_index; }
    void setItemIndex(int index);
    QAbstractButton *button(int index) const;

signals:
    void clicked();

private:
    QButtonGroup *m_group;
    QStringList m_items;
    int m_index = -1;
    bool m_setting = false;
};

// A date picker: shows the date in the short-date format with a drop-down
// calendar, and holds a full date-time whose time of day the user never sees.
// Its fields are edited as the platform's picker edits them: a click selects
// the field under it whole; digits typed replace the selected field (a day or
// a month takes two digits, a year four; a first digit that cannot begin a
// longer value completes the field by itself) and a completed field hands
// over to the next one; Left and Right select the neighbouring field, Up and
// Down step the selected one. A typed value that makes no date (31 in June)
// is refused and the field keeps its value. The date shown is always the
// date held: leaving the picker changes nothing.
class TDateTimePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit TDateTimePicker(QWidget *parent = nullptr);

    QDateTime dateTimeValue() const { return QDateTime(date(), m_time); }
    void setDateTimeValue(const QDateTime &value);
    // Changes the date only; the time of day stays.
    void setDateOnly(const QDate &date) { setDate(date); }
    QTime timeOfDay() const { return m_time; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Field k of the shown text (0 = leftmost), selected whole.
    void selectField(int field);
    int fieldAtCursor() const;
    void typeDigit(int digit);

    QTime m_time;
    int m_field = 0;         // the selected field
    QString m_typed;         // digits typed into it so far
    QDate m_beforeTyping;    // its date before the first of them
};

// A drop-down list whose list opens at least as wide as its longest item.
class TDropDownList : public QComboBox {
    Q_OBJECT
public:
    explicit TDropDownList(QWidget *parent = nullptr) : QComboBox(parent) {}
    void showPopup() override;
};

// A drop-down list with an editable text. selected() comes only when the user
// picks an item (from the list or with the arrow keys), after its text is in
// the box; typing, Enter on typed text and leaving the box raise nothing, also
// when the typed text equals an item.
class TComboBox : public TDropDownList {
    Q_OBJECT
public:
    explicit TComboBox(QWidget *parent = nullptr);

    // Appends an item; the chosen item and the box's text stay as they were
    // (Qt would make the first item of an empty box current).
    void appendItem(const QString &text);

signals:
    void selected();
};
