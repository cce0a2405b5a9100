// SPDX-License-Identifier: GPL-3.0-or-later
#include "NetworkStatus.h"

#include "AppContext.h"
#include "PinnedNetworkAccess.h"
#include "RequestPolicy.h"

#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

NetworkStatus::NetworkStatus(const AppContext& context, QObject* parent)
    : QObject(parent) {
    const QUrl url = context.settings.reachabilityUrl;
    if (!context.network || !url.isValid() || url.isRelative()) {
        _failure = "no network";
        QMetaObject::invokeMethod(
            this, [this] { report(false); }, Qt::QueuedConnection);
        return;
    }
    // A redirect is an answer too (not followed: that would only probe some other host).
    QNetworkRequest request = RequestPolicy::request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // A probe that hangs would hold its request forever; it gets the same limit as a reply.
    request.setTransferTimeout(static_cast<int>(context.timeouts.serverReply.count()));
    _reply = context.network->head(request);
    _reply->setParent(this);
    connect(_reply, &QNetworkReply::finished, this, &NetworkStatus::onFinished);
}

void NetworkStatus::onFinished() {
    // A server whose TLS handshake fails is there: the request that follows fails the same
    // way, before it is written, and says so instead of "no network".
    const bool answered = _reply && (_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() ||
                                     _reply->error() == QNetworkReply::SslHandshakeFailedError ||
                                     !PinnedNetworkAccess::refusal(*_reply).isEmpty());
    if (!answered) {
        const QNetworkReply::NetworkError error =
            _reply ? _reply->error() : QNetworkReply::UnknownNetworkError;
        // The host was reached and the connection refused, dropped or left unanswered to the
        // time limit (which aborts the probe): the server is missing, not the network.
        const bool serverSilent =
            error == QNetworkReply::ConnectionRefusedError || error == QNetworkReply::RemoteHostClosedError ||
            error == QNetworkReply::TimeoutError || error == QNetworkReply::OperationCanceledError;
        _failure = QByteArray(serverSilent ? "the server did not answer (" : "no network (") +
                   QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error) + ')';
    }
    report(answered);
}

void NetworkStatus::report(bool available) {
    if (_reported)
        return;
    _reported = true;
    if (_reply) {
        _reply->disconnect(this);
        _reply->deleteLater();
    }
    emit NetworkStatusSignal(available);
    deleteLater();
}
