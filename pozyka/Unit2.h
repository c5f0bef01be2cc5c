#pragma once

#include <memory>
#include <vector>

#include "core/exceptions.h"
#include "app/form.h"

#include "ui_Unit2.h"

class TIBDatabase;
class TIBTransaction;
class TIBQuery;
class TDataSource;

// A payment whose rounded value does not fit in a 32-bit signed integer.
DECLARE_EXCEPTION(ERangeError, Exception)

// The monthly payment: amount plus simple yearly interest at the rate (in
// percent) over the term, spread evenly over the term's months, computed in
// extended precision and rounded half to even. Throws EZeroDivide, EInvalidOp
// or EOverflow for the arithmetic, ERangeError when the result does not fit.
int MonthlyPayment(long double amount, long double rate, int term);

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

    Role m_role;
    // Guarantor entry forms made by this form: top-level windows without a
    // Qt parent, freed with the form that made them.
    std::vector<std::unique_ptr<TForm2>> m_guarantorForms;
};

extern TForm2 *Form2;
// The guarantor entry form created last; empty until the first "poruchitel".
extern TForm2 *GuarantorForm;
