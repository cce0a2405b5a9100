// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PushExtension.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <chrono>

struct AppContext;
struct DeploymentSettings;
class QNetworkReply;

// The desktop's push service: the reference server's push channel, in the folder "push/"
// next to the server endpoint.
//
//   POST <channel>register   form sender_id=<id>      -> {"registration_id": "..."}
//   GET  <channel>poll?registration_id=<id>&wait_ms=<ms>  -> {"messages": ["...", ...]}
//
// A registration is kept in the storage folder, as a phone keeps its own, and polling for
// its messages resumes on the next construction. The poll is held open by the channel until
// a message comes or the wait runs out, then asked again at once; a failed poll is asked
// again after a growing delay (recoverableError). A registration the channel no longer
// knows is forgotten and reported as error(), so that its owner registers again.
// Messages that come while nobody listens to message() are kept until somebody does.
class DesktopPushExtension : public PushExtension {
    Q_OBJECT

public:
    explicit DesktopPushExtension(const AppContext& context, QObject* parent = nullptr);
    ~DesktopPushExtension() override;

    void requestRegistration(const QString& senderId) override;

    // The registration messages are polled for; empty before one is known.
    QString registrationId() const { return _registrationId; }

    static QUrl channelUrl(const DeploymentSettings& settings);

    static constexpr qint64 maxReplyBytes = 1024 * 1024;
    static constexpr qsizetype maxKeptMessages = 100;

protected:
    void connectNotify(const QMetaMethod& signal) override;

private:
    void onRegistered();
    void poll();
    void onPolled();
    void pollLater();
    void deliver(const QString& text);
    void deliverKept();
    void forgetRegistration();
    QString storedFile() const;
    void loadRegistration();
    bool saveRegistration() const;
    QNetworkReply* watch(QNetworkReply* reply);

    const AppContext& _context;
    const QUrl _channel;
    QString _registrationId;
    QPointer<QNetworkReply> _registering;
    QPointer<QNetworkReply> _polling;
    QTimer _pollTimer;
    QElapsedTimer _pollStarted;
    std::chrono::milliseconds _pollDelay;
    QStringList _kept;
};
