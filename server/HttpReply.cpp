// SPDX-License-Identifier: GPL-3.0-or-later
#include "HttpReply.h"

#include <QLocale>
#include <QStringBuilder>

namespace {

// Builds replies and turns their status and headers into the bytes that go before the body. The
// factories leave the date empty, so a caller that wants a Date line sets it before calling head,
// and then appends the body itself.
QByteArray reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Payload Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

HttpReply HttpReply::json(const QByteArray& body) {
    return HttpReply{200, QByteArrayLiteral("application/json; charset=utf-8"), body};
}

HttpReply HttpReply::text(int status, const QByteArray& body) {
    return HttpReply{status, QByteArrayLiteral("text/plain; charset=utf-8"), body};
}

QByteArray HttpReply::httpDate(const QDateTime& time) {
    // The C locale keeps day and month names English on any system, and the conversion to UTC
    // makes the literal "GMT" true.
    return QLocale::c().toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1();
}

QByteArray HttpReply::head(bool keepAlive, qint64 announcedLength) const {
    // Zero counts as a given length; only a negative one falls back to the body's size.
    const qint64 length = announcedLength >= 0 ? announcedLength : body.size();
    QByteArray head = QByteArrayLiteral("HTTP/1.1 ");
    head += QByteArray::number(status) + ' ' + reason(status);
    head += QByteArrayLiteral("\r\nContent-Type: ") + contentType;
    head += QByteArrayLiteral("\r\nContent-Length: ") + QByteArray::number(length);
    if (!date.isEmpty())
        head += QByteArrayLiteral("\r\nDate: ") + date;
    head += keepAlive ? QByteArrayLiteral("\r\nConnection: keep-alive")
                      : QByteArrayLiteral("\r\nConnection: close");
    // The empty line at the end closes the headers, so anything added to them has to come before
    // it.
    head += QByteArrayLiteral("\r\nCache-Control: no-store\r\n\r\n");
    return head;
}
