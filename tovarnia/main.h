#pragma once

#include "app/form.h"
#include "ui_main.h"

class QAction;
class QMenu;
class QMenuBar;

class TMainForm : public TForm, public Ui::TMainForm {
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);

    QMenuBar *MainMenu1;
    QAction *mm_Catalogs;
    QAction *cat_Organisation;
    QAction *cat_Contragents;
    QAction *cat_GroupsOfNomenclature;
    QAction *cat_Nomenclature;
    QAction *cat_Contracts;
    QAction *mm_Goods;
    QAction *g_Store;
    QAction *g_StatBuy;
    QAction *g_StatSell;
    QAction *mm_Operations;
    QAction *op_Buy;
    QAction *op_Sell;
    QAction *mm_Reps;
    QAction *rep_Price;
    QAction *rep_AvailGoods;
    QAction *rep_Buy;
    QAction *rep_Sell;
    QAction *mm_Exit;
    QAction *mm_About;
    QAction *About1;

    void butt_StoreClick(QObject *Sender);
    void butt_BuyClick(QObject *Sender);
    void butt_SellClick(QObject *Sender);
    void butt_StatisticsBuyClick(QObject *Sender);
    void butt_StatisticsSellClick(QObject *Sender);
    void butt_ExitClick(QObject *Sender);
    void cat_ContragentsClick(QObject *Sender);
    void cat_OrganisationClick(QObject *Sender);
    void cat_GroupsOfNomenclatureClick(QObject *Sender);
    void cat_NomenclatureClick(QObject *Sender);
    void cat_ContractsClick(QObject *Sender);
    void g_StoreClick(QObject *Sender);
    void g_StatBuyClick(QObject *Sender);
    void g_StatSellClick(QObject *Sender);
    void op_BuyClick(QObject *Sender);
    void op_SellClick(QObject *Sender);
    void mm_ExitClick(QObject *Sender);
    void About1Click(QObject *Sender);

private:
    QAction *addItem(QMenu *menu, const char *name, const QString &caption);
    QMenu *addMenu(const char *name, const QString &caption, QAction *&item);
};

extern TMainForm *MainForm;
