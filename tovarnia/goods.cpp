#include "goods.h"

Tf_Goods *f_Goods = nullptr;

Tf_Goods::Tf_Goods(QWidget *parent) : TForm(parent)
{
    setObjectName(QStringLiteral("f_Goods"));
}
