#include "store.h"

#include "app/bind.h"
#include "goods.h"
#include "groups.h"

#include <QSignalBlocker>

Tf_Store *f_Store = nullptr;

namespace {
const QString baseStatement = QStringLiteral(
    "SELECT  T.ID, G.TypeName, T.Name, (Q.QuantityInc-Q.QuantityRealiz), T.Unit, T.PricePurch, T.PriceRealiz "
    "FROM Goods T, GoodGroups G, IncomeComp Q WHERE T.GroupID = G.ID AND Q.GoodsID = T.ID AND "
    "(Q.QuantityInc-Q.QuantityRealiz) > 0");
const QString groupCondition = QStringLiteral(" AND G.TypeName = :ChooseGroup");
const QString nameCondition = QStringLiteral(" AND lower(T.Name) LIKE lower(:ChooseName)");
const QString groupNames = QStringLiteral("SELECT DISTINCT GoodGroups.TypeName FROM GoodGroups");
} // namespace

Tf_Store::Tf_Store(QWidget *parent) : TForm(parent)
{
    setupUi(this);
    setBorderStyle(TBorderStyle::Single);
    setPosition(TPosition::Default);

    Query1 = new TQuery(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    Query1->SetDatabaseName(QStringLiteral("zapasy"));
    Query1->SQL().Add(QStringLiteral("SELECT  T.ID, G.TypeName,"));
    Query1->SQL().Add(QStringLiteral(" T.Name, (Q.QuantityInc-Q.QuantityRealiz), T.Unit, T.PricePurch, T.PriceRealiz "));
    Query1->SQL().Add(QStringLiteral("FROM Goods T, GoodGroups G, IncomeComp Q "));
    Query1->SQL().Add(QStringLiteral("WHERE T.GroupID = G.ID AND Q.GoodsID = T.ID AND (Q.QuantityInc-Q.QuantityRealiz) > 0"));

    DataSource1 = new TDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(Query1);

    DataSource2 = new TDataSource(this);
    DataSource2->setObjectName(QStringLiteral("DataSource2"));

    Query2 = new TQuery(this);
    Query2->setObjectName(QStringLiteral("Query2"));
    Query2->SetDatabaseName(QStringLiteral("zapasy"));
    Query2->SQL().Add(groupNames);
    DataSource2->SetDataSet(Query2);

    DBGrid1->SetDataSource(DataSource1);
    DBGrid1->addColumn(QStringLiteral("ID"), QStringLiteral("Артикул"));
    DBGrid1->addColumn(QStringLiteral("TypeName"), QStringLiteral("Категорія"));
    DBGrid1->addColumn(QStringLiteral("Name"), QStringLiteral("Назва"));
    DBGrid1->addColumn(QStringLiteral("QuantityInc - QuantityRea"), QStringLiteral("Кількість"));
    DBGrid1->addColumn(QStringLiteral("Unit"), QStringLiteral("Один. вим."));
    DBGrid1->addColumn(QStringLiteral("PricePurch"), QStringLiteral("Ціна закуп."));
    DBGrid1->addColumn(QStringLiteral("PriceRealiz"), QStringLiteral("Ціна реаліз."));

    DBNavigator1->SetDataSource(DataSource1);
    DBNavigator1->SetFlat(true);
    DBNavigator1->SetVisibleButtons(TDBNavigator::nbFirst | TDBNavigator::nbPrior | TDBNavigator::nbNext
                                    | TDBNavigator::nbLast | TDBNavigator::nbRefresh);

    activeAtLoad([this] { Query1->Open(); });
    setOnCreate([this] { FormCreate(this); });

    app::bind(cb_Group, &QCheckBox::clicked, this, &Tf_Store::cb_GroupClick);
    app::bind(cb_Name, &QCheckBox::clicked, this, &Tf_Store::cb_NameClick);
    app::bind(ComboBox1, &TComboBox::selected, this, &Tf_Store::ComboBox1Select);
    app::bind(Edit1, &QLineEdit::textChanged, this, &Tf_Store::Edit1Change);
    app::bind(butt_Groups, &QPushButton::clicked, this, &Tf_Store::butt_GroupsClick);
    app::bind(butt_Goods, &QPushButton::clicked, this, &Tf_Store::butt_GoodsClick);
    app::bind(butt_Exit, &QPushButton::clicked, this, &Tf_Store::butt_ExitClick);
}

void Tf_Store::FormCreate(QObject *)
{
    const QSignalBlocker blocker(ComboBox1);
    Query2->Close();
    Query2->SQL().Clear();
    Query2->SQL().Add(groupNames);
    Query2->Open();
    while (!Query2->Eof()) {
        ComboBox1->appendItem(Query2->FieldByName(QStringLiteral("TypeName"))->AsString());
        Query2->Next();
    }
}

// Rebuilds the list from the base statement and the ticked conditions.
void Tf_Store::ApplySelection()
{
    TQuery *query = f_Store->Query1;
    query->Close();
    query->SQL().Clear();
    query->SQL().Add(baseStatement);
    if (f_Store->cb_Group->isChecked()) {
        query->SQL().SetText(query->SQL().Text() + groupCondition);
        query->ParamByName(QStringLiteral("ChooseGroup"))->SetAsString(f_Store->ComboBox1->currentText());
    }
    if (f_Store->cb_Name->isChecked()) {
        query->SQL().SetText(query->SQL().Text() + nameCondition);
        query->ParamByName(QStringLiteral("ChooseName"))
            ->SetAsString(QLatin1Char('%') + f_Store->Edit1->text() + QLatin1Char('%'));
    }
    query->Open();
    query->Refresh();
}

void Tf_Store::cb_GroupClick(QObject *) { ApplySelection(); }
void Tf_Store::cb_NameClick(QObject *) { ApplySelection(); }
void Tf_Store::ComboBox1Select(QObject *) { ApplySelection(); }
void Tf_Store::Edit1Change(QObject *) { ApplySelection(); }
void Tf_Store::butt_GroupsClick(QObject *) { f_Groups->showForm(); }
void Tf_Store::butt_GoodsClick(QObject *) { f_Goods->showForm(); }
void Tf_Store::butt_ExitClick(QObject *) { closeForm(); }
