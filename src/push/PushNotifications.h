// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ApplicationVersion.h"
#include "LocalDBRequests.h"
#include "PushMessage.h"
#include "ServerReplies.h"
#include "ServerRequests.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

#include <chrono>
#include <memory>

struct AppContext;
class InvokeEvent;
class PushExtension;

// Registration of this installation for push messages, and the messages themselves.
//
// Registration: with no `app` row, or one written by another client version, the device
// registers with the push service and tells the server the registration id together with
// the member's credentials (command 3); a confirmed first registration is stored in `app`,
// and a confirmed one after a version change writes the running version into that row.
// A failed attempt (no network, server refusal, push service error) is tried again after a
// delay that starts at Timeouts::pushRetryFirst and doubles up to Timeouts::pushRetryMax.
//
// Messages: each one is parsed and kept; the next invoke event after it dispatches
// pushNotificationSignal with the last message kept, once.
//
// Wiring (one instance for the whole run, owned by the application):
//     PushNotifications push(context, extension, invoke);
//     connect(&push, &PushNotifications::pushNotificationSignal,
//             &appState, &KivoraAppState::pushNotificationSignal);
//     services.pushNotificationReceived = [&push] { return push.pushNotificationReceived(); };
//     services.registerForPushNotification = [&push] { push.registerForPushNotification(); };
//     services.receivePushNotification = [&push] { push.receivePushNotification(); };
// The context, extension and invoke event outlive it.
class PushNotifications : public QObject {
    Q_OBJECT

public:
    PushNotifications(const AppContext& context, PushExtension& extension, InvokeEvent& invoke,
                      QObject* parent = nullptr);
    ~PushNotifications() override;

    // Starts, or starts again, the registration. Does nothing when the database could not be
    // opened, or when the stored registration is for the running version.
    void registerForPushNotification();
    // Starts listening for messages; later calls change nothing.
    void receivePushNotification();

    // True from the first message of the run on.
    bool pushNotificationReceived() const { return _pushNotificationReceived; }
    // True once the device counts as registered for the running version in this run.
    bool appRegistered() const { return _appRegistered; }

    // "Android" or "iOS" for a platform version text beginning with "AND" or "IOS"; empty otherwise.
    static QString osName(const QString& platformVersionText);

signals:
    // The user opened the client after a message: its component list and detail record.
    void pushNotificationSignal(const QStringList& components, const QVariantMap& detail);
    // The server's answer to a registration has been dealt with and nothing follows;
    // confirmed when it stored the registration.
    void registrationEnded(bool confirmed);
    // A failed attempt; the registration starts again after the delay.
    void registrationRetryScheduled(std::chrono::milliseconds delay);

private:
    enum class RetryFrom { Start, PushService };

    void GCMRegistration();
    void handleRegistered(const QString& registrationId);
    void insertAppDetails(const PushRegistrationReply& reply);
    void updateAppVersion(int attempt = 1);
    void writeAppDetails(const QVariantMap& record, const Statement& query, std::function<void(qint64)> done);
    void handleMessage(const QString& text);
    void dispatchLastMessage();
    void onExtensionError();
    void retryLater(RetryFrom from);
    void retryNow();

    const AppContext& _context;
    QPointer<PushExtension> _extension;
    QPointer<InvokeEvent> _invoke;
    void readOffThread(const Statement& query, std::function<void(const RowList&)> done);
    PushRegistrationRequest _request;
    const ApplicationVersion _version;

    bool _pushNotificationReceived = false;
    bool _appRegistered = false;
    bool _listeningForMessages = false;
    bool _listeningForRegistration = false;
    bool _listeningForInvoke = false;
    // The registration in progress began without an `app` row: a confirmation inserts one.
    bool _insertOnConfirm = false;
    // It began with a version change: a confirmation writes the running version into the row.
    bool _writeVersionOnConfirm = false;
    PushMessage _lastMessage;

    QTimer _retryTimer;
    RetryFrom _retryFrom = RetryFrom::Start;
    std::chrono::milliseconds _retryDelay;
};
