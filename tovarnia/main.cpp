/*
 * The main window: a picture, two labels, a row of buttons and a menu bar. Each button and menu
 * item opens another window through that window's program-wide pointer, or closes this one. The
 * constructor registers the embedded resources before setupUi, then lays out the menu bar and the
 * client area, loads the picture, styles the labels and binds every button and action. The store,
 * statistics and operations menu handlers call the matching button handlers, so a window is opened
 * from one place whichever control starts it.
 */
#include "main.h"

#include "app/bind.h"
#include "app/jpeg.h"

#include "Sell.h"
#include "about.h"
#include "buy.h"
#include "contracts.h"
#include "contragents.h"
#include "goods.h"
#include "groups.h"
#include "organisation.h"
#include "statbuy.h"
#include "statsell.h"
#include "store.h"

#include <QFile>
#include <QMenu>
#include <QPixmap>
#include <QVBoxLayout>

TMainForm *MainForm = nullptr;

namespace {
// Returns a null pixmap when the resource cannot be opened; the bytes are decoded by
// app::decodeJpeg.
QPixmap loadPicture()
{
    QFile file(QStringLiteral(":/tovarnia/warehouse.jpg"));
    if (!file.open(QIODevice::ReadOnly))
        return QPixmap();
    return QPixmap::fromImage(app::decodeJpeg(file.readAll()));
}
} // namespace

static void initResources()
{
    // Q_INIT_RESOURCE may not be used inside a namespace, so it sits in this file-level function.
    // The constructor calls it first, before loadPicture opens the :/ path.
    Q_INIT_RESOURCE(main);
}

TMainForm::TMainForm(QWidget *parent) : TForm(parent)
{
    initResources();
    setupUi(this);

    // A top-level menu item is reached by its name as an action too.
    for (QMenu *menu : {mm_Catalogs, mm_Goods, mm_Operations, mm_Reps, mm_About})
        menu->menuAction()->setObjectName(menu->objectName());

    // The menu bar above the client area, which takes the rest of the window.
    // The client area has no layout: its controls keep their places at any
    // size of the window, and the window can be made smaller than designed.
    auto *layout = new QVBoxLayout(this);
    // With no margins and no spacing, the window is exactly the menu bar plus the client area,
    // which the resize below relies on.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(ClientArea);
    // The height is the client height plus the menu bar's own hint, so the client area gets 484 by
    // 241 whatever height the menu bar takes.
    resize(484, 241 + MainMenu1->sizeHint().height());

    const QPixmap picture = loadPicture();
    Image1->setPixmap(picture);
    // A null pixmap, from a missing or unreadable resource, leaves the label at its designed size.
    if (!picture.isNull())
        Image1->resize(picture.size());   // AutoSize
    Image1->setScaledContents(false);
    // Lowered among its siblings, so any control that overlaps the picture is drawn over it.
    Image1->lower();

    // Only WindowText changes, on a copy of Label1's palette that both labels then receive; only
    // Label2 is also made bold.
    QPalette navy = Label1->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    Label1->setPalette(navy);
    Label2->setPalette(navy);
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);

    setPosition(TPosition::Designed, QPoint(515, 248));

    app::bind(butt_Store, &QPushButton::clicked, this, &TMainForm::butt_StoreClick);
    app::bind(butt_Buy, &QPushButton::clicked, this, &TMainForm::butt_BuyClick);
    app::bind(butt_Sell, &QPushButton::clicked, this, &TMainForm::butt_SellClick);
    app::bind(butt_StatisticsBuy, &QPushButton::clicked, this, &TMainForm::butt_StatisticsBuyClick);
    app::bind(butt_StatisticsSell, &QPushButton::clicked, this, &TMainForm::butt_StatisticsSellClick);
    app::bind(butt_Exit, &QPushButton::clicked, this, &TMainForm::butt_ExitClick);
    app::bind(cat_Contragents, &QAction::triggered, this, &TMainForm::cat_ContragentsClick);
    app::bind(cat_Organisation, &QAction::triggered, this, &TMainForm::cat_OrganisationClick);
    app::bind(cat_GroupsOfNomenclature, &QAction::triggered, this, &TMainForm::cat_GroupsOfNomenclatureClick);
    app::bind(cat_Nomenclature, &QAction::triggered, this, &TMainForm::cat_NomenclatureClick);
    app::bind(cat_Contracts, &QAction::triggered, this, &TMainForm::cat_ContractsClick);
    app::bind(g_Store, &QAction::triggered, this, &TMainForm::g_StoreClick);
    app::bind(g_StatBuy, &QAction::triggered, this, &TMainForm::g_StatBuyClick);
    app::bind(g_StatSell, &QAction::triggered, this, &TMainForm::g_StatSellClick);
    app::bind(op_Buy, &QAction::triggered, this, &TMainForm::op_BuyClick);
    app::bind(op_Sell, &QAction::triggered, this, &TMainForm::op_SellClick);
    app::bind(mm_Exit, &QAction::triggered, this, &TMainForm::mm_ExitClick);
    app::bind(About1, &QAction::triggered, this, &TMainForm::About1Click);
}

void TMainForm::butt_StoreClick(QObject *) { f_Store->showForm(); }
void TMainForm::butt_BuyClick(QObject *) { f_Buy->showForm(); }
void TMainForm::butt_SellClick(QObject *) { f_Sell->showForm(); }
void TMainForm::butt_StatisticsBuyClick(QObject *) { f_StatBuy->showForm(); }
void TMainForm::butt_StatisticsSellClick(QObject *) { f_StatSell->showForm(); }
void TMainForm::butt_ExitClick(QObject *) { closeForm(); }
void TMainForm::cat_ContragentsClick(QObject *) { f_Contragents->showForm(); }
void TMainForm::cat_OrganisationClick(QObject *) { f_organisation->showForm(); }
void TMainForm::cat_GroupsOfNomenclatureClick(QObject *) { f_Groups->showForm(); }
void TMainForm::cat_NomenclatureClick(QObject *) { f_Goods->showForm(); }
void TMainForm::cat_ContractsClick(QObject *) { f_Contracts->showForm(); }
// The Goods and Operations menu items reuse the button handlers, so a menu item and its button
// open the same window in the same way.
void TMainForm::g_StoreClick(QObject *) { butt_StoreClick(this); }
void TMainForm::g_StatBuyClick(QObject *) { butt_StatisticsBuyClick(this); }
void TMainForm::g_StatSellClick(QObject *) { butt_StatisticsSellClick(this); }
void TMainForm::op_BuyClick(QObject *) { butt_BuyClick(this); }
void TMainForm::op_SellClick(QObject *) { butt_SellClick(this); }
void TMainForm::mm_ExitClick(QObject *) { closeForm(); }
void TMainForm::About1Click(QObject *) { f_About->showForm(); }
