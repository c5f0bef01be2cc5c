#pragma once

#include <memory>
#include <vector>

#include "app/form.h"

#include "ui_Unit2.h"

class TIBDatabase;
class TIBTransaction;
class TIBQuery;
class TDataSource;

#include "Payment.h"

// The contract-entry form; further instances, built as guarantor entry forms,
// register the guarantors of the contract that Form2 holds.
class TForm2 : public TForm, public Ui::TForm2 {
    Q_OBJECT
public:
    enum class Role { Contract, Guarantor };

    explicit TForm2(QWidget *parent = nullptr, Role role = Role::Contract);
    ~TForm2() override;

    Role role() const { return m_role; }

    TIBDatabase *IBDatabase1 = nullptr;
    TIBTransaction *IBTransaction1 = nullptr;
    TIBQuery *IBQuery1 = nullptr;
    TDataSource *DataSource1 = nullptr;

    void RadioGroup1Click(QObject *Sender);
    void Button1Click(QObject *Sender);
    void Button2Click(QObject *Sender);
    void Button3Click(QObject *Sender);

private:
    // Removes the controls that only a contract needs.
    void freeContractControls();
    // Runs one save of this form, unless one runs or the form is hidden: a
    // click that waited while a save ran, or that reaches a form the save
    // has hidden, stores nothing.
    template <class Save>
    void saveOnce(Save save);

    void saveContract();
    void saveGuarantor();

    bool m_saving = false;
    Role m_role;
    // Guarantor entry forms made by this form: top-level windows without a
    // Qt parent, freed with the form that made them.
    std::vector<std::unique_ptr<TForm2>> m_guarantorForms;
};

extern TForm2 *Form2;
// The guarantor entry form created last; empty until the first "poruchitel".
extern TForm2 *GuarantorForm;
