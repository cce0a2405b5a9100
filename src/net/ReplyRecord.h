// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QDateTime>
#include <QJsonObject>
#include <QStringList>

#include <optional>

// The two outcomes a caller of the request channel sees: the server's reply record, or
// the failure record that stands for every failed exchange.
namespace ReplyRecord {

// Holds only `serverError` with the value true.
QJsonObject failure();

// The reply record parsed from a reply body when it is a JSON object whose `key` is a text
// of 32 characters holding the three key tokens in their places; the failure record otherwise.
QJsonObject fromBody(const QByteArray& body, const QStringList& keyTokens);

} // namespace ReplyRecord

// A reply as it came in, for a caller that parses it elsewhere (a worker thread): the body
// when one arrived whole, the server's clock and the tokens its key is checked against.
struct ReplyBody {
    std::optional<QByteArrayList> body; // in the pieces it came in; none: the exchange failed
    QDateTime serverTime;               // invalid for a failed exchange
    QStringList keyTokens;
    int command = 0;

    // The reply record, or the failure record (ReplyRecord::fromBody).
    QJsonObject record() const;
    // The same, letting go of the body before it is parsed: a merge need not hold the text
    // of a large reply beside what was parsed from it. The body is gone afterwards.
    QJsonObject takeRecord();
};
