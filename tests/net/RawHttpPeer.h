// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <sys/socket.h>

// A one-file HTTP peer on 127.0.0.1 for what a real server would not do on purpose:
// it captures each request as it arrived on the wire and answers with exactly the bytes
// it is given, or stays silent, or resets the connection. HEAD requests (the probe) get
// an empty 204 unless told otherwise. Every answer closes its connection.
class RawHttpPeer : public QObject {
    Q_OBJECT

public:
    enum class Mode { Answer, Silent, Reset };

    struct Request {
        QByteArray method;
        QByteArray path;
        QByteArray head; // request line and headers
        QByteArray body;
    };

    RawHttpPeer() {
        connect(&_server, &QTcpServer::newConnection, this, &RawHttpPeer::accept);
        _server.listen(QHostAddress::LocalHost);
    }

    ~RawHttpPeer() override {
        // The sockets go before the members their handlers use.
        const QList<QTcpSocket*> sockets = _server.findChildren<QTcpSocket*>();
        for (QTcpSocket* socket : sockets) {
            socket->disconnect(this);
            delete socket;
        }
    }

    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(_server.serverPort()).arg(path));
    }

    static QByteArray response(int status, const QByteArray& body,
                               const QByteArray& contentType = QByteArrayLiteral("application/json")) {
        return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: " + contentType +
               "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
               body;
    }

    void answerWith(const QByteArray& raw) {
        _mode = Mode::Answer;
        _answer = raw;
    }
    void setMode(Mode mode) { _mode = mode; }

    // Writes the answer to every connection that is still held open (a late reply).
    void answerHeld() {
        for (QTcpSocket* socket : std::as_const(_held)) {
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->write(_answer);
        }
    }

    QList<Request> posts;
    int probes = 0;
    QByteArray probeAnswer = QByteArrayLiteral("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");

signals:
    void requestArrived();
    void heldConnectionClosed();

private:
    void accept() {
        while (QTcpSocket* socket = _server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                _buffers[socket].append(socket->readAll());
                serve(socket);
            });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                if (_held.removeAll(socket) > 0)
                    emit heldConnectionClosed();
                _buffers.remove(socket);
                socket->deleteLater();
            });
        }
    }

    void serve(QTcpSocket* socket) {
        QByteArray& buffer = _buffers[socket];
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request request;
        request.head = buffer.left(end);
        const QList<QByteArray> line = request.head.split('\n').value(0).trimmed().split(' ');
        request.method = line.value(0);
        request.path = line.value(1);
        qsizetype length = 0;
        for (const QByteArray& header : request.head.split('\n')) {
            if (header.toLower().startsWith("content-length:"))
                length = header.mid(15).trimmed().toLongLong();
        }
        if (buffer.size() < end + 4 + length)
            return;
        request.body = buffer.mid(end + 4, length);
        _buffers.remove(socket);
        if (request.method == "HEAD") {
            ++probes;
            if (probeAnswer.isEmpty()) {
                _held.append(socket);
            } else {
                socket->write(probeAnswer);
                socket->disconnectFromHost();
            }
            return;
        }
        posts.append(request);
        switch (_mode) {
        case Mode::Answer:
            socket->write(_answer);
            socket->disconnectFromHost();
            break;
        case Mode::Silent:
            _held.append(socket);
            break;
        case Mode::Reset: {
            // Linger 0 makes the close a TCP reset instead of an orderly end.
            const linger option{1, 0};
            ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &option,
                         sizeof option);
            socket->abort();
            break;
        }
        }
        emit requestArrived();
    }

    QTcpServer _server;
    Mode _mode = Mode::Answer;
    QByteArray _answer;
    QList<QTcpSocket*> _held;
    QHash<QTcpSocket*, QByteArray> _buffers;
};
