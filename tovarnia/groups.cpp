#include "groups.h"

#include "app/bind.h"

Tf_Groups *f_Groups = nullptr;

Tf_Groups::Tf_Groups(QWidget *parent) : TForm(parent)
{
    setupUi(this);
    setBorderStyle(TBorderStyle::Single);
    setPosition(TPosition::Designed, QPoint(627, 360));

    Query1 = new TQuery(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    Query1->SetDatabaseName(QStringLiteral("zapasy"));
    Query1->SQL().Add(QStringLiteral("SELECT TypeName FROM GoodGroups"));

    DataSource1 = new TDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(Query1);

    DBGrid1->SetDataSource(DataSource1);
    DBGrid1->addColumn(QStringLiteral("TypeName"), QStringLiteral("Категорія"));
    DBNavigator1->SetDataSource(DataSource1);

    activeAtLoad([this] { Query1->Open(); });

    app::bind(Button1, &QPushButton::clicked, this, &Tf_Groups::Button1Click);
}

void Tf_Groups::Button1Click(QObject *)
{
    f_Groups->closeForm();
}
