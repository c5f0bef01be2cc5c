/*
 * Builds the empty third form from its designer file and names it.
 */
#include "Unit3.h"

TForm3 *Form3 = nullptr;

TForm3::TForm3(QWidget *parent) : TForm(parent)
{
    setupUi(this);
    setObjectName(QStringLiteral("Form3"));
}
