// SPDX-License-Identifier: GPL-3.0-or-later
#include "URLRequestJSONData.h"

#include "AppContext.h"
#include "HttpDate.h"
#include "KivoraLog.h"
#include "NetworkStatus.h"
#include "PinnedNetworkAccess.h"
#include "ProtocolKeys.h"
#include "ReplyRecord.h"
#include "RequestForm.h"
#include "RequestPolicy.h"

#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// Errors that Qt raises for an HTTP error status; the body of such a reply is complete
// and is judged like any other. Everything else means the body did not arrive whole.
bool isHttpStatusError(QNetworkReply::NetworkError error) {
    const int code = error;
    return (code > 200 && code < 300 && error != QNetworkReply::ContentReSendError) ||
           error == QNetworkReply::ProtocolInvalidOperationError || (code > 400 && code < 500);
}

} // namespace

void URLRequestJSONData::send(const AppContext& context, QVariantMap record, int command,
                              Completion completion) {
    sendDated(context, std::move(record), command,
              [completion = std::move(completion)](const QJsonObject& reply, const QDateTime&) {
                  if (completion)
                      completion(reply);
              });
}

void URLRequestJSONData::sendDated(const AppContext& context, QVariantMap record, int command,
                                   DatedCompletion completion) {
    sendForBody(context, std::move(record), command,
                [completion = std::move(completion)](const ReplyBody& reply) {
                    if (completion)
                        completion(reply.record(), reply.serverTime);
                });
}

void URLRequestJSONData::sendForBody(const AppContext& context, QVariantMap record, int command,
                                     BodyCompletion completion) {
    new URLRequestJSONData(context, std::move(record), command, std::move(completion));
}

URLRequestJSONData::URLRequestJSONData(const AppContext& context, QVariantMap record, int command,
                                       BodyCompletion completion)
    // Owned by the access manager, so a request still under way when the client stops goes
    // with it rather than outliving everything.
    : QObject(context.network)
    , _settings(context.settings)
    , _network(context.network)
    , _replyLimit(context.timeouts.serverReply)
    , _record(std::move(record))
    , _completion(std::move(completion)) {
    _record.insert(QStringLiteral("command"), command);
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &URLRequestJSONData::onTimeout);
    auto* probe = new NetworkStatus(context, this);
    connect(probe, &NetworkStatus::NetworkStatusSignal, this, [this, probe](bool available) {
        _unreachable = probe->failure();
        sendData(available);
    });
}

void URLRequestJSONData::sendData(bool available) {
    const QUrl endpoint = _settings.serverEndpoint;
    const QString scheme = endpoint.scheme();
    if (!available || !_network || !endpoint.isValid() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        returnFail(available                ? "no usable server endpoint"
                   : _unreachable.isEmpty() ? "no network"
                                            : _unreachable.constData());
        return;
    }
    const QString key = RequestKey::generateKey(_settings.keySalt, _settings.keyTokens);
    QNetworkRequest request = RequestPolicy::request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    _reply = _network->post(request, RequestForm::encode(_record, _settings.credentialSalt, key));
    if (!_reply) {
        returnFail("the request could not start");
        return;
    }
    _reply->setParent(this);
    connect(_reply, &QNetworkReply::finished, this, &URLRequestJSONData::onReplyFinished);
    connect(_reply, &QNetworkReply::downloadProgress, this, &URLRequestJSONData::onDownloadProgress);
    connect(_reply, &QNetworkReply::readyRead, this, &URLRequestJSONData::onReadyRead);
    // Certificate errors are ignored only by the access manager (a pinned own identity):
    // any other ends the handshake before the request is written.
    _timer.start(_replyLimit);
    qCInfo(lcNet, "command %d sent", _record.value(QStringLiteral("command")).toInt());
}

void URLRequestJSONData::onReplyFinished() {
    if (_finished || !_reply)
        return;
    const QNetworkReply::NetworkError error = _reply->error();
    const QVariant status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A redirect's body is never the server's reply, however well it is keyed.
    const bool wholeBody = status.isValid() && !RequestPolicy::isRedirect(*_reply) &&
                           (error == QNetworkReply::NoError || isHttpStatusError(error));
    QByteArrayList body;
    qint64 bodySize = 0;
    if (wholeBody) {
        onReadyRead();
        body = std::exchange(_body, {});
        bodySize = std::exchange(_bodySize, 0);
    }
    const QString tlsRefusal = PinnedNetworkAccess::refusal(*_reply);
    if (!tlsRefusal.isEmpty() || error == QNetworkReply::SslHandshakeFailedError) {
        const QByteArray cause =
            "TLS handshake failed: " + (tlsRefusal.isEmpty() ? _reply->errorString() : tlsRefusal).toUtf8();
        finishReply(false);
        returnFail(cause.constData());
        return;
    }
    _serverTime = HttpDate::parse(_reply->rawHeader(QByteArrayLiteral("Date")));
    finishReply(false);
    if (!wholeBody || bodySize > maxReplyBytes) {
        const QByteArray cause =
            QByteArray(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error)) +
            ", HTTP status " + QByteArray::number(status.toInt()) +
            (bodySize > maxReplyBytes ? ", reply too large" : "");
        returnFail(cause.constData());
        return;
    }
    // Parsed by whoever takes the body (ReplyBody::record), which may be a worker thread.
    deliver(std::move(body));
}

// The body is taken as it arrives and kept in the pieces it came in: joining (and parsing)
// tens of megabytes is left to whoever takes the reply, which may be a worker thread.
void URLRequestJSONData::onReadyRead() {
    if (_finished || !_reply)
        return;
    QByteArray piece = _reply->readAll();
    if (piece.isEmpty())
        return;
    _bodySize += piece.size();
    _body.append(std::move(piece));
}

void URLRequestJSONData::onDownloadProgress(qint64 received, qint64 total) {
    if (!_finished && (received > maxReplyBytes || total > maxReplyBytes)) {
        finishReply(true);
        returnFail("reply too large");
    }
}

void URLRequestJSONData::onTimeout() {
    if (_finished)
        return;
    finishReply(true);
    returnFail("no reply in time");
}

void URLRequestJSONData::finishReply(bool abort) {
    _finished = true;
    if (!_reply)
        return;
    _reply->disconnect(this);
    if (abort)
        _reply->abort();
    _reply->deleteLater();
    _reply.clear();
}

void URLRequestJSONData::returnFail(const char* cause) {
    qCWarning(lcNet, "command %d failed: %s", _record.value(QStringLiteral("command")).toInt(), cause);
    if (_reply)
        finishReply(true);
    _serverTime = QDateTime();
    deliver(std::nullopt);
}

void URLRequestJSONData::deliver(std::optional<QByteArrayList> body) {
    _finished = true;
    if (_delivered)
        return;
    _delivered = true;
    // Taken out first: a nested event loop inside the completion can never reach it twice.
    BodyCompletion completion = std::exchange(_completion, BodyCompletion());
    if (completion)
        completion(ReplyBody{std::move(body), _serverTime, _settings.keyTokens,
                             _record.value(QStringLiteral("command")).toInt()});
    dropWhenDone();
}

void URLRequestJSONData::dropWhenDone() {
    // Once the completion has run nothing can reach this request any more: whatever came
    // later (a reply after the time limit, the timer after the reply) would call nothing.
    _timer.stop();
    deleteLater();
}
