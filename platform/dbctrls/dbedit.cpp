/*
 * Shows one field of the current row and writes typed text back. Each data-source signal that can
 * change the field reloads the text through load(). m_modified protects typed text from those
 * reloads until it is posted, cancelled or dropped by a move. typed() asks the data source for
 * edit state on the first key. finish() writes the text and posts on Enter or focus loss.
 * updateRecord writes pending text before the dataset posts or moves. m_writing keeps the edit's
 * own write from reloading the text.
 */
#include "dbctrls/dbedit.h"

#include "app/bind.h"

#include <QKeyEvent>
#include <QScopedValueRollback>

TDBEdit::TDBEdit(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &TDBEdit::typed);
    connect(this, &QLineEdit::editingFinished, this, &TDBEdit::finish);
    updateReadOnly();
}

void TDBEdit::SetDataSource(TDataSource *source)
{
    for (const auto &c : m_links)
        disconnect(c);
    m_links.clear();
    m_source = source;
    if (source) {
        auto reload = [this] {
            m_modified = false;
            load();
        };
        // A new dataset or a new current row discards whatever was typed.
        m_links << connect(source, &TDataSource::dataSetChanged, this, reload)
                << connect(source, &TDataSource::currentChanged, this, reload)
                << connect(source, &TDataSource::rowChanged, this, [this](int row) {
                       TDataSet *ds = m_source ? m_source->DataSet() : nullptr;
                       // A change to the current row reloads only when nothing is typed and the
                       // change is not this edit's own write.
                       if (!m_writing && !m_modified && ds && row == ds->RecNo())
                           load();
                   })
                << connect(source, &TDataSource::stateChanged, this, [this] {
                       // After a post or cancel the typed text is given up and the field's value
                       // shown; read-only is recomputed on every state change.
                       if (!isEditing(m_source ? m_source->DataSet() : nullptr)) {
                           m_modified = false;
                           load();
                       }
                       updateReadOnly();
                   })
                << connect(source, &TDataSource::updateRecord, this, [this] {
                       // Before the dataset posts or moves, pending typed text goes into the
                       // field; a refused text is handed to refuseUpdate instead of escaping the
                       // signal.
                       if (m_modified && !m_writing) {
                           if (TField *f = Field()) {
                               QScopedValueRollback<bool> guard(m_writing, true);
                               try {
                                   f->SetAsString(text());
                               } catch (...) {
                                   f->DataSet()->refuseUpdate(std::current_exception());
                               }
                           }
                       }
                   })
                << connect(source, &QObject::destroyed, this, [this] { load(); });
    }
    m_modified = false;
    load();
}

void TDBEdit::SetDataField(const QString &name)
{
    m_dataField = name;
    m_modified = false;
    load();
}

TField *TDBEdit::Field() const
{
    TDataSet *ds = m_source ? m_source->DataSet() : nullptr;
    if (!ds || !ds->Active() || m_dataField.isEmpty())
        return nullptr;
    return ds->FindField(m_dataField);
}

void TDBEdit::load()
{
    TField *f = Field();
    setText(f ? f->AsString() : QString());
    // The cursor at 0 shows the start of a text longer than the edit.
    setCursorPosition(0);
    updateReadOnly();
}

void TDBEdit::updateReadOnly()
{
    TField *f = Field();
    TDataSet *ds = f ? f->DataSet() : nullptr;
    // m_source is non-null here, since Field() found the field only through it.
    const bool writable = ds && ds->CanModify() && (m_source->AutoEdit() || isEditing(ds));
    setReadOnly(!writable);
}

void TDBEdit::typed()
{
    // With no field, a closed dataset or a missing field, the keystroke is undone by reloading.
    if (!Field()) {
        load();
        return;
    }
    bool ok = false;
    // guarded shows a failure; ok then stays false and the typed text is dropped.
    app::guarded([&] { ok = m_source->Edit(); });
    if (!ok) {
        m_modified = false;
        load();
        return;
    }
    m_modified = true;
}

void TDBEdit::finish()
{
    if (!m_modified)
        return;
    TField *f = Field();
    if (!f)
        return;
    TDataSet *ds = f->DataSet();
    app::guarded([&] {
        {
            // m_writing covers only the write, so the rowChanged it causes does not reload; Post's
            // own signals come after the guard ends.
            QScopedValueRollback<bool> guard(m_writing, true);
            f->SetAsString(text());
        }
        ds->Post();
        // Reached only when both the write and Post succeed; otherwise m_modified stays true and
        // the typed text stays for another try.
        m_modified = false;
    });
    if (!m_modified)
        load();
}

void TDBEdit::keyPressEvent(QKeyEvent *event)
{
    // Escape with nothing typed falls through to QLineEdit.
    if (event->key() == Qt::Key_Escape && m_modified) {
        m_modified = false;
        TDataSet *ds = Field() ? Field()->DataSet() : nullptr;
        if (isEditing(ds))
            app::guarded([&] { ds->Cancel(); });
        load();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
