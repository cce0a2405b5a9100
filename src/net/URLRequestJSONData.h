// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DeploymentSettings.h"
#include "ReplyRecord.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

#include <chrono>
#include <functional>

struct AppContext;
class QNetworkAccessManager;
class QNetworkReply;

// One exchange with the server endpoint: probe the network, post the request record as
// form fields (credentials digested, a fresh request key added), and hand the caller
// either the reply record, whose key has passed the check, or the failure record.
//
// The completion is called exactly once, never before send() has returned, and nothing
// is called after it. The first of reply, transport error, TLS error and time-out decides.
// Only the body counts: an HTTP error status whose body is a valid reply is accepted.
// The request owns itself until it has reported; the access manager owns it too, so one
// still under way goes when the manager goes.
class URLRequestJSONData : public QObject {
    Q_OBJECT

public:
    using Completion = std::function<void(const QJsonObject& reply)>;
    // The same, with the server's clock when it answered (the reply's HTTP Date, in UTC):
    // invalid when the reply carried no readable Date, and always for the failure record.
    using DatedCompletion = std::function<void(const QJsonObject& reply, const QDateTime& serverTime)>;

    // The reply unparsed, for a caller that parses it off the interface thread.
    using BodyCompletion = std::function<void(const ReplyBody& reply)>;

    // The record gets the field `command`; `key` is set by the channel. Fields with no
    // value travel as empty text, Booleans as 1 and 0.
    static void send(const AppContext& context, QVariantMap record, int command, Completion completion);
    static void sendDated(const AppContext& context, QVariantMap record, int command,
                          DatedCompletion completion);
    static void sendForBody(const AppContext& context, QVariantMap record, int command,
                            BodyCompletion completion);

    // Replies larger than this are refused rather than held in memory.
    static constexpr qint64 maxReplyBytes = 64 * 1024 * 1024;

private:
    URLRequestJSONData(const AppContext& context, QVariantMap record, int command, BodyCompletion completion);

    void sendData(bool available);
    void onReplyFinished();
    void onReadyRead();
    void onDownloadProgress(qint64 received, qint64 total);
    void onTimeout();
    void finishReply(bool abort);
    // cause: why, for the log
    void returnFail(const char* cause);
    void deliver(std::optional<QByteArrayList> body);
    void dropWhenDone();

    // Copied, so a request that outlives its caller's context never reads a dead one.
    DeploymentSettings _settings;
    QPointer<QNetworkAccessManager> _network;
    std::chrono::milliseconds _replyLimit;
    QByteArray _unreachable; // why the reachability probe failed
    QVariantMap _record;
    BodyCompletion _completion;
    QDateTime _serverTime;
    QPointer<QNetworkReply> _reply;
    QByteArrayList _body;
    qint64 _bodySize = 0;
    QTimer _timer;
    bool _finished = false;
    bool _delivered = false;
};
