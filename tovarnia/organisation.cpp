#include "organisation.h"

Tf_organisation *f_organisation = nullptr;

Tf_organisation::Tf_organisation(QWidget *parent) : TForm(parent)
{
    setObjectName(QStringLiteral("f_organisation"));
}
