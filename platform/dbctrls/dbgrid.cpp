#include "dbctrls/dbgrid.h"

#include "app/bind.h"
#include "app/controls.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QValidator>

// ---------------------------------------------------------------- delegate

namespace {

// Keeps a cell editor's text within the field's declared size, counted in
// characters as the field counts them (the platform's grid limits its editor
// so): typing stops there, and pasted text is cut, never inside a character.
// A text shown longer (a picked item that the field will cut) keeps its
// length until the user shortens it.
class SizeLimit : public QValidator {
public:
    SizeLimit(int limit, QObject *parent) : QValidator(parent), m_limit(limit), m_allowed(limit) {}

    State validate(QString &input, int &pos) const override
    {
        if (characterCount(input) > m_allowed) {
            input = leftCharacters(input, m_allowed);
            pos = qMin(pos, int(input.size()));
        }
        m_allowed = qMax(m_limit, characterCount(input));
        return Acceptable;
    }

    void show(QLineEdit *line, const QString &text) const
    {
        m_allowed = qMax(m_limit, characterCount(text));
        line->setText(text);
    }

private:
    const int m_limit;
    mutable int m_allowed;   // the limit, or the length of a longer text shown
};

// Shows a text in a cell editor, whole also where it is longer than the limit.
void showWhole(QLineEdit *line, const QString &text)
{
    if (const auto *limit = dynamic_cast<const SizeLimit *>(line->validator()))
        limit->show(line, text);
    else
        line->setText(text);
}

} // namespace

// Cell editor: a line edit, or an editable combo box offering the column's
// pick list. The first change typed into it puts the dataset into edit state.
// Enter, Tab and the focus leaving the editor first write its text to the
// field; a text that the field refuses keeps the editor open.
class TDBGridDelegate : public QStyledItemDelegate {
public:
    explicit TDBGridDelegate(TDBGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QStringList pick = m_grid->dataModel()->columnPickList(index.column());
        const int limit = m_grid->textLimit(index.column());
        QWidget *editor = nullptr;
        QLineEdit *line = nullptr;
        if (!pick.isEmpty()) {
            auto *combo = new TDropDownList(parent);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setCompleter(nullptr);   // typed keys stay as typed, as in a plain cell
            combo->setFrame(false);
            combo->addItems(pick);
            QObject::connect(combo, qOverload<int>(&QComboBox::activated), m_grid, [g = m_grid] { g->beginEdit(); });
            // A picked item shows whole; the field cuts it to its size.
            QObject::connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), combo, [combo](int i) {
                if (i >= 0)
                    showWhole(combo->lineEdit(), combo->itemText(i));
            });
            editor = combo;
            line = combo->lineEdit();
        } else {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
            line = qobject_cast<QLineEdit *>(editor);
        }
        if (line) {
            if (limit > 0)
                line->setValidator(new SizeLimit(limit, line));
            QObject::connect(line, &QLineEdit::textEdited, m_grid, [g = m_grid] { g->beginEdit(); });
        }
        m_grid->m_editor = editor;
        m_grid->m_editorIndex = index;
        return editor;
    }

    // A pick-list editor is at least as wide as its longest item and its
    // arrow, so that its text stands beside the arrow; it may cover the
    // next cells while it is open.
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            QRect r = editor->geometry();
            r.setWidth(qMax(r.width(), combo->sizeHint().width()));
            editor->setGeometry(r);
        }
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QString text = index.data(Qt::EditRole).toString();
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            combo->setCurrentIndex(-1);
            showWhole(combo->lineEdit(), text);
            combo->lineEdit()->selectAll();   // the first key replaces the value
            return;
        }
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            showWhole(line, text);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        if (!editor)
            return QStyledItemDelegate::eventFilter(object, event);
        if (event->type() == QEvent::KeyPress) {
            auto *combo = qobject_cast<QComboBox *>(editor);
            if (combo && combo->view()->isVisible())
                return QStyledItemDelegate::eventFilter(object, event);
            // Enter commits and posts at once (Qt's own handling defers it to
            // the event loop); Enter and Tab first write the text.
            switch (static_cast<QKeyEvent *>(event)->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (m_grid->takeEditorText())
                    emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
                return true;
            case Qt::Key_Tab:
                if (m_grid->takeEditorText())
                    emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
                return true;
            case Qt::Key_Backtab:
                if (m_grid->takeEditorText())
                    emit closeEditor(editor, QAbstractItemDelegate::EditPreviousItem);
                return true;
            default:
                break;
            }
        } else if (event->type() == QEvent::FocusOut) {
            return focusLeft(editor, static_cast<QFocusEvent *>(event));
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    // True when the editor keeps the focus: its text was refused.
    bool focusLeft(QWidget *editor, QFocusEvent *event)
    {
        // Another window or a popup holds the focus for a while (an error
        // box, the pick list's drop-down): the editor stays as it is.
        if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
            return false;
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (w == editor)
                return false;
        if (!m_grid->takeEditorText())
            return true;   // the focus is back in the editor
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        return false;
    }

    TDBGrid *m_grid;
};

