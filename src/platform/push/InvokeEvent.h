// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

// The platform's invoke event: the user opened the client from a push message. A phone
// raises it from its own invocation event. The desktop stands in for it, since not every
// activation of a window is the opening of a message:
//
// - a message that comes while the window is active is a foreground message: invoke follows
//   at once, and whoever handles it sees the client in the foreground (the home view then
//   only refreshes its data);
// - a message that comes while the window is inactive waits to be opened, and
//   notificationRequested() asks for a desktop notification of it; a click on that
//   notification (raise()) or else the first activation of the window opens it.
//
// Feed applicationStateChanged() before the foreground flag changes, so that whoever handles
// invoke() still sees the client as it was before it came to the front.
class InvokeEvent : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The user opened the message (a click on its notification; a phone's invocation).
    void raise();
    void applicationStateChanged(Qt::ApplicationState state);
    // A usable message was kept (its component list), to be opened by the next invoke.
    void messageArrived(const QStringList& components);

    bool active() const { return _active; }
    // A message came while the window was inactive and has not been opened yet.
    bool messageWaiting() const { return _waiting; }

signals:
    void invoke();
    // Show a desktop notification for the waiting message; a new one replaces the last.
    void notificationRequested(const QStringList& components);
    // The waiting message was opened or is no longer waiting: its notification may go.
    void notificationDone();

private:
    bool _active = false;
    bool _waiting = false;
};
