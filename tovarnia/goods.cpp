/*
 * The nomenclature window. Query1 lists the goods joined to their group names, and Query2 supplies
 * the distinct group names for the group combo box. The constructor wires the grid, navigator and
 * filter controls through buildGoodsList, and FormCreate fills the combo. Ticking either box,
 * picking a group or editing the name text all rebuild Query1 from baseStatement through
 * ApplySelection. Two more buttons open the groups and stock windows.
 */
#include "goods.h"

#include "formsteps.h"
#include "groups.h"
#include "store.h"

Tf_Goods *f_Goods = nullptr;

namespace {
// A one-line form of Query1's load statement, so conditions added by appendCondition follow its
// WHERE clause.
const QString baseStatement = QStringLiteral(
    "SELECT T.ID, G.TypeName, T.Name, T.Unit, T.PricePurch, T.PriceRealiz FROM Goods T, GoodGroups G WHERE T.GroupID = G.ID");
} // namespace

Tf_Goods::Tf_Goods(QWidget *parent) : TForm(parent)
{
    setupUi(this);

    DataSource1 = newDataSource(this, QStringLiteral("DataSource1"));
    Query1 = newQuery(this, QStringLiteral("Query1"),
                      {QStringLiteral("SELECT T.ID, G.TypeName, T.Name, T.Unit, T.PricePurch, T.PriceRealiz "),
                       QStringLiteral("FROM Goods T, GoodGroups G  "), QStringLiteral("WHERE  T.GroupID=G.ID")});
    Query2 = newQuery(this, QStringLiteral("Query2"), {groupNamesStatement});
    DataSource2 = newDataSource(this, QStringLiteral("DataSource2"), Query2);
    DataSource1->SetDataSet(Query1);

    buildGoodsList(this, {{QStringLiteral("ID"), QStringLiteral("Артикул")},
                          {QStringLiteral("TypeName"), QStringLiteral("Категорія")},
                          {QStringLiteral("Name"), QStringLiteral("Назва")},
                          {QStringLiteral("Unit"), QStringLiteral("Один. вим.")},
                          {QStringLiteral("PricePurch"), QStringLiteral("Ціна закуп.")},
                          {QStringLiteral("PriceRealiz"), QStringLiteral("Ціна прод.")}});
    app::bind(butt_AvailGoods, &QPushButton::clicked, this, &Tf_Goods::butt_AvailGoodsClick);
}

void Tf_Goods::FormCreate(QObject *)
{
    // Runs as the creation handler that buildGoodsList installs, after Query2 has been given to
    // DataSource2.
    fillComboBox(ComboBox1, Query2, groupNamesStatement, QStringLiteral("TypeName"));
}

// Rebuilds the list from the base statement and the ticked conditions.
void Tf_Goods::ApplySelection()
{
    // It uses the controls of the window that f_Goods points to, not those reached through this.
    applyGoodsSelection(f_Goods->Query1, baseStatement, f_Goods->cb_Group, f_Goods->ComboBox1, f_Goods->cb_Name,
                        f_Goods->Edit1);
}

void Tf_Goods::cb_GroupClick(QObject *) { ApplySelection(); }
void Tf_Goods::cb_NameClick(QObject *) { ApplySelection(); }
void Tf_Goods::ComboBox1Select(QObject *) { ApplySelection(); }
void Tf_Goods::Edit1Change(QObject *) { ApplySelection(); }
void Tf_Goods::butt_GroupsClick(QObject *) { f_Groups->showForm(); }
void Tf_Goods::butt_AvailGoodsClick(QObject *) { f_Store->showForm(); }
void Tf_Goods::butt_ExitClick(QObject *) { closeForm(); }
