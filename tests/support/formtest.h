#pragma once

// Forms made as the programs' start-up makes them, and what a user sees of
// and does to their controls: grid texts and titles, typing, the Tab order.

#include "app/form.h"
#include "dbctrls/datasource.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QApplication>
#include <QLineEdit>
#include <QList>
#include <QStringList>
#include <QTableView>
#include <QtTest/qtestkeyboard.h>

// Creates a form as the application object does: the instance, its
// reference set, the load steps of its definition (its active queries),
// its creation handler, hidden. The reference must be free (destroyForm).
template <class T>
T *createForm(T *&reference)
{
    T *form = new T();
    reference = form;
    form->runLoadSteps();
    form->runCreateHandler();
    form->hide();
    return form;
}

template <class T>
void destroyForm(T *&reference)
{
    delete reference;
    reference = nullptr;
}

// The data rows that a grid shows, every row fetched, each as the texts of
// its columns. An empty result, which a grid shows as one empty row, has none.
inline QList<QStringList> gridRows(QTableView *grid)
{
    QAbstractItemModel *model = grid->model();
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    int rows = model->rowCount();
    if (auto *m = qobject_cast<TDataSetModel *>(model))
        rows = m->dataRowCount();
    QList<QStringList> out;
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int c = 0; c < model->columnCount(); ++c)
            row << model->data(model->index(r, c)).toString();
        out << row;
    }
    return out;
}

// The texts of one grid column, every row fetched.
inline QStringList gridColumn(QTableView *grid, int column)
{
    QStringList out;
    for (const QStringList &row : gridRows(grid))
        out << row.value(column);
    return out;
}

inline QStringList gridTitles(QTableView *grid)
{
    QAbstractItemModel *model = grid->model();
    QStringList out;
    for (int c = 0; c < model->columnCount(); ++c)
        out << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return out;
}

// Types a text key by key into a widget, as a keyboard does: an ASCII
// character comes with its key code, any other (Cyrillic) as a key that
// carries only its text.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x20 && ch.unicode() < 0x7f) {
            QTest::keyClick(widget, char(ch.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
}

// The same, each key to the widget that holds the focus when it is pressed:
// a cell editor that the first key opens takes the rest.
inline void typeText(const QString &text)
{
    for (const QChar ch : text)
        typeText(QApplication::focusWidget(), QString(ch));
}

// The named widgets in the order in which Tab reaches them from the window
// itself, so the first is the one focused at the first showing.
inline QStringList focusChain(QWidget *window, const QStringList &names)
{
    QStringList out;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (names.contains(w->objectName()) && !out.contains(w->objectName()))
            out << w->objectName();
    return out;
}

// The items of a combo box's list, in order.
inline QStringList comboItems(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// The text of the open cell editor (or any edit) that holds the focus;
// "<none>" without one.
inline QString focusedEditorText()
{
    QWidget *w = QApplication::focusWidget();
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->currentText();
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->text();
    return QStringLiteral("<none>");
}
