#include "statbuy.h"

Tf_StatBuy *f_StatBuy = nullptr;

Tf_StatBuy::Tf_StatBuy(QWidget *parent) : TForm(parent)
{
    setObjectName(QStringLiteral("f_StatBuy"));
}
