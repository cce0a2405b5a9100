// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

// A loopback peer in front of a server: picture requests (paths beginning with the picture
// path) get a reply that trickles, one byte per tick, and never ends; every other
// connection is relayed to the upstream port unchanged. Pictures and commands thus share
// one host, as they do when the image endpoint and the server endpoint do.
class TricklePeer : public QObject {
    Q_OBJECT

public:
    TricklePeer(quint16 upstreamPort, QByteArray picturePath, std::chrono::milliseconds tick)
        : _upstreamPort(upstreamPort)
        , _picturePath(std::move(picturePath)) {
        connect(&_server, &QTcpServer::newConnection, this, &TricklePeer::accept);
        _server.listen(QHostAddress::LocalHost);
        _tick.setInterval(tick);
        connect(&_tick, &QTimer::timeout, this, &TricklePeer::trickle);
        _tick.start();
    }

    ~TricklePeer() override {
        for (QTcpSocket* socket : _server.findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly)) {
            socket->disconnect(this);
            delete socket;
        }
    }

    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(_server.serverPort()).arg(path));
    }

    int picturesOpen() const { return int(_trickling.size()); }
    int picturesAsked = 0;
    int picturesClosed = 0;
    // Requests relayed, by their request line ("POST /kivora/api.php HTTP/1.1").
    QList<QByteArray> relayed;

signals:
    void pictureAsked();
    void relayedRequest();
    void pictureClosed();

private:
    void accept() {
        while (QTcpSocket* socket = _server.nextPendingConnection()) {
            socket->setParent(&_server);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { received(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                if (_trickling.removeAll(socket) > 0) {
                    ++picturesClosed;
                    emit pictureClosed();
                }
                if (QTcpSocket* upstream = _upstream.take(socket))
                    upstream->disconnectFromHost();
                _heads.remove(socket);
                socket->deleteLater();
            });
        }
    }

    void received(QTcpSocket* socket) {
        if (QTcpSocket* upstream = _upstream.value(socket)) {
            forward(socket, upstream, socket->readAll());
            return;
        }
        if (_trickling.contains(socket)) {
            socket->readAll();
            return;
        }
        QByteArray& head = _heads[socket];
        head += socket->readAll();
        const qsizetype end = head.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray line = head.left(head.indexOf("\r\n"));
        const QByteArray path = line.split(' ').value(1);
        if (path.startsWith(_picturePath)) {
            _heads.remove(socket);
            _trickling.append(socket);
            ++picturesAsked;
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 100000\r\n\r\n");
            emit pictureAsked();
            return;
        }
        const QByteArray pending = _heads.take(socket);
        relayed.append(line);
        auto* upstream = new QTcpSocket(socket);
        _upstream.insert(socket, upstream);
        connect(upstream, &QTcpSocket::readyRead, socket,
                [socket, upstream] { socket->write(upstream->readAll()); });
        connect(upstream, &QTcpSocket::disconnected, socket, [socket] { socket->disconnectFromHost(); });
        upstream->connectToHost(QHostAddress::LocalHost, _upstreamPort);
        forward(socket, upstream, pending);
        emit relayedRequest();
    }

    // Later requests on a relayed connection are relayed too; they are noted as they pass.
    void forward(QTcpSocket*, QTcpSocket* upstream, const QByteArray& bytes) { upstream->write(bytes); }

    void trickle() {
        for (QTcpSocket* socket : std::as_const(_trickling))
            socket->write("x");
    }

    QTcpServer _server;
    quint16 _upstreamPort;
    QByteArray _picturePath;
    QTimer _tick;
    QList<QTcpSocket*> _trickling;
    QHash<QTcpSocket*, QByteArray> _heads;
    QHash<QTcpSocket*, QTcpSocket*> _upstream;
};
