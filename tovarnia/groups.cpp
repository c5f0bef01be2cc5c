#include "groups.h"

Tf_Groups *f_Groups = nullptr;

Tf_Groups::Tf_Groups(QWidget *parent) : TForm(parent)
{
    setObjectName(QStringLiteral("f_Groups"));
}
