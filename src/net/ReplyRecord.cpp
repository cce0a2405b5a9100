// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReplyRecord.h"

#include "KivoraLog.h"
#include "ProtocolKeys.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace ReplyRecord {

// Reduces a reply body to one of two results: the parsed object when it is JSON whose key holds
// the tokens, or a fixed failure record. ReplyBody puts that step off until takeRecord() joins the
// pieces, parses them and logs the outcome; record() does the same on a copy, so the original can
// be read again.
QJsonObject failure() {
    return QJsonObject{{QStringLiteral("serverError"), true}};
}

QJsonObject fromBody(const QByteArray& body, const QStringList& keyTokens) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return failure();
    QJsonObject reply = document.object();
    const QJsonValue key = reply.value(QLatin1String("key"));
    if (!key.isString() || !RequestKey::unlockKey(key.toString(), keyTokens))
        return failure();
    return reply;
}

} // namespace ReplyRecord

QJsonObject ReplyBody::record() const {
    ReplyBody copy = *this;
    return copy.takeRecord();
}

QJsonObject ReplyBody::takeRecord() {
    if (!body)
        return ReplyRecord::failure(); // the channel has said why
    // A single piece is shared rather than copied, as QByteArray is implicitly shared; only
    // several pieces need the join.
    QByteArray whole = body->size() == 1 ? body->constFirst() : body->join();
    body.reset();
    QJsonObject reply = ReplyRecord::fromBody(std::exchange(whole, {}), keyTokens);
    // A reply that passed fromBody() has a key field, so it can't equal the failure record by
    // chance.
    if (reply == ReplyRecord::failure())
        qCWarning(lcNet, "command %d failed: the reply is not JSON with the right key", command);
    else
        qCInfo(lcNet, "command %d answered", command);
    return reply;
}
