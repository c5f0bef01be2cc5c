#include "Unit2.h"

#include "LoanDatabase.h"
#include "Unit1.h"

#include "app/bind.h"
#include "core/convert.h"
#include "dbctrls/datasource.h"
#include "ibx/ibclient.h"
#include "ibx/ibdatabase.h"
#include "ibx/ibquery.h"

TForm2 *Form2 = nullptr;
TForm2 *GuarantorForm = nullptr;

namespace {

const char *const contractInsert =
    "insert into MAIN (N, FAM, NAME, POB, typekr, STAVKA, termin, kred, dataof,\n"
    "  PASPORT, PLASE, STREET, BUD, KV, TEL, banktype, sumasplat)\n"
    "values (:N, :FAM, :NAME, :POB, :typekr, :STAVKA, :termin, :kred, :dataof,\n"
    "  :PASPORT, :PLASE, :STREET, :BUD, :KV, :TEL, :banktype, :sumasplat)";

const char *const guarantorInsert =
    "insert into por (N, fam, name, pob, pasport, plase, street, bud, kv, tel)\n"
    "values (:N, :fam, :name, :pob, :pasport, :plase, :street, :bud, :kv, :tel)";

// Commits a save with its context retained. A commit that fails takes the
// save's insert with it: the transaction is rolled back, so the next save
// starts a fresh one and stores its row once. The commit's message is the
// one shown.
void commitSave(TIBTransaction *transaction)
{
    try {
        transaction->CommitRetaining();
    } catch (const Exception &) {
        try {
            if (transaction->InTransaction())
                transaction->Rollback();
        } catch (const Exception &) {
            // Dropped for the commit's error: a rollback fails only with the
            // connection, which ends the transaction as well.
        }
        throw;
    }
}

} // namespace

