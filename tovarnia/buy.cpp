#include "buy.h"

Tf_Buy *f_Buy = nullptr;

Tf_Buy::Tf_Buy(QWidget *parent) : TForm(parent)
{
    setObjectName(QStringLiteral("f_Buy"));
}
