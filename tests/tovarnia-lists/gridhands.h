#pragma once

// A user's hands on the counterparty grid: clicks and keys on the real
// widgets, shared by the in-process tests and the driver program that plays
// a second tovarnia on the same file.

#include "contragents.h"
#include "listhelpers.h"

#include <QApplication>
#include <QHeaderView>
#include <QtTest>

namespace gridhands {

// The user works in the counterparty window: it is the active one.
inline void activate()
{
    QWidget *window = f_Contragents;
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            qWarning("the counterparty window did not become active");
    }
}

// Row of the counterparty with this name in the grid (every row fetched); -1 when none.
inline int rowOf(const QString &name)
{
    return gridColumn(f_Contragents->DBGrid1, 0).indexOf(name);
}

// Clicks a cell of the row (column 4, "Тел.", then Home for the first
// column when that is asked for) and types the text; Enter posts.
inline void typeIntoRow(int row, int column, const QString &text)
{
    activate();
    TDBGrid *grid = f_Contragents->DBGrid1;
    const int clicked = column == 0 ? 4 : column;
    grid->scrollTo(grid->model()->index(row, clicked));
    const QRect cell = grid->visualRect(grid->model()->index(row, clicked));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    if (column == 0)
        QTest::keyClick(grid, Qt::Key_Home);
    // The first key opens the cell editor, which takes the rest.
    typeText(grid, text.left(1));
    typeText(QApplication::focusWidget(), text.mid(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

// Insert, the name typed into the new row, Enter.
inline void insertRow(const QString &name)
{
    activate();
    TDBGrid *grid = f_Contragents->DBGrid1;
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert);
    typeText(grid, name.left(1));
    typeText(QApplication::focusWidget(), name.mid(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

// Ctrl+Delete on the row (the confirmation is answered by the message service).
inline void deleteRow(int row)
{
    activate();
    TDBGrid *grid = f_Contragents->DBGrid1;
    grid->scrollTo(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->visualRect(grid->model()->index(row, 1)).center());
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
}

} // namespace gridhands