TForm2::TForm2(QWidget *parent, Role role) : TForm(parent), m_role(role)
{
    setupUi(this);
    setObjectName(role == Role::Contract ? QStringLiteral("Form2") : QStringLiteral("GuarantorForm"));
    setPosition(TPosition::Designed, QPoint(160, 120));

    RadioGroup1->setItems({QStringLiteral("Застава"), QStringLiteral("Поручитель")});
    RadioGroup1->setItemIndex(-1);
    ComboBox1->setCurrentIndex(0);
    ComboBox2->setCurrentIndex(0);
    ComboBox3->setCurrentIndex(-1);
    // The radio group's items join the tab chain where the group stands.
    QWidget::setTabOrder(ComboBox3, RadioGroup1->button(0));
    QWidget::setTabOrder(RadioGroup1->button(0), RadioGroup1->button(1));
    QWidget::setTabOrder(RadioGroup1->button(1), Button1);

    IBDatabase1 = makeComponent<TIBDatabase>(this, "IBDatabase1");
    IBTransaction1 = makeComponent<TIBTransaction>(this, "IBTransaction1");
    IBQuery1 = makeComponent<TIBQuery>(this, "IBQuery1");
    DataSource1 = makeComponent<TDataSource>(this, "DataSource1");

    setUpConnection(IBDatabase1, IBTransaction1);
    setUpQuery(IBQuery1, IBDatabase1, IBTransaction1, "select * from MAIN");

    // The connection is not opened here; only its settings are read as the form loads.
    activeAtLoad([this] { applyLoanSettings(IBDatabase1); });

    app::bind(RadioGroup1, &TRadioGroup::clicked, this, &TForm2::RadioGroup1Click);
    app::bind(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    app::bind(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
    app::bind(Button3, &QPushButton::clicked, this, &TForm2::Button3Click);
}

TForm2::~TForm2()
{
    for (const auto &form : m_guarantorForms)
        if (GuarantorForm == form.get())
            GuarantorForm = nullptr;
}

namespace {
template <class Control>
void freeControl(Control *&control)
{
    delete control;
    control = nullptr;
}
} // namespace

void TForm2::freeContractControls()
{
    freeControl(Edit1);
    freeControl(Label1);
    freeControl(Label5);
    freeControl(ComboBox1);
    freeControl(ComboBox2);
    freeControl(ComboBox3);
    freeControl(Label6);
    freeControl(Edit5);
    freeControl(Edit6);
    freeControl(Edit7);
    freeControl(Edit8);
    freeControl(Label7);
    freeControl(Label8);
    freeControl(Label9);
    freeControl(Label16);
    freeControl(RadioGroup1);
    freeControl(Button2);
}

void TForm2::RadioGroup1Click(QObject *)
{
    switch (RadioGroup1->itemIndex()) {
    case 0:
        Button2->setVisible(false);
        Label17->setVisible(true);
        Edit15->setVisible(true);
        Label18->setVisible(true);
        Edit16->setVisible(true);
        break;
    case 1:
        Button2->setVisible(true);
        Label17->setVisible(false);
        Edit15->setVisible(false);
        Label18->setVisible(false);
        Edit16->setVisible(false);
        break;
    default:
        break;
    }
}

template <class Save>
void TForm2::saveOnce(Save save)
{
    if (m_saving || !isVisible())
        return;
    m_saving = true;
    struct Done {
        bool &saving;
        ~Done() { saving = false; }
    } done{m_saving};
    try {
        save();
    } catch (const EIBInterBaseError &e) {
        // A connection that is gone is let go, so that the next save connects again.
        if (ibx::isConnectionLost(e)) {
            try {
                IBDatabase1->Close();
            } catch (const Exception &) {
                // The handles go with the connection; its error is the one shown.
            }
        }
        throw;
    }
}

void TForm2::Button1Click(QObject *)
{
    saveOnce([this] { saveContract(); });
}

void TForm2::saveContract()
{
    const long double amount = StrToFloat(Edit7->text());
    const long double rate = StrToFloat(Edit5->text());
    const int term = StrToInt(Edit6->text());
    const int payment = MonthlyPayment(amount, rate, term);

    runStatement(IBQuery1, contractInsert,
                 {{"N", Edit1->text()},
                  {"FAM", Edit2->text()},
                  {"NAME", Edit3->text()},
                  {"POB", Edit4->text()},
                  {"typekr", ComboBox1->currentText() + QLatin1Char(',') + ComboBox2->currentText()},
                  {"STAVKA", Edit5->text()},
                  {"termin", Edit6->text()},
                  {"kred", Edit7->text()},
                  {"dataof", Edit8->text()},
                  {"PASPORT", Edit9->text()},
                  {"PLASE", Edit10->text()},
                  {"STREET", Edit11->text()},
                  {"BUD", Edit12->text()},
                  {"KV", Edit13->text()},
                  {"TEL", Edit14->text()},
                  {"banktype", ComboBox3->currentText()},
                  {"sumasplat", QString::number(payment)}});
    commitSave(IBTransaction1);

    // From here the contract is stored. A list that cannot be reloaded is
    // reported as that, and the form goes as after any save.
    try {
        runStatement(Form1->IBQuery1, contractListStatement);
    } catch (const Exception &e) {
        Form2->setVisible(false);
        throw EDatabaseError(QStringLiteral("The contract is saved, but the list of contracts could not be "
                                            "reloaded:\n")
                             + e.message());
    }

    Form2->setVisible(false);
}

void TForm2::Button2Click(QObject *)
{
    auto form = std::make_unique<TForm2>(nullptr, Role::Guarantor);
    form->runLoadSteps();
    m_guarantorForms.push_back(std::move(form));
    GuarantorForm = m_guarantorForms.back().get();
    GuarantorForm->freeContractControls();
    GuarantorForm->Button3->setVisible(true);
    GuarantorForm->Button1->setVisible(false);
    GuarantorForm->setVisible(true);
}

// Each guarantor entry form saves its own fields through its own connection.
void TForm2::Button3Click(QObject *)
{
    saveOnce([this] { saveGuarantor(); });
}

void TForm2::saveGuarantor()
{
    runStatement(IBQuery1, guarantorInsert,
                 {{"N", Form2->Edit1->text()},
                  {"fam", Edit2->text()},
                  {"name", Edit3->text()},
                  {"pob", Edit4->text()},
                  {"pasport", Edit9->text()},
                  {"plase", Edit10->text()},
                  {"street", Edit11->text()},
                  {"bud", Edit12->text()},
                  {"kv", Edit13->text()},
                  {"tel", Edit14->text()}});
    commitSave(IBTransaction1);
    setVisible(false);
}
