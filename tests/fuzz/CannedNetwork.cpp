// SPDX-License-Identifier: GPL-3.0-or-later
#include "CannedNetwork.h"

#include <QTimer>

#include <cstring>

// Serves network requests from memory. The manager copies its current body and date into a new
// reply, so a later setBody does not alter replies already made. The reply then announces itself
// from the event loop, or ends early through abort, and hands out its body as it is read.
QNetworkReply* CannedNetwork::createRequest(Operation op, const QNetworkRequest& request, QIODevice*) {
    return new CannedReply(op, request, op == HeadOperation ? QByteArray() : _body, _date, this);
}

CannedReply::CannedReply(QNetworkAccessManager::Operation op, const QNetworkRequest& request,
                         const QByteArray& body, const QByteArray& date, QObject* parent)
    : QNetworkReply(parent)
    , _body(body) {
    if (!date.isEmpty())
        setRawHeader(QByteArrayLiteral("Date"), date);
    setRequest(request);
    setOperation(op);
    setUrl(request.url());
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    // The zero timer lets the caller connect to the signals before the first is emitted.
    QTimer::singleShot(0, this, &CannedReply::arrive);
}

void CannedReply::arrive() {
    if (_aborted)
        return;
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, QByteArrayLiteral("OK"));
    setHeader(QNetworkRequest::ContentLengthHeader, _body.size());
    emit metaDataChanged();
    if (!_body.isEmpty()) {
        emit readyRead();
        emit downloadProgress(_body.size(), _body.size());
    }
    setFinished(true);
    emit finished();
}

void CannedReply::abort() {
    // Once finished or aborted, nothing more is emitted; the flag also stops an arrival still
    // queued.
    if (_aborted || isFinished())
        return;
    _aborted = true;
    setError(OperationCanceledError, QStringLiteral("aborted"));
    setFinished(true);
    emit errorOccurred(OperationCanceledError);
    emit finished();
}

qint64 CannedReply::bytesAvailable() const {
    return _body.size() - _read + QNetworkReply::bytesAvailable();
}

// _read marks how much was handed out; at the end of the body this gives 0.
qint64 CannedReply::readData(char* data, qint64 maxSize) {
    const qint64 n = std::min(maxSize, _body.size() - _read);
    if (n <= 0)
        return 0;
    std::memcpy(data, _body.constData() + _read, size_t(n));
    _read += n;
    return n;
}
