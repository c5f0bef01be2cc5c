#pragma once

#include "app/form.h"

#include "ui_Unit1.h"

class TIBDatabase;
class TIBTransaction;
class TIBQuery;
class TDataSource;

// The statement of the main window's contract list.
extern const char *const contractListStatement;

// The main window: the contract list, the guarantor and payment of the
// clicked contract, the bank logos.
class TForm1 : public TForm, public Ui::TForm1 {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    TIBDatabase *IBDatabase1 = nullptr;
    TIBTransaction *IBTransaction1 = nullptr;
    TDataSource *DataSource1 = nullptr;
    TIBQuery *IBQuery1 = nullptr;
    TIBQuery *IBQuery2 = nullptr;

    void Button1Click(QObject *Sender);
    void N10Click(QObject *Sender);
    void N11Click(QObject *Sender);
    void N12Click(QObject *Sender);
    void N16Click(QObject *Sender);
    void DBGrid1CellClick(int Column);
};

extern TForm1 *Form1;