// ---------------------------------------------------------------- indicator

// The row indicator column. Its width is fixed, so its size hint needs no
// measuring of section texts (Qt's header measures up to 200 of them after
// every fetched row).
class TIndicatorHeader : public QHeaderView {
public:
    explicit TIndicatorHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent) {}
    QSize sizeHint() const override { return QSize(width(), defaultSectionSize()); }
};

// ---------------------------------------------------------------- columns

void TDBGridColumns::Add(const QString &fieldName, const QString &title, const QStringList &pickList)
{
    QVector<TColumn> cols = m_grid->m_model->definedColumns();
    cols.push_back(TColumn(fieldName, title, pickList));
    m_grid->m_model->setColumns(cols);
}

int TDBGridColumns::Count() const
{
    return m_grid->m_model->definedColumns().size();
}

const TColumn &TDBGridColumns::operator[](int i) const
{
    return m_grid->m_model->definedColumns().at(i);
}

void TDBGridColumns::Clear()
{
    m_grid->m_model->setColumns({});
}

// ---------------------------------------------------------------- grid

TDBGrid::TDBGrid(QWidget *parent)
    : QTableView(parent), m_model(new TDataSetModel(this)), m_columns(this)
{
    setVerticalHeader(new TIndicatorHeader(this));
    setItemDelegate(new TDBGridDelegate(this));
    setModel(m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // A click on the current cell opens its editor at once (mouseReleaseEvent),
    // not after Qt's double-click delay, which would drop the keys typed meanwhile.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(true);
    setShowGrid(true);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

    QHeaderView *titles = horizontalHeader();
    titles->setSectionsClickable(false);
    titles->setHighlightSections(false);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titles->setStretchLastSection(false);

    QHeaderView *indicator = verticalHeader();
    indicator->setSectionsClickable(false);
    indicator->setHighlightSections(false);
    indicator->setSectionResizeMode(QHeaderView::Fixed);
    const QFontMetrics fm(font());
    indicator->setMinimumSectionSize(1);
    indicator->setDefaultSectionSize(fm.height() + 4);
    indicator->setFixedWidth(fm.horizontalAdvance(QStringLiteral("\u25B6")) + 10);

    connect(titles, &QHeaderView::sectionResized, this, [this] {
        if (!m_model->changingRows())
            saveWidths();
    });
    connect(m_model, &TDataSetModel::modelRebuilt, this, [this] {
        restoreWidths();
        fillViewport(true);
        syncFromDataSet();
    });
    // What fails where Qt's view calls the model (fetching as it scrolls).
    connect(m_model, &TDataSetModel::failed, this,
            [](std::exception_ptr failure) { app::guarded([&] { std::rethrow_exception(failure); }); });
    connect(qApp, &QApplication::focusChanged, this, &TDBGrid::focusMoved);
    restoreWidths();
    syncFromDataSet();
}

TDBGrid::~TDBGrid()
{
    // Focus moves while the widget parts below this class are torn down.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void TDBGrid::SetDataSource(TDataSource *source)
{
    for (const auto &c : m_links)
        disconnect(c);
    m_links.clear();
    m_source = source;
    m_model->setDataSource(source);   // the model hears the data source first
    if (source) {
        m_links << connect(source, &TDataSource::currentChanged, this, &TDBGrid::syncFromDataSet)
                << connect(source, &TDataSource::updateRecord, this, [this] {
                       // A post or a move takes what the cell editor holds, or
                       // stops when the field refuses it.
                       if (!m_editor)
                           return;
                       try {
                           writeEditorText();
                       } catch (...) {
                           if (TDataSet *ds = dataSet())
                               ds->refuseUpdate(std::current_exception());
                       }
                   })
                << connect(source, &TDataSource::stateChanged, this, [this] {
                       // Posted or cancelled elsewhere (the navigator): the
                       // editor's text is in the row or given up.
                       if (m_editor && !isEditing(dataSet()))
                           closeEditor(m_editor, QAbstractItemDelegate::NoHint);
                   });
    }
    syncFromDataSet();
}

void TDBGrid::addColumn(const QString &fieldName, const QString &title, const QStringList &pickList)
{
    m_columns.Add(fieldName, title, pickList);
}

bool TDBGrid::ReadOnly() const
{
    return m_model->isReadOnly();
}

void TDBGrid::SetReadOnly(bool on)
{
    m_model->setReadOnly(on);
}

TDataSet *TDBGrid::dataSet() const
{
    return m_model->dataSet();
}

bool TDBGrid::canChange() const
{
    TDataSet *ds = dataSet();
    return !ReadOnly() && ds && ds->Active() && ds->CanModify();
}

int TDBGrid::SelectedIndex() const
{
    const QModelIndex cur = currentIndex();
    return cur.isValid() ? cur.column() : m_selected;
}

void TDBGrid::SetSelectedIndex(int column)
{
    if (column < 0 || column >= m_model->columnCount())
        return;
    m_selected = column;
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    const QModelIndex idx = m_model->index(row, column);
    {
        QScopedValueRollback<bool> guard(m_syncing, true);
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
    }
    updateGeometries();   // scroll ranges of column widths just changed
    scrollTo(idx, QAbstractItemView::EnsureVisible);
}

TField *TDBGrid::SelectedField() const
{
    return m_model->columnField(SelectedIndex());
}

void TDBGrid::syncFromDataSet()
{
    if (!selectionModel() || m_model->rowCount() == 0 || m_model->columnCount() == 0)
        return;
    TDataSet *ds = dataSet();
    int row = ds && ds->Active() && ds->RecNo() >= 0 ? ds->RecNo() : 0;
    row = qBound(0, row, m_model->rowCount() - 1);
    const int col = qBound(0, m_selected, m_model->columnCount() - 1);
    const QModelIndex idx = m_model->index(row, col);
    if (idx == currentIndex() && selectionModel()->isSelected(idx))
        return;
    QScopedValueRollback<bool> guard(m_syncing, true);
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
}

void TDBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    {
        // An editor closed by this move leaves the post to the row change.
        QScopedValueRollback<bool> guard(m_moving, true);
        QTableView::currentChanged(current, previous);
    }
    if (m_syncing || m_model->changingRows() || !current.isValid())
        return;
    m_selected = current.column();
    TDataSet *ds = dataSet();
    if (!ds || !ds->Active() || m_model->dataRowCount() == 0 || current.row() == ds->RecNo())
        return;
    {
        QScopedValueRollback<bool> guard(m_syncing, true);
        app::guarded([&] { ds->SetRecNo(current.row()); });
    }
    syncFromDataSet();   // the dataset may have refused the move
}

void TDBGrid::fillViewport(bool rebuilt)
{
    // Never while rows are being added or removed: only once they stand.
    if ((m_model->changingRows() && !rebuilt) || !m_model->canFetchMore(QModelIndex()))
        return;
    const int rowHeight = qMax(1, verticalHeader()->defaultSectionSize());
    const int top = qMax(0, rowAt(0));
    m_model->fetchUntil(top + viewport()->height() / rowHeight + 1);
}

void TDBGrid::updateGeometries()
{
    QTableView::updateGeometries();
    fillViewport();
}

void TDBGrid::verticalScrollbarValueChanged(int value)
{
    QTableView::verticalScrollbarValueChanged(value);
    fillViewport();
}

int TDBGrid::textLimit(int column) const
{
    TField *f = m_model->columnField(column);
    if (!f || (f->DataType() != TFieldType::String && f->DataType() != TFieldType::Unknown))
        return 0;
    return f->Size();
}

void TDBGrid::writeEditorText()
{
    QString text;
    if (auto *combo = qobject_cast<QComboBox *>(m_editor.data()))
        text = combo->currentText();
    else if (auto *line = qobject_cast<QLineEdit *>(m_editor.data()))
        text = line->text();
    else
        return;
    m_model->setCellText(m_editorIndex, text);
}

bool TDBGrid::takeEditorText()
{
    if (!m_editor)
        return true;
    bool written = false;
    app::guarded([&] {
        writeEditorText();
        written = true;
    });
    if (!written && m_editor)
        m_editor->setFocus();
    return written;
}

bool TDBGrid::editorHasFocus() const
{
    for (QWidget *w = QApplication::focusWidget(); w && m_editor; w = w->parentWidget())
        if (w == m_editor)
            return true;
    return false;
}

void TDBGrid::commitData(QWidget *editor)
{
    if (editor && editor == m_editor)
        takeEditorText();
    else
        QTableView::commitData(editor);
}

bool TDBGrid::beginEdit()
{
    bool ok = false;
    app::guarded([&] { ok = m_source && m_source->Edit(); });
    return ok;
}

bool TDBGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (trigger == QAbstractItemView::AnyKeyPressed && (editTriggers() & trigger) && index.isValid()
        && (m_model->flags(index) & Qt::ItemIsEditable) && !isEditing(dataSet())) {
        if (!beginEdit())
            return false;
    }
    return QTableView::edit(index, trigger, event);
}

void TDBGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool submit = hint == QAbstractItemDelegate::SubmitModelCache;
    const bool revert = hint == QAbstractItemDelegate::RevertModelCache;
    if (editor == m_editor) {
        m_editor = nullptr;   // its text is committed; a post needs nothing more from it
        m_editorIndex = QPersistentModelIndex();
    }
    QTableView::closeEditor(editor, submit || revert ? QAbstractItemDelegate::NoHint : hint);
    if (m_moving)
        return;
    if (submit)
        postRow();
    else if (revert)
        cancelRow();
}

void TDBGrid::postRow()
{
    TDataSet *ds = dataSet();
    if (!isEditing(ds) || !ds->Modified())
        return;
    app::guarded([&] { ds->Post(); });
}

void TDBGrid::cancelRow()
{
    TDataSet *ds = dataSet();
    if (isEditing(ds))
        app::guarded([&] { ds->Cancel(); });
}

void TDBGrid::insertRow()
{
    if (!canChange())
        return;
    TDataSet *ds = dataSet();
    app::guarded([&] { ds->Insert(); });
}

void TDBGrid::deleteRow()
{
    if (!canChange())
        return;
    TDataSet *ds = dataSet();
    if (ds->IsEmpty())
        return;
    if (!confirmRowDelete())
        return;
    app::guarded([&] { ds->Delete(); });
}

