/*
 * Lists goods still in stock by joining goods, their groups and receipt lines, keeping lines whose
 * received quantity exceeds the realized one. The constructor builds the list query, a second
 * query of group names and the grid columns; FormCreate then fills ComboBox1 from the group-name
 * query. Each change to the group or name checkbox, the combo box or the name edit rebuilds the
 * list from baseStatement through applyGoodsSelection. Buttons open the groups or goods forms or
 * close this one.
 */
#include "store.h"

#include "formsteps.h"
#include "goods.h"
#include "groups.h"

Tf_Store *f_Store = nullptr;

namespace {
// The remainder is QuantityInc minus QuantityRealiz. With 10 received and 10 realized the line
// gives 0 and is left out.
const QString baseStatement = QStringLiteral(
    "SELECT  T.ID, G.TypeName, T.Name, (Q.QuantityInc-Q.QuantityRealiz), T.Unit, T.PricePurch, T.PriceRealiz "
    "FROM Goods T, GoodGroups G, IncomeComp Q WHERE T.GroupID = G.ID AND Q.GoodsID = T.ID AND "
    "(Q.QuantityInc-Q.QuantityRealiz) > 0");
} // namespace

Tf_Store::Tf_Store(QWidget *parent) : TForm(parent)
{
    setupUi(this);

    // The joined pieces give the same text as baseStatement, so the first list matches an empty
    // selection.
    Query1 = newQuery(
        this, QStringLiteral("Query1"),
        {QStringLiteral("SELECT  T.ID, G.TypeName,"),
         QStringLiteral(" T.Name, (Q.QuantityInc-Q.QuantityRealiz), T.Unit, T.PricePurch, T.PriceRealiz "),
         QStringLiteral("FROM Goods T, GoodGroups G, IncomeComp Q "),
         QStringLiteral("WHERE T.GroupID = G.ID AND Q.GoodsID = T.ID AND (Q.QuantityInc-Q.QuantityRealiz) > 0")});
    DataSource1 = newDataSource(this, QStringLiteral("DataSource1"), Query1);
    // Created with no dataset; Query2 is attached two lines later.
    DataSource2 = newDataSource(this, QStringLiteral("DataSource2"));
    Query2 = newQuery(this, QStringLiteral("Query2"), {groupNamesStatement});
    DataSource2->SetDataSet(Query2);

    // Each pair maps a result field to its column header.
    buildGoodsList(this, {{QStringLiteral("ID"), QStringLiteral("Артикул")},
                          {QStringLiteral("TypeName"), QStringLiteral("Категорія")},
                          {QStringLiteral("Name"), QStringLiteral("Назва")},
                          {QStringLiteral("QuantityInc - QuantityRea"), QStringLiteral("Кількість")},
                          {QStringLiteral("Unit"), QStringLiteral("Один. вим.")},
                          {QStringLiteral("PricePurch"), QStringLiteral("Ціна закуп.")},
                          {QStringLiteral("PriceRealiz"), QStringLiteral("Ціна реаліз.")}});
    app::bind(butt_Goods, &QPushButton::clicked, this, &Tf_Store::butt_GoodsClick);
}

void Tf_Store::FormCreate(QObject *)
{
    fillComboBox(ComboBox1, Query2, groupNamesStatement, QStringLiteral("TypeName"));
}

// Rebuilds the list from the base statement and the ticked conditions.
void Tf_Store::ApplySelection()
{
    // Works on the controls of the form held in f_Store.
    applyGoodsSelection(f_Store->Query1, baseStatement, f_Store->cb_Group, f_Store->ComboBox1, f_Store->cb_Name,
                        f_Store->Edit1);
}

// Each filter control reruns the whole selection.
void Tf_Store::cb_GroupClick(QObject *) { ApplySelection(); }
void Tf_Store::cb_NameClick(QObject *) { ApplySelection(); }
void Tf_Store::ComboBox1Select(QObject *) { ApplySelection(); }
void Tf_Store::Edit1Change(QObject *) { ApplySelection(); }
void Tf_Store::butt_GroupsClick(QObject *) { f_Groups->showForm(); }
void Tf_Store::butt_GoodsClick(QObject *) { f_Goods->showForm(); }
void Tf_Store::butt_ExitClick(QObject *) { closeForm(); }
