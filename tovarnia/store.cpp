#include "store.h"

Tf_Store *f_Store = nullptr;

Tf_Store::Tf_Store(QWidget *parent) : TForm(parent)
{
    setObjectName(QStringLiteral("f_Store"));
}
