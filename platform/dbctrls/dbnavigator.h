#pragma once

// TDBNavigator: ten buttons that move through and change the dataset of its
// data source (objectNames "nbFirst" ... "nbRefresh").
//
//   DBNavigator1->SetDataSource(DataSource1);
//   DBNavigator1->SetFlat(true);
//   DBNavigator1->SetVisibleButtons(TDBNavigator::nbFirst | TDBNavigator::nbPrior
//                                   | TDBNavigator::nbNext | TDBNavigator::nbLast);
//
// First and prior are disabled at Bof, next and last at Eof; every button is
// disabled on a closed dataset. Insert, delete, edit, post, cancel and refresh
// act only on a result that can be modified: insert, edit, delete and refresh
// while browsing (delete needs a row), post and cancel while editing or
// inserting. Delete asks "Delete record?" first (ConfirmDelete, on by
// default). A failing action shows the error box.

#include <QPointer>
#include <QWidget>

#include "dbctrls/datasource.h"

class QToolButton;

class TDBNavigator : public QWidget {
    Q_OBJECT
public:
    enum TNavigateBtn {
        nbFirst = 0x001,
        nbPrior = 0x002,
        nbNext = 0x004,
        nbLast = 0x008,
        nbInsert = 0x010,
        nbDelete = 0x020,
        nbEdit = 0x040,
        nbPost = 0x080,
        nbCancel = 0x100,
        nbRefresh = 0x200,
    };
    Q_DECLARE_FLAGS(TButtonSet, TNavigateBtn)
    Q_FLAG(TButtonSet)
    static constexpr int ButtonCount = 10;
    static TButtonSet allButtons() { return TButtonSet(0x3FF); }

    explicit TDBNavigator(QWidget *parent = nullptr);

    void SetDataSource(TDataSource *source);
    TDataSource *DataSource() const { return m_source; }

    TButtonSet VisibleButtons() const { return m_visible; }
    void SetVisibleButtons(TButtonSet buttons);
    bool Flat() const { return m_flat; }
    void SetFlat(bool on);
    bool ConfirmDelete() const { return m_confirmDelete; }
    void SetConfirmDelete(bool on) { m_confirmDelete = on; }

    QToolButton *button(TNavigateBtn which) const;
    // Does what a click on the button does (enabled or not).
    void BtnClick(TNavigateBtn which);

private:
    void updateButtons();

    QPointer<TDataSource> m_source;
    QVector<QMetaObject::Connection> m_links;
    QToolButton *m_buttons[ButtonCount] = {};
    TButtonSet m_visible = allButtons();
    bool m_flat = false;
    bool m_confirmDelete = true;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TDBNavigator::TButtonSet)
