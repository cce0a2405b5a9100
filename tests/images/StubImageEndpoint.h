// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTcpServer>
#include <QTcpSocket>

// An image endpoint on 127.0.0.1 that answers every request with one fixed status and
// body, or never (silent). Records each request line, e.g. "GET /img?id=1&... HTTP/1.1".
class StubImageEndpoint : public QTcpServer {
public:
    StubImageEndpoint(int status, QByteArray body, bool silent = false)
        : _status(status)
        , _body(std::move(body))
        , _silent(silent) {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the loop takes them until
            // none is left.
            while (QTcpSocket* socket = nextPendingConnection())
                serve(socket);
        });
        // No port is given, so the system picks a free one and several stubs can run side by side;
        // url() reads it back through serverPort().
        listen(QHostAddress::LocalHost);
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/shop/image.php").arg(serverPort())); }

    QList<QByteArray> requests;
    int disconnects = 0;

private:
    void serve(QTcpSocket* socket) {
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            ++disconnects;
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // A request may arrive in pieces, so the bytes are gathered per socket and nothing is
            // recorded or answered before the blank line that ends the headers.
            QByteArray& received = _received[socket];
            received += socket->readAll();
            if (!received.contains("\r\n\r\n"))
                return;
            requests.append(received.left(received.indexOf("\r\n")));
            // Emptied so that a second request on the same connection starts with its own request
            // line.
            received.clear();
            if (_silent)
                return;
            // The connection stays open after the reply, so Content-Length is what tells the
            // client where the body ends.
            socket->write("HTTP/1.1 " + QByteArray::number(_status) +
                          " X\r\nContent-Type: image/jpeg\r\nContent-Length: " +
                          QByteArray::number(_body.size()) + "\r\n\r\n" + _body);
        });
    }

    int _status;
    QByteArray _body;
    bool _silent;
    QHash<QTcpSocket*, QByteArray> _received;
};
