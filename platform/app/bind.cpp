/*
 * Runs an event handler and turns any exception it throws into an error box.
 */
#include "app/bind.h"

#include "app/messages.h"

namespace app {

void guarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        showException(e);
    } catch (...) {
        showError(QStringLiteral("Unknown failure"));
    }
}

} // namespace app