bool TDBGrid::appendAtEnd()
{
    TDataSet *ds = dataSet();
    if (!ds || !ds->Active())
        return false;
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    if (row < m_model->dataRowCount() - 1)
        return false;
    if (!ds->allFetched()) {
        app::guarded([&] { ds->fetchMore(TDataSetModel::FetchBatch); });
        if (m_model->dataRowCount() > row + 1)
            return false;   // more rows came: an ordinary move
    }
    if (!canChange())
        return false;
    if (ds->State() == TDataSetState::Insert && !ds->Modified())
        return true;   // already on a fresh row
    app::guarded([&] { ds->Append(); });
    return true;
}

QModelIndex TDBGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex cur = currentIndex();
    const int last = m_model->columnCount() - 1;
    if (cur.isValid() && action == QAbstractItemView::MoveNext && cur.column() == last) {
        if (cur.row() + 1 < m_model->dataRowCount())
            return m_model->index(cur.row() + 1, 0);
        m_selected = 0;
        if (appendAtEnd()) {
            TDataSet *ds = dataSet();
            return m_model->index(qMax(0, ds->RecNo()), 0);
        }
        if (cur.row() + 1 < m_model->dataRowCount())   // more rows were fetched
            return m_model->index(cur.row() + 1, 0);
        return m_model->index(cur.row(), 0);
    }
    if (cur.isValid() && action == QAbstractItemView::MovePrevious && cur.column() == 0)
        return m_model->index(qMax(0, cur.row() - 1), last);
    return QTableView::moveCursor(action, modifiers);
}

static bool movesCursor(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        return false;
    }
}

