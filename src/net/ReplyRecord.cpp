#include "ReplyRecord.h"

#include "ProtocolKeys.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace ReplyRecord {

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
