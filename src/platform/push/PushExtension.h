// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

// The push-messaging extension: the device's binding to a push service. A registration
// request is answered later, by exactly one of registration() or error(); message() comes
// whenever the service delivers a message for this device. Error codes are the service's
// own and only tell that something failed.
//
// Where no push service is available, registration never completes and no message arrives.
class PushExtension : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Asks the push service for a registration for the given sender. Returns at once.
    virtual void requestRegistration(const QString& senderId) = 0;

signals:
    void registration(const QString& registrationId);
    void message(const QString& text);
    // Registration failed, or the service no longer knows this device.
    void error(const QString& code);
    // Messages could not be fetched for a while; the service keeps trying on its own.
    void recoverableError(const QString& code);
};