void TDBGrid::keyPressEvent(QKeyEvent *event)
{
    // A key that the cell editor passes on leaves the cell once its text is written.
    if (m_editor && movesCursor(event->key()) && !takeEditorText()) {
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    TDataSet *ds = dataSet();
    switch (event->key()) {
    case Qt::Key_Escape:
        if (isEditing(ds)) {
            cancelRow();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (isEditing(ds)) {
            postRow();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Backspace:
        // As a typed character opens the editor with that character,
        // Backspace opens it cleared.
        if (!m_editor && mods == Qt::NoModifier && currentIndex().isValid()) {
            if (!edit(currentIndex(), QAbstractItemView::AnyKeyPressed, event))
                event->ignore();
            return;
        }
        break;
    case Qt::Key_Insert:
        if (mods == Qt::NoModifier && canChange()) {
            insertRow();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Delete:
        if (mods == Qt::ControlModifier) {
            deleteRow();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Down:
        if (mods == Qt::NoModifier && appendAtEnd()) {
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

void TDBGrid::mousePressEvent(QMouseEvent *event)
{
    m_pressed = QPersistentModelIndex();
    if (m_editor && indexAt(event->position().toPoint()) != m_editorIndex) {
        // The press leaves the cell. It moved the focus here first: if the
        // editor holds it again, the field refused its text just now.
        if (editorHasFocus() || !takeEditorText()) {
            event->accept();
            return;
        }
    }
    if (event->button() == Qt::LeftButton) {
        const QModelIndex at = indexAt(event->position().toPoint());
        m_pressed = at;
        m_pressedWasCurrent = at.isValid() && at == currentIndex();
    }
    QTableView::mousePressEvent(event);
}

void TDBGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPersistentModelIndex pressed = m_pressed;
    m_pressed = QPersistentModelIndex();
    if (!pressed.isValid())
        return;
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at != pressed || currentIndex() != at)
        return;
    if (m_pressedWasCurrent) {
        // A click on the current cell opens its editor, so that keys typed at
        // once go into it.
        if (!m_editor && (m_model->flags(at) & Qt::ItemIsEditable))
            edit(at, QAbstractItemView::AllEditTriggers, nullptr);
        return;
    }
    emit cellClick(at.column());
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit dblClick();
}

void TDBGrid::focusMoved(QWidget *old, QWidget *now)
{
    // Through window boundaries too: a pick list's drop-down is a popup window.
    auto inside = [this](QWidget *w) {
        for (; w; w = w->parentWidget())
            if (w == this)
                return true;
        return false;
    };
    if (!inside(old) || !now || inside(now))
        return;
    TDataSet *ds = dataSet();
    if (ds && ds->State() == TDataSetState::Insert && !ds->Modified())
        app::guarded([&] { ds->Cancel(); });
}

// ---------------------------------------------------------------- widths

QStringList TDBGrid::widthKey() const
{
    QStringList key;
    const int n = m_model->columnCount();
    for (int c = 0; c < n; ++c)
        key << m_model->columnFieldName(c).toLower();
    return key;
}

// Widths are remembered while the result is open, so that reopening the same
// columns keeps what the user gave them.
void TDBGrid::saveWidths()
{
    TDataSet *ds = dataSet();
    if (!ds || !ds->Active())
        return;
    m_savedKey = widthKey();
    m_savedWidths.clear();
    for (int c = 0; c < m_savedKey.size(); ++c)
        m_savedWidths << horizontalHeader()->sectionSize(c);
}

void TDBGrid::restoreWidths()
{
    const QStringList key = widthKey();
    if (key == m_savedKey && m_savedWidths.size() == key.size()) {
        const QVector<int> widths = m_savedWidths;
        for (int c = 0; c < key.size(); ++c)
            horizontalHeader()->resizeSection(c, widths.at(c));
        return;
    }
    // Default widths follow the declared column lengths and the titles.
    const QFontMetrics fm(font());
    const QFontMetrics hm(horizontalHeader()->font());
    const int digit = fm.horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < key.size(); ++c) {
        int chars = 10;
        if (TField *f = m_model->columnField(c)) {
            switch (f->DataType()) {
            case TFieldType::String:
            case TFieldType::Unknown:
                chars = f->Size() > 0 ? qMin(f->Size(), 30) : 20;
                break;
            case TFieldType::DateTime:
                chars = 19;
                break;
            default:
                chars = 10;
                break;
            }
        }
        const int width = qMax(chars * digit + 8, hm.horizontalAdvance(m_model->columnTitle(c)) + 12);
        horizontalHeader()->resizeSection(c, width);
    }
    saveWidths();
}
