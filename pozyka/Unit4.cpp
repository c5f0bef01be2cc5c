#include "Unit4.h"

#include <QPixmap>

TForm4 *Form4 = nullptr;

TForm4::TForm4(QWidget *parent) : TForm(parent)
{
    Q_INIT_RESOURCE(pozyka);
    setupUi(this);
    setObjectName(QStringLiteral("Form4"));
    setPosition(TPosition::Designed, QPoint(360, 260));
    // The paper texture lies under every other control and is cut off at the window's edges.
    Image2->setPixmap(QPixmap(QStringLiteral(":/pozyka/images/paper.png")));
    Image2->resize(Image2->pixmap().size());
    Image2->lower();
    Image1->setPixmap(QPixmap(QStringLiteral(":/pozyka/images/coins.png")));
    Image1->resize(Image1->pixmap().size());
}
