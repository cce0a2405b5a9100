// SPDX-License-Identifier: GPL-3.0-or-later
#include "InvokeEvent.h"

#include <utility>

void InvokeEvent::raise() {
    // Cleared before the signals go out, so that a slot calling back sees no message waiting and
    // notificationDone() comes once per wait.
    if (std::exchange(_waiting, false))
        emit notificationDone();
    emit invoke();
}

void InvokeEvent::applicationStateChanged(Qt::ApplicationState state) {
    const bool active = state == Qt::ApplicationActive;
    // A repeated report of the same state opens nothing.
    if (active == _active)
        return;
    _active = active;
    if (active && _waiting)
        raise();
}

void InvokeEvent::messageArrived(const QStringList& components) {
    if (_active) {
        raise();
        return;
    }
    _waiting = true;
    emit notificationRequested(components);
}
