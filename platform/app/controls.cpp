/*
 * Qt controls shaped to behave as the forms' definitions expect: a radio group with an item index,
 * a date picker edited one field at a time, a drop-down list whose list fits its longest item, and
 * an editable combo box that reports only picks. The radio group keeps its index in m_index and
 * uses m_setting to keep changes made in code from raising clicked(). The date picker splits its
 * shown text into digit runs with fieldSpans. Its key, focus and mouse handlers each select a
 * whole run, reset or extend the digits in m_typed, and fall back to m_beforeTyping when a typed
 * value is refused.
 */
#include "app/controls.h"

#include "core/formatsettings.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(QWidget *parent) : QGroupBox(parent), m_group(new QButtonGroup(this))
{
    m_group->setExclusive(true);
    new QVBoxLayout(this);
    // idToggled fires for the button that loses its check and for the one that gains it. Only the
    // newly checked one counts, and only when setItemIndex is not running and the item is not
    // already current.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (!checked || m_setting || id == m_index)
            return;
        m_index = id;
        emit clicked();
    });
}

void TRadioGroup::setItems(const QStringList &items)
{
    // Old buttons are taken out of the group before they are deleted. The index goes back to -1,
    // so no item is chosen until setItemIndex is called.
    for (QAbstractButton *b : m_group->buttons()) {
        m_group->removeButton(b);
        delete b;
    }
    m_items = items;
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items.at(i), this);
        // Names follow the group's name at the time of the call: a group "rg" gets "rg_item0",
        // "rg_item1", and so on.
        b->setObjectName(QStringLiteral("%1_item%2").arg(objectName()).arg(i));
        m_group->addButton(b, i);
        layout()->addWidget(b);
    }
    m_index = -1;
}

void TRadioGroup::setItemIndex(int index)
{
    m_setting = true;
    // An index out of range, -1 for example, clears the choice. An exclusive group will not let
    // its checked button be unchecked, so exclusivity is lifted just for that step.
    if (index >= 0 && index < m_items.size()) {
        m_group->button(index)->setChecked(true);
    } else if (QAbstractButton *b = m_group->checkedButton()) {
        m_group->setExclusive(false);
        b->setChecked(false);
        m_group->setExclusive(true);
    }
    m_index = (index >= 0 && index < m_items.size()) ? index : -1;
    m_setting = false;
}

QAbstractButton *TRadioGroup::button(int index) const
{
    return m_group->button(index);
}

namespace {

// Start and length of each field (a run of digits) of a shown date.
QVector<QPair<int, int>> fieldSpans(const QString &text)
{
    QVector<QPair<int, int>> spans;
    // Example: "05.03.2024" gives {0,2}, {3,2}, {6,4}; separators of any kind are skipped.
    for (int i = 0; i < text.size();) {
        if (!text.at(i).isDigit()) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < text.size() && text.at(i).isDigit())
            ++i;
        spans.push_back({start, i - start});
    }
    return spans;
}

} // namespace

TDateTimePicker::TDateTimePicker(QWidget *parent) : QDateEdit(parent), m_time(0, 0)
{
    setCalendarPopup(true);
    setDisplayFormat(app::FormatSettings::shortDateFormat());
    lineEdit()->installEventFilter(this);
}

void TDateTimePicker::setDateTimeValue(const QDateTime &value)
{
    m_time = value.time();
    setDate(value.date());
}

int TDateTimePicker::fieldAtCursor() const
{
    const QLineEdit *line = lineEdit();
    // The start of a selection counts, otherwise the caret. In "05.03.2024", caret positions 0 to
    // 2 give field 0 and 3 to 5 give field 1. A position past the last field gives the last field,
    // and text with no digits gives 0.
    const int pos = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    const QVector<QPair<int, int>> spans = fieldSpans(lineEdit()->text());
    for (int k = 0; k < spans.size(); ++k)
        if (pos <= spans.at(k).first + spans.at(k).second)
            return k;
    return qMax(0, int(spans.size()) - 1);
}

void TDateTimePicker::selectField(int field)
{
    const QVector<QPair<int, int>> spans = fieldSpans(lineEdit()->text());
    if (spans.isEmpty())
        return;
    // The index is clamped, so Left at the first field or Right at the last stays put. The k-th
    // digit run is taken as the k-th section of the display format.
    m_field = qBound(0, field, int(spans.size()) - 1);
    setCurrentSectionIndex(m_field);
    lineEdit()->setSelection(spans.at(m_field).first, spans.at(m_field).second);
}

void TDateTimePicker::typeDigit(int digit)
{
    // Only day, month and year fields take typed digits.
    const Section kind = sectionAt(m_field);
    if (kind != DaySection && kind != MonthSection && kind != YearSection)
        return;
    // The date before the first digit is kept, so a refused value can put it back.
    if (m_typed.isEmpty())
        m_beforeTyping = date();
    const QString typed = m_typed + QChar(u'0' + digit);
    const int value = typed.toInt();
    // A first digit that cannot begin a two-digit value completes the field. Day: 4 gives 40 > 31,
    // so it completes at once; 2 gives 20, so it waits for a second digit. Month: 2 completes, 1
    // waits.
    bool complete = typed.size() >= (kind == YearSection ? 4 : 2);
    if (kind == DaySection && value * 10 > 31)
        complete = true;
    if (kind == MonthSection && value * 10 > 12)
        complete = true;
    const QDate from = m_beforeTyping;
    QDate typedDate;
    // The typed value replaces only its own field of the earlier date. For example, a day of 31
    // typed over 2024-06-15 gives 2024-06-31, which is invalid.
    if (kind == DaySection)
        typedDate = QDate(from.year(), from.month(), value);
    else if (kind == MonthSection)
        typedDate = QDate(from.year(), value, from.day());
    else
        typedDate = QDate(value, from.month(), from.day());
    // A lone 0, as in the first digit of "05", is not valid, so the shown date does not change
    // while it waits; a completed "00" is refused.
    const bool valid = value > 0 && typedDate.isValid() && typedDate >= minimumDate() && typedDate <= maximumDate();
    if (complete) {
        m_typed.clear();
        if (!valid) {
            // No such date: the field keeps the value it had.
            QApplication::beep();
            setDate(from);
            selectField(m_field);
            return;
        }
        setDate(typedDate);
        // After the last field, selectField's clamp keeps the selection on that last field.
        selectField(m_field + 1);
        return;
    }
    m_typed = typed;
    // A day or month of one digit shows at once; a year only when whole.
    if (kind != YearSection && valid)
        setDate(typedDate);
    selectField(m_field);
}

