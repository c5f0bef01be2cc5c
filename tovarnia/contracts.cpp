#include "contracts.h"

Tf_Contracts *f_Contracts = nullptr;

Tf_Contracts::Tf_Contracts(QWidget *parent) : TForm(parent)
{
    setObjectName(QStringLiteral("f_Contracts"));
}
