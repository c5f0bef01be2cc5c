#include "main.h"

TMainForm *MainForm = nullptr;

TMainForm::TMainForm(QWidget *parent) : TForm(parent)
{
    setObjectName(QStringLiteral("MainForm"));
}
