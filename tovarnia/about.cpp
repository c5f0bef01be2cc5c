#include "about.h"

Tf_About *f_About = nullptr;

Tf_About::Tf_About(QWidget *parent) : TForm(parent)
{
    setObjectName(QStringLiteral("f_About"));
}
