#pragma once

#include <QObject>
#include <functional>

namespace app {

// Runs a handler; any failure ends it and shows the error box. No exception
// ever leaves it, so none crosses the event loop.
void guarded(const std::function<void()> &handler);

// Binds a control's event to a form's handler, which receives the sender:
//   app::bind(butt_Exit, &QPushButton::clicked, this, &Tf_Goods::butt_ExitClick);
template <class Sender, class Signal, class Form>
QMetaObject::Connection bind(Sender *sender, Signal signal, Form *form, void (Form::*handler)(QObject *))
{
    return QObject::connect(sender, signal, form, [form, handler, sender]() {
        guarded([&] { (form->*handler)(sender); });
    });
}

// The same for handlers that take no sender.
template <class Sender, class Signal, class Form>
QMetaObject::Connection bind(Sender *sender, Signal signal, Form *form, void (Form::*handler)())
{
    return QObject::connect(sender, signal, form, [form, handler]() {
        guarded([&] { (form->*handler)(); });
    });
}

} // namespace app
