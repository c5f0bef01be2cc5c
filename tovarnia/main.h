/*
 * Declares the main window. The butt_ handlers serve its buttons; the cat_, g_, op_ and mm_
 * handlers and About1Click serve the menu actions of the same names. All of them are bound in the
 * constructor, and none reads its Sender.
 */
#pragma once

#include "app/form.h"
#include "ui_main.h"

class TMainForm : public TForm, public Ui::TMainForm {
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);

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
};

extern TMainForm *MainForm;
