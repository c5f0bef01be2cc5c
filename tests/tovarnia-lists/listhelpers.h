#pragma once

#include "app/form.h"
#include "data/dataset.h"

#include <QAbstractItemModel>
#include <QStringList>
#include <QTableView>

// Creates a form as the start-up does: the reference first, then the load
// steps of its definition, then its creation handler.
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

// The texts of one grid column, every row fetched.
inline QStringList gridColumn(QTableView *grid, int column)
{
    QAbstractItemModel *model = grid->model();
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->data(model->index(r, column), Qt::DisplayRole).toString();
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

// Every value of one field of a dataset, read from first to last; the
// cursor ends on the last row.
inline QStringList fieldValues(TDataSet *data, const QString &field)
{
    QStringList out;
    data->First();
    while (!data->Eof()) {
        out << data->FieldByName(field)->AsString();
        data->Next();
    }
    return out;
}

#include <QtTest/qtestkeyboard.h>

// Types text key by key, Cyrillic included (QTest::keyClicks takes ASCII only).
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        const QString s(ch);
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, s, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, s, Qt::NoModifier);
    }
}

// The named widgets in the order of the window's focus chain.
inline QStringList focusChain(QWidget *window, const QStringList &names)
{
    QStringList out;
    QWidget *w = window->nextInFocusChain();
    while (w && w != window) {
        if (names.contains(w->objectName()) && !out.contains(w->objectName()))
            out << w->objectName();
        w = w->nextInFocusChain();
    }
    return out;
}
