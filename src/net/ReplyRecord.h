#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QStringList>

// The two outcomes a caller of the request channel sees: the server's reply record, or
// the failure record that stands for every failed exchange.
namespace ReplyRecord {

// Holds only `serverError` with the value true.
QJsonObject failure();

// The reply record parsed from a reply body when it is a JSON object whose `key` is a text
// of 32 characters holding the three key tokens in their places; the failure record otherwise.
QJsonObject fromBody(const QByteArray& body, const QStringList& keyTokens);

} // namespace ReplyRecord
