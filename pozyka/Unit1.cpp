/*
 * Builds the main window and handles its clicks. The constructor lays out the designer's menu and
 * client area, loads the logos and creates one connection, a read-only transaction and two
 * queries. IBQuery1 feeds the read-only grid with the contract list, which Form2 reruns after a
 * save, and IBQuery2 serves the lookups for a clicked row. The connection, the transaction and the
 * list query open as load steps in that order, each needing the one before it. Menu items and
 * Button1 show Form2 and Form4, switch the logos or hide Form1.
 */
#include "Unit1.h"

#include "LoanDatabase.h"
#include "Unit2.h"
#include "Unit4.h"

#include "app/application.h"
#include "app/bind.h"
#include "dbctrls/datasource.h"
#include "dbctrls/dbgrid.h"
#include "ibx/ibdatabase.h"
#include "ibx/ibquery.h"

#include <QPixmap>
#include <QVBoxLayout>

TForm1 *Form1 = nullptr;

const char *const contractListStatement = "select N, FAM, NAME, POB, PLASE, STREET, BUD, KV, TEL, PASPORT from MAIN";

TForm1::TForm1(QWidget *parent) : TForm(parent)
{
    // Registers the pozyka resources that the logo paths under :/pozyka refer to.
    Q_INIT_RESOURCE(pozyka);
    setupUi(this);
    setObjectName(QStringLiteral("Form1"));
    setPosition(TPosition::Designed, QPoint(120, 80));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(ClientArea);
    // A top-level menu item is reached by its name as an action too.
    for (QMenu *menu : {N1, N2, N3, N4, N5, N6, EXIT1})
        menu->menuAction()->setObjectName(menu->objectName());

    // Labels show database text as typed and never interpret it as rich text.
    for (QLabel *label : ClientArea->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    Image1->setPixmap(QPixmap(QStringLiteral(":/pozyka/images/zornyk.png")));
    // Each logo takes its picture's own size.
    Image1->resize(Image1->pixmap().size());
    Image2->setPixmap(QPixmap(QStringLiteral(":/pozyka/images/ozernyi.png")));
    Image2->resize(Image2->pixmap().size());

    IBDatabase1 = makeComponent<TIBDatabase>(this, "IBDatabase1");
    IBTransaction1 = makeComponent<TIBTransaction>(this, "IBTransaction1");
    DataSource1 = makeComponent<TDataSource>(this, "DataSource1");
    IBQuery1 = makeComponent<TIBQuery>(this, "IBQuery1");
    IBQuery2 = makeComponent<TIBQuery>(this, "IBQuery2");

    setUpConnection(IBDatabase1, IBTransaction1);
    // Each read sees what the entry forms have committed; a read-only
    // read-committed transaction may stay open for the whole run.
    IBTransaction1->Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version")
                             << QStringLiteral("read");
    setUpQuery(IBQuery1, IBDatabase1, IBTransaction1, contractListStatement);
    setUpQuery(IBQuery2, IBDatabase1, IBTransaction1, "select * from MAIN");

    DataSource1->SetDataSet(IBQuery1);
    DBGrid1->SetDataSource(DataSource1);
    DBGrid1->SetReadOnly(true);

    app::bind(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    app::bind(N10, &QAction::triggered, this, &TForm1::N10Click);
    app::bind(N11, &QAction::triggered, this, &TForm1::N11Click);
    app::bind(N12, &QAction::triggered, this, &TForm1::N12Click);
    app::bind(N16, &QAction::triggered, this, &TForm1::N16Click);
    // The grid's signal carries only the column, so a lambda adapts it, and the handler runs
    // inside app::guarded.
    connect(DBGrid1, &TDBGrid::cellClick, this, [this](int column) {
        app::guarded([&] { DBGrid1CellClick(column); });
    });

    // The settings are applied before connecting, and a load step that throws stops the start-up,
    // as the app tests show.
    activeAtLoad([this] {
        applyLoanSettings(IBDatabase1);
        IBDatabase1->SetConnected(true);
    });
    activeAtLoad([this] { IBTransaction1->SetActive(true); });
    activeAtLoad([this] { IBQuery1->SetActive(true); });
}

TForm1::~TForm1() = default;

void TForm1::Button1Click(QObject *)
{
    Form2->setVisible(true);
}

void TForm1::N16Click(QObject *)
{
    Form4->setVisible(true);
}

void TForm1::N10Click(QObject *)
{
    if (Image1->isHidden())
        Image1->setVisible(true);
    else
        Image2->setVisible(false);
}

void TForm1::N11Click(QObject *)
{
    if (Image2->isHidden())
        Image2->setVisible(true);
    else
        Image1->setVisible(false);
}

void TForm1::N12Click(QObject *)
{
    Form1->setVisible(false);
}

void TForm1::DBGrid1CellClick(int)
{
    // The contract number is read from column 0 whichever cell was clicked, and the clicked column
    // is put back afterwards.
    const int noted = DBGrid1->SelectedIndex();
    DBGrid1->SetSelectedIndex(0);
    const QString number = DBGrid1->SelectedField()->AsString();
    DBGrid1->SetSelectedIndex(noted);

    // For example, a row with N 7 binds :N to the text "7".
    runStatement(IBQuery2, "select * from por where N = :N", {{"N", number}});

    QLabel *const block[] = {Label1, Label2, Label3, Label4, Label5, Label6, Label7,
                             Label8, Label9, Label10, Label11, Label12, Label13, Label14,
                             Label15, Label16, Label17, Label18, Label19, Label20, Label21};
    // An empty surname means no guarantor row, so the whole block of 21 labels is hidden;
    // otherwise all of them are shown and Label1 to Label10 take the ten columns in order.
    if (!IBQuery2->FieldByName(QStringLiteral("fam"))->AsString().isEmpty()) {
        for (QLabel *label : block)
            label->setVisible(true);
        const char *const columns[] = {"fam", "name", "pob", "obl", "plase", "street", "bud", "kv", "tel", "pasport"};
        for (int i = 0; i < 10; ++i)
            block[i]->setText(IBQuery2->FieldByName(QString::fromLatin1(columns[i]))->AsString());
    } else {
        for (QLabel *label : block)
            label->setVisible(false);
    }

    // IBQuery2 is reused, so this replaces the guarantor result, which the labels have already
    // copied.
    runStatement(IBQuery2, "select sumasplat from MAIN where N = :N", {{"N", number}});
    Label23->setText(IBQuery2->FieldByName(QStringLiteral("sumasplat"))->AsString());
}
