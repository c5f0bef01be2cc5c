#include "app/controls.h"

#include "core/formatsettings.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(QWidget *parent) : QGroupBox(parent), m_group(new QButtonGroup(this))
{
    m_group->setExclusive(true);
    new QVBoxLayout(this);
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (!checked || m_setting || id == m_index)
            return;
        m_index = id;
        emit clicked();
    });
}

void TRadioGroup::setItems(const QStringList &items)
{
    for (QAbstractButton *b : m_group->buttons()) {
        m_group->removeButton(b);
        delete b;
    }
    m_items = items;
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items.at(i), this);
        b->setObjectName(QStringLiteral("%1_item%2").arg(objectName()).arg(i));
        m_group->addButton(b, i);
        layout()->addWidget(b);
    }
    m_index = -1;
}

void TRadioGroup::setItemIndex(int index)
{
    m_setting = true;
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

TDateTimePicker::TDateTimePicker(QWidget *parent) : QDateEdit(parent), m_time(0, 0)
{
    setCalendarPopup(true);
    setDisplayFormat(app::FormatSettings::shortDateFormat());
}

void TDateTimePicker::setDateTimeValue(const QDateTime &value)
{
    m_time = value.time();
    setDate(value.date());
}

TComboBox::TComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Qt's editable box makes typed text that equals an item a pick when its
    // editing finishes (Enter, or the focus leaving it); here only a pick is.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    connect(this, &QComboBox::activated, this, &TComboBox::selected);
}

void TComboBox::appendItem(const QString &text)
{
    const int index = currentIndex();
    const QString edit = currentText();
    const QSignalBlocker blocker(this);
    addItem(text);
    if (currentIndex() != index)
        setCurrentIndex(index);
    if (currentText() != edit)
        setEditText(edit);
}
