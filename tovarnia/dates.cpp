#include "dates.h"

Tf_dates *f_dates = nullptr;

Tf_dates::Tf_dates(QWidget *parent) : TForm(parent)
{
    setObjectName(QStringLiteral("f_dates"));
}
