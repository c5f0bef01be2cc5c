#include "contragents.h"

Tf_Contragents *f_Contragents = nullptr;

Tf_Contragents::Tf_Contragents(QWidget *parent) : TForm(parent)
{
    setObjectName(QStringLiteral("f_Contragents"));
}
