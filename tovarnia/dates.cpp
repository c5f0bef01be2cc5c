/*
 * A dialog with two date pickers, both set to one fixed date-time when it is built. Each of its
 * two buttons only closes it, so it passes no range on. Its program-wide pointer starts null.
 */
#include "dates.h"

#include "app/bind.h"

Tf_dates *f_dates = nullptr;

Tf_dates::Tf_dates(QWidget *parent) : TForm(parent)
{
    setupUi(this);

    DateTimePicker1->setDateTimeValue(QDateTime(QDate(2008, 6, 7), QTime(16, 52, 20)));
    DateTimePicker2->setDateTimeValue(QDateTime(QDate(2008, 6, 7), QTime(16, 52, 20)));

    setBorderStyle(TBorderStyle::Single);
    setPosition(TPosition::Default);

    app::bind(butt_OK, &QPushButton::clicked, this, &Tf_dates::butt_OKClick);
    app::bind(butt_Cancel, &QPushButton::clicked, this, &Tf_dates::butt_CancelClick);
}

void Tf_dates::butt_OKClick(QObject *)
{
    closeForm();
}

void Tf_dates::butt_CancelClick(QObject *)
{
    closeForm();
}
