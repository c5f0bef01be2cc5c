#include "statsell.h"

Tf_StatSell *f_StatSell = nullptr;

Tf_StatSell::Tf_StatSell(QWidget *parent) : TForm(parent)
{
    setObjectName(QStringLiteral("f_StatSell"));
}
