/*
 * Builds a row of tool buttons, one per TNavigateBtn bit, and turns each click into the matching
 * dataset call. Button index i and flag 1 << i are tied together through the infos table and
 * slotOf, so the table must follow the enum's bit order. SetDataSource subscribes to the source's
 * signals so that every position or state change reruns updateButtons. updateButtons works out
 * each button's enabled flag from whether the dataset is active, its Bof/Eof position, CanModify
 * and its state. BtnClick runs the action inside app::guarded and then refreshes the buttons
 * itself.
 */
#include "dbctrls/dbnavigator.h"

#include "app/bind.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {
struct ButtonInfo {
    const char *name;
    const char *glyph;
};
// Entry i describes the button for flag 1 << i. The constructor, SetVisibleButtons and
// updateButtons all index by that position, so the order here must match the enum's bits.
const ButtonInfo infos[TDBNavigator::ButtonCount] = {
    {"nbFirst", "|\u25C0"}, {"nbPrior", "\u25C0"}, {"nbNext", "\u25B6"}, {"nbLast", "\u25B6|"},
    {"nbInsert", "+"},      {"nbDelete", "\u2212"}, {"nbEdit", "\u25B2"}, {"nbPost", "\u2714"},
    {"nbCancel", "\u2716"}, {"nbRefresh", "\u21BB"},
};

// Returns the index of the highest set bit. For example, nbPost (0x080) halves seven times before
// reaching 1, giving slot 7. A zero flag gives slot 0.
int slotOf(TDBNavigator::TNavigateBtn which)
{
    int slot = 0;
    for (unsigned v = unsigned(which); v > 1; v >>= 1)
        ++slot;
    return slot;
}
} // namespace

TDBNavigator::TDBNavigator(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < ButtonCount; ++i) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(infos[i].name));
        b->setText(QString::fromUtf8(infos[i].glyph));
        b->setFocusPolicy(Qt::NoFocus);   // the focus stays in the grid
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Button i is bound to flag 1 << i; the lambda captures the flag by value.
        const auto which = TNavigateBtn(1 << i);
        connect(b, &QToolButton::clicked, this, [this, which] { BtnClick(which); });
        layout->addWidget(b);
        m_buttons[i] = b;
    }
    updateButtons();
}

void TDBNavigator::SetDataSource(TDataSource *source)
{
    // Drops the links to the previous source so its signals no longer refresh these buttons.
    for (const auto &c : m_links)
        disconnect(c);
    m_links.clear();
    m_source = source;
    if (source) {
        auto update = [this] { updateButtons(); };
        m_links << connect(source, &TDataSource::dataSetChanged, this, update)
                << connect(source, &TDataSource::stateChanged, this, update)
                << connect(source, &TDataSource::currentChanged, this, update)
                << connect(source, &TDataSource::rowsAppended, this, update)
                << connect(source, &TDataSource::rowInserted, this, update)
                << connect(source, &TDataSource::rowRemoved, this, update)
                << connect(source, &QObject::destroyed, this, update);
    }
    updateButtons();
}

void TDBNavigator::SetVisibleButtons(TButtonSet buttons)
{
    m_visible = buttons;
    for (int i = 0; i < ButtonCount; ++i)
        m_buttons[i]->setVisible(m_visible.testFlag(TNavigateBtn(1 << i)));
}

void TDBNavigator::SetFlat(bool on)
{
    m_flat = on;
    for (QToolButton *b : m_buttons)
        b->setAutoRaise(on);
}

QToolButton *TDBNavigator::button(TNavigateBtn which) const
{
    return m_buttons[slotOf(which)];
}

void TDBNavigator::updateButtons()
{
    // With no source or no dataset every flag below is false, so all buttons end up disabled.
    TDataSet *ds = m_source ? m_source->DataSet() : nullptr;
    const bool active = ds && ds->Active();
    const bool up = active && !ds->Bof();
    const bool down = active && !ds->Eof();
    const bool live = active && ds->CanModify();
    const bool browsing = live && ds->State() == TDataSetState::Browse;
    const bool editing = live && ds->editing();
    // The order follows the slots of infos. Delete additionally needs at least one row.
    const bool enabled[ButtonCount] = {
        up, up, down, down,                       // first, prior, next, last
        browsing,                                 // insert
        browsing && !ds->IsEmpty(),               // delete
        browsing,                                 // edit
        editing, editing,                         // post, cancel
        browsing,                                 // refresh
    };
    for (int i = 0; i < ButtonCount; ++i)
        m_buttons[i]->setEnabled(enabled[i]);
}

void TDBNavigator::BtnClick(TNavigateBtn which)
{
    TDataSet *ds = m_source ? m_source->DataSet() : nullptr;
    if (!ds)
        return;
    // Runs whether or not the button is enabled; a failing dataset call is left to app::guarded.
    app::guarded([&] {
        switch (which) {
        case nbFirst:
            ds->First();
            break;
        case nbPrior:
            ds->Prior();
            break;
        case nbNext:
            ds->Next();
            break;
        case nbLast:
            ds->Last();
            break;
        case nbInsert:
            ds->Insert();
            break;
        case nbDelete:
            // With ConfirmDelete off the row is deleted without asking; a declined confirmation
            // leaves it in place.
            if (!m_confirmDelete || confirmRowDelete())
                ds->Delete();
            break;
        case nbEdit:
            ds->Edit();
            break;
        case nbPost:
            ds->Post();
            break;
        case nbCancel:
            ds->Cancel();
            break;
        case nbRefresh:
            ds->Refresh();
            break;
        }
    });
    // Refreshes even when the action failed or the dataset emitted no signal.
    updateButtons();
}
