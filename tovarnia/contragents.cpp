/*
 * Counterparty list whose statement is chosen by two radio groups: kind (all, suppliers, clients)
 * and legal form (all, legal persons, natural persons). Nine statements are prebuilt in a 3 by 3
 * table. The constructor loads the unfiltered statement and opens it when the form loads, and each
 * click in either group runs ApplySelection, which swaps Query1's text for the table entry of the
 * two selected items and reopens it.
 */
#include "contragents.h"

#include "formsteps.h"

Tf_Contragents *f_Contragents = nullptr;

namespace {
const QString allColumns =
    QStringLiteral("SELECT Name, ContrType, Organiz, Adress, Phone, Bank, INN, EDRPOU FROM Contragent");

// Statement for kind k (RadioGroup1) and legal form l (RadioGroup2).
const QString statements[3][3] = {
    {allColumns,
     allColumns + QStringLiteral(" WHERE Organiz=\"юр.\""),
     allColumns + QStringLiteral(" WHERE Organiz=\"фіз.\"")},
    {allColumns + QStringLiteral(" WHERE ContrType=\"Постач\""),
     allColumns + QStringLiteral(" WHERE ContrType=\"Постач\" AND Organiz=\"юр.\""),
     allColumns + QStringLiteral(" WHERE ContrType=\"Постач\" AND Organiz=\"фіз.\"")},
    {allColumns + QStringLiteral(" WHERE ContrType=\"Клієнт\""),
     allColumns + QStringLiteral(" WHERE ContrType=\"Клієнт\" AND Organiz=\"юр.\""),
     allColumns + QStringLiteral(" WHERE ContrType=\"Клієнт\" AND Organiz=\"фіз.\"")},
};
} // namespace

Tf_Contragents::Tf_Contragents(QWidget *parent) : TForm(parent)
{
    setupUi(this);
    setBorderStyle(TBorderStyle::Single);
    setPosition(TPosition::Designed, QPoint(232, 168));

    // The item order here gives the row and column indexes of the statements table.
    RadioGroup1->setItems({QStringLiteral("всі"), QStringLiteral("постачальники"), QStringLiteral("клієнти")});
    RadioGroup1->setItemIndex(0);
    RadioGroup2->setItems({QStringLiteral("всі"), QStringLiteral("юридичні особи"), QStringLiteral("фізичні особи")});
    RadioGroup2->setItemIndex(0);

    DataSource1 = newDataSource(this, QStringLiteral("DataSource1"));
    Query1 = newQuery(this, QStringLiteral("Query1"));
    Query1->SetRequestLive(true);
    Query1->SQL().Add(allColumns);
    DataSource1->SetDataSet(Query1);

    DBGrid1->SetDataSource(DataSource1);
    // The two coded columns carry a third element listing the same values the statements filter
    // on.
    addColumns(DBGrid1, {{QStringLiteral("Name"), QStringLiteral("Назва/Ім'я")},
                         {QStringLiteral("ContrType"), QStringLiteral("Тип"),
                          {QStringLiteral("Клієнт"), QStringLiteral("Постач.")}},
                         {QStringLiteral("Organiz"), QStringLiteral("Форма"), {QStringLiteral("фіз."), QStringLiteral("юр.")}},
                         {QStringLiteral("Adress"), QStringLiteral("Адреса")},
                         {QStringLiteral("Phone"), QStringLiteral("Тел.")},
                         {QStringLiteral("Bank"), QStringLiteral("Банк. реквізити")},
                         {QStringLiteral("INN"), QStringLiteral("ІНН")},
                         {QStringLiteral("EDRPOU"), QStringLiteral("ЄДРПОУ")}});

    DBNavigator1->SetDataSource(DataSource1);

    activeAtLoad([this] { Query1->Open(); });
    setOnCreate([this] { FormCreate(this); });

    app::bind(RadioGroup1, &TRadioGroup::clicked, this, &Tf_Contragents::RadioGroup1Click);
    app::bind(RadioGroup2, &TRadioGroup::clicked, this, &Tf_Contragents::RadioGroup2Click);
    app::bind(butt_Exit, &QPushButton::clicked, this, &Tf_Contragents::butt_ExitClick);
}

void Tf_Contragents::FormCreate(QObject *) {}

// Gives the counterparty list the statement that the two radio groups choose.
static void ApplySelection()
{
    // Nine separate tests; exactly one holds, as each group has one selected item.
    for (int k = 0; k < 3; ++k) {
        for (int l = 0; l < 3; ++l) {
            // An item index outside 0 to 2 matches no entry, and the query keeps its current
            // statement.
            if (f_Contragents->RadioGroup1->itemIndex() == k && f_Contragents->RadioGroup2->itemIndex() == l) {
                // The query is closed before its text changes and reopened with the new statement.
                f_Contragents->Query1->Close();
                f_Contragents->Query1->SQL().SetText(statements[k][l]);
                f_Contragents->Query1->Open();
            }
        }
    }
}

void Tf_Contragents::RadioGroup1Click(QObject *) { ApplySelection(); }
void Tf_Contragents::RadioGroup2Click(QObject *) { ApplySelection(); }
void Tf_Contragents::butt_ExitClick(QObject *) { closeForm(); }
