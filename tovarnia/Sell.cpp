#include "Sell.h"

Tf_Sell *f_Sell = nullptr;

Tf_Sell::Tf_Sell(QWidget *parent) : TForm(parent)
{
    setObjectName(QStringLiteral("f_Sell"));
}
