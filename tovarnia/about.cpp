/*
 * About box: a 20-pixel green Arial title, a tool window kept on top and centred on the desktop,
 * closed by its OK button.
 */
#include "about.h"

#include "app/bind.h"

Tf_About *f_About = nullptr;

Tf_About::Tf_About(QWidget *parent) : TForm(parent)
{
    setupUi(this);

    QFont title(QStringLiteral("Arial"));
    title.setPixelSize(20);
    Label1->setFont(title);
    QPalette green = Label1->palette();
    green.setColor(QPalette::WindowText, QColor(0, 128, 0));
    Label1->setPalette(green);

    setBorderStyle(TBorderStyle::ToolWindow);
    setStayOnTop(true);
    setPosition(TPosition::DesktopCenter);

    app::bind(butt_OK, &QPushButton::clicked, this, &Tf_About::butt_OKClick);
}

void Tf_About::butt_OKClick(QObject *)
{
    closeForm();
}
