/*
 * A window of fixed requisites, with a fixed frame and a designed position; its one button closes
 * it.
 */
#include "organisation.h"

#include "app/bind.h"

Tf_organisation *f_organisation = nullptr;

Tf_organisation::Tf_organisation(QWidget *parent) : TForm(parent)
{
    setupUi(this);
    setBorderStyle(TBorderStyle::Single);
    setPosition(TPosition::Designed, QPoint(392, 296));

    app::bind(butt_Cancel, &QPushButton::clicked, this, &Tf_organisation::butt_CancelClick);
}

void Tf_organisation::butt_CancelClick(QObject *)
{
    closeForm();
}
