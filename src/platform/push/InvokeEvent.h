#pragma once

#include <QObject>

// The platform's invoke event: the user brought the client to the front, for example by
// opening a push message from the notification area. A phone raises it from its own
// invocation event; the desktop, which has no notification area, takes every activation of
// the window for one:
//
//     connect(app, &QGuiApplication::applicationStateChanged, &invoke,
//             &InvokeEvent::applicationStateChanged);
//
// Make that connection before the one that marks the client as in the foreground, so that
// whoever handles invoke() still sees the client as it was before it came to the front.
class InvokeEvent : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    void raise() { emit invoke(); }
    void applicationStateChanged(Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            raise();
    }

signals:
    void invoke();
};
