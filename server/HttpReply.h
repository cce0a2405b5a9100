// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>

// One HTTP response as the server writes it on the socket.
struct HttpReply {
    int status = 200;
    QByteArray contentType = QByteArrayLiteral("text/plain; charset=utf-8");
    QByteArray body;
    QByteArray date; // the Date header's value; none when empty

    // The server's clock in the form of an HTTP Date header.
    static QByteArray httpDate(const QDateTime& time);

    static HttpReply json(const QByteArray& body);
    static HttpReply text(int status, const QByteArray& body);

    // Status line and headers; announcedLength replaces the body's length when given.
    QByteArray head(bool keepAlive, qint64 announcedLength = -1) const;
};
