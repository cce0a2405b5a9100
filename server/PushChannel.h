// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DeploymentSettings.h"
#include "HttpReply.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QHttpServerRequest;
class QTcpSocket;
class QTimer;

// The desktop clients' push service, in the folder "push/" next to the server endpoint:
//
//   POST register  form sender_id=<the settings' push sender ID>  -> {"registration_id": "..."}
//                  another sender ID: 403
//   GET  poll?registration_id=<id>&wait_ms=<ms>  -> {"messages": [...]}, held open until a
//                  message comes or the wait (200 ms to 60 s) runs out; unknown id: 404
//   POST send      header X-Kivora-Push-Token: <send token>, body {"text": "...",
//                  "registration_id": "..."} (no id: every registration) -> {"delivered": n}
//
// Registrations live as long as the server process. Messages wait for the next poll, at
// most maxQueued per registration (the oldest give way).
class PushChannel : public QObject {
    Q_OBJECT

public:
    // An empty send token closes the send route; messages are then sent only from inside.
    PushChannel(const DeploymentSettings& settings, QByteArray sendToken, QObject* parent = nullptr);
    ~PushChannel() override;

    bool handles(const QString& path) const { return path.startsWith(_prefix); }
    // Answers the request now or, for a poll, when there is something to say.
    void handle(const QHttpServerRequest& request, QTcpSocket* socket, bool keepAlive);

    // Queues text for one registration, or for every one when registrationId is empty;
    // returns the number of registrations it went to.
    int send(const QString& text, const QString& registrationId);

    static constexpr qsizetype maxQueued = 100;
    static constexpr qsizetype maxRegistrations = 10000;
    static constexpr qsizetype maxTextLength = 4096;
    static constexpr const char* tokenHeader = "x-kivora-push-token";

private:
    struct Client {
        QStringList queued;
        QPointer<QTcpSocket> waiting;
        bool keepAlive = true;
        QTimer* timer = nullptr;
    };

    HttpReply registerClient(const QHttpServerRequest& request);
    HttpReply sendRequest(const QHttpServerRequest& request);
    void poll(const QHttpServerRequest& request, QTcpSocket* socket, bool keepAlive);
    // Answers the held poll with whatever is queued.
    void answerPoll(const QString& registrationId);
    static void write(QTcpSocket* socket, bool keepAlive, const HttpReply& reply);

    const DeploymentSettings& _settings;
    const QByteArray _sendToken;
    const QString _prefix;
    QHash<QString, Client> _clients;
};
