// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PushExtension.h"

#include <QStringList>
#include <QTimer>

// A push service that answers every registration request, through the event loop, with the
// registration id set here; tests make it deliver messages and errors.
class FakePushExtension : public PushExtension {
    Q_OBJECT

public:
    QString registrationIdToGive = QStringLiteral("fake-registration-0001");
    QStringList requestedSenders;

    void requestRegistration(const QString& senderId) override {
        requestedSenders.append(senderId);
        const QString id = registrationIdToGive;
        QTimer::singleShot(0, this, [this, id] { emit registration(id); });
    }

    void deliver(const QString& text) { emit message(text); }
    void fail() { emit error(QStringLiteral("SERVICE_NOT_AVAILABLE")); }
    void failRecoverably() { emit recoverableError(QStringLiteral("TIMEOUT")); }
};