void TDateTimePicker::keyPressEvent(QKeyEvent *event)
{
    // The keypad modifier is dropped so keypad digits and arrows act like those on the main keys.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const QString text = event->text();
    // The field selected, also where the selection was set from outside.
    const int field = fieldAtCursor();
    // When the caret moved because of a click, Tab or code, the digits typed so far start over.
    if (field != m_field) {
        m_field = field;
        m_typed.clear();
    }
    // Only a single ASCII digit with no modifier is typed. Digits of other scripts reach the
    // default branch and are swallowed as printable text.
    if (mods == Qt::NoModifier && text.size() == 1 && text.at(0).isDigit() && text.at(0).unicode() < 0x80) {
        typeDigit(text.at(0).unicode() - u'0');
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (mods == Qt::NoModifier) {
            m_typed.clear();
            selectField(m_field + (event->key() == Qt::Key_Left ? -1 : 1));
            event->accept();
            return;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (mods == Qt::NoModifier) {
            m_typed.clear();
            // stepBy acts on the current section, so that section is set to the selected field
            // first. The field is selected again afterwards because stepping rewrites the text.
            setCurrentSectionIndex(m_field);
            stepBy(event->key() == Qt::Key_Up ? 1 : -1);
            selectField(m_field);
            event->accept();
            return;
        }
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        event->accept();   // a field is never left half empty
        return;
    default:
        if (mods == Qt::NoModifier && !text.isEmpty() && text.at(0).isPrint()) {
            event->accept();   // no free text
            return;
        }
        break;
    }
    // Keys not handled above, such as Tab, Enter and keys with modifiers, go to QDateEdit.
    QDateEdit::keyPressEvent(event);
}

void TDateTimePicker::focusInEvent(QFocusEvent *event)
{
    QDateEdit::focusInEvent(event);
    m_typed.clear();
    // Tab selects the first field and Shift+Tab the last. Other focus reasons keep QDateEdit's own
    // selection.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        selectField(event->reason() == Qt::TabFocusReason ? 0 : int(fieldSpans(lineEdit()->text()).size()) - 1);
}

void TDateTimePicker::focusOutEvent(QFocusEvent *event)
{
    m_typed.clear();   // what was typed is in the date already
    QDateEdit::focusOutEvent(event);
}

bool TDateTimePicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton)
                break;
            // The field under the pointer, selected whole.
            if (!hasFocus())
                setFocus(Qt::MouseFocusReason);
            m_typed.clear();
            // The caret goes to the clicked point and that field is selected. Returning true keeps
            // the line edit from starting its own selection.
            lineEdit()->setCursorPosition(lineEdit()->cursorPositionAt(mouse->position().toPoint()));
            selectField(fieldAtCursor());
            return true;
        }
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            // Left-button drags and releases are swallowed, so a drag cannot select across fields.
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
                || (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton))
                return true;
            break;
        default:
            break;
        }
    }
    return QDateEdit::eventFilter(watched, event);
}

void TDropDownList::showPopup()
{
    // Wide enough for the longest item, as the item view measures it.
    QAbstractItemView *list = view();
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = qMax(widest, list->sizeHintForIndex(model()->index(i, modelColumn(), rootModelIndex())).width());
    // The frame counts on both sides. The scroll bar counts only when it will show, for example
    // with 15 items and 10 visible.
    int needed = widest + 2 * list->frameWidth();
    if (count() > maxVisibleItems())
        needed += list->verticalScrollBar()->sizeHint().width();
    list->setMinimumWidth(needed);
    QComboBox::showPopup();
    // The popup's container can stay narrower than the list's minimum width, so it is widened when
    // it is a separate window.
    QWidget *popup = list->window();
    if (popup != window() && popup->width() < needed)
        popup->resize(needed, popup->height());
}

TComboBox::TComboBox(QWidget *parent) : TDropDownList(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Qt's editable box makes typed text that equals an item a pick when its
    // editing finishes (Enter, or the focus leaving it); here only a pick is.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    // activated comes only from a user's pick, so selected() follows picks and nothing else.
    connect(this, &QComboBox::activated, this, &TComboBox::selected);
}

void TComboBox::appendItem(const QString &text)
{
    // Signals are blocked so adding an item raises nothing. Because an empty box makes the new
    // item current and replaces the text, both the index and the text are put back, and an index
    // of -1 is restored as "no item".
    const int index = currentIndex();
    const QString edit = currentText();
    const QSignalBlocker blocker(this);
    addItem(text);
    if (currentIndex() != index)
        setCurrentIndex(index);
    if (currentText() != edit)
        setEditText(edit);
}
