/*
 * The goods-groups window: a grid and a navigator on Query1, which selects every group name and is
 * opened when the window loads. Its one button closes the window that f_Groups points to.
 */
#include "groups.h"

#include "formsteps.h"

Tf_Groups *f_Groups = nullptr;

Tf_Groups::Tf_Groups(QWidget *parent) : TForm(parent)
{
    setupUi(this);
    setBorderStyle(TBorderStyle::Single);
    setPosition(TPosition::Designed, QPoint(627, 360));

    Query1 = newQuery(this, QStringLiteral("Query1"), {QStringLiteral("SELECT TypeName FROM GoodGroups")});
    DataSource1 = newDataSource(this, QStringLiteral("DataSource1"), Query1);

    DBGrid1->SetDataSource(DataSource1);
    addColumns(DBGrid1, {{QStringLiteral("TypeName"), QStringLiteral("Категорія")}});
    DBNavigator1->SetDataSource(DataSource1);

    activeAtLoad([this] { Query1->Open(); });

    app::bind(Button1, &QPushButton::clicked, this, &Tf_Groups::Button1Click);
}

void Tf_Groups::Button1Click(QObject *)
{
    f_Groups->closeForm();
}
