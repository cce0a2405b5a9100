// The longest the interface thread goes without running its event loop while a 50 MB
// sign-in reply arrives, is parsed and is merged through the real sign-in: a timer on
// the interface thread ticks every millisecond and the largest gap between two ticks
// (or between the start and the first tick, or the last tick and the completion) is
// printed as "reply_50mb_max_stall: max_stall_ms = x".

#include "ClubReply.h"
#include "InsertNewUser.h"
#include "ServerCommands.h"
#include "SyncWorker.h"
#include "TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// About 50 MB of JSON: long descriptions, tens of thousands of products and discounts.
ClubSize fiftyMegabytes() {
    ClubSize size;
    size.products = 45000;
    size.massDiscounts = 72000;
    size.personalDiscounts = 10000;
    size.purchases = 20000;
    size.descriptionRepeats = 4;
    return size;
}

// A loopback HTTP peer living on a thread of its own, so that writing the reply costs the
// interface thread nothing: a HEAD (the reachability probe) gets 204, a POST the reply.
class ReplyPeer : public QObject {
public:
    explicit ReplyPeer(QByteArray answer)
        : _answer(std::move(answer)) {}

    quint16 listen() {
        _server = new QTcpServer(this);
        connect(_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = _server->nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        return _server->listen(QHostAddress::LocalHost) ? _server->serverPort() : 0;
    }

private:
    void serve(QTcpSocket* socket) {
        QByteArray& buffer = _buffers[socket];
        buffer.append(socket->readAll());
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        qsizetype length = 0;
        for (const QByteArray& header : buffer.left(end).split('\n')) {
            if (header.toLower().startsWith("content-length:"))
                length = header.mid(15).trimmed().toLongLong();
        }
        if (buffer.size() < end + 4 + length)
            return;
        const bool post = buffer.startsWith("POST");
        _buffers.remove(socket);
        socket->write(post ? _answer
                           : QByteArrayLiteral("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n"));
        socket->disconnectFromHost();
    }

    QByteArray _answer;
    QTcpServer* _server = nullptr;
    QHash<QTcpSocket*, QByteArray> _buffers;
};

QByteArray httpAnswer(const QByteArray& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

void reply_50mb_max_stall(benchmark::State& state) {
    DeploymentSettings settings = TestDatabase::testSettings();
    QJsonObject reply = clubReply(fiftyMegabytes());
    reply.insert(QStringLiteral("key"), replyKey(settings.keySalt, settings.keyTokens));
    const QByteArray body = QJsonDocument(reply).toJson(QJsonDocument::Compact);
    reply = QJsonObject();

    QThread serverThread;
    auto* peer = new ReplyPeer(httpAnswer(body));
    peer->moveToThread(&serverThread);
    QObject::connect(&serverThread, &QThread::finished, peer, &QObject::deleteLater);
    serverThread.start();
    quint16 port = 0;
    QMetaObject::invokeMethod(
        peer, [peer, &port] { port = peer->listen(); }, Qt::BlockingQueuedConnection);
    if (port == 0) {
        state.SkipWithError("no loopback port");
        serverThread.quit();
        serverThread.wait();
        return;
    }
    settings.serverEndpoint = QUrl(QStringLiteral("http://127.0.0.1:%1/api").arg(port));
    settings.reachabilityUrl = QUrl(QStringLiteral("http://127.0.0.1:%1/ping").arg(port));

    TestDatabase db(settings);
    QNetworkAccessManager network;
    db.context().network = &network;

    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(db.workingFile());
        QFile::copy(db.shippedFile(), db.workingFile());
        state.ResumeTiming();
        // A worker of the iteration's own: what the sign-in leaves it to do after its outcome
        // (keeping the lists) ends with the iteration, before the next one replaces the file.
        SyncWorker worker;
        db.context().syncWorker = &worker;

        QEventLoop loop;
        QElapsedTimer clock;
        qint64 lastTick = 0;
        qint64 gap = 0;
        const auto tick = [&] {
            const qint64 now = clock.nsecsElapsed();
            gap = std::max(gap, now - lastTick);
            lastTick = now;
        };
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, &loop, tick);
        bool signedIn = false;
        clock.start();
        ticker.start();
        InsertNewUser(db.context(), Credentials{QStringLiteral("888123456"), QStringLiteral("4321")}, true,
                      {}, [&](bool ok, const QString&) {
                          tick();
                          signedIn = ok;
                          loop.quit();
                      });
        loop.exec();
        ticker.stop();
        if (!signedIn)
            state.SkipWithError("the sign-in failed");
        longest = std::max(longest, double(gap) / 1e6);
        db.context().syncWorker = nullptr;
    }
    state.counters[QByteArrayLiteral("max_stall_ms").toStdString()] = longest;
    state.counters[QByteArrayLiteral("reply_mb").toStdString()] = double(body.size()) / 1e6;
    serverThread.quit();
    serverThread.wait();
}

} // namespace

BENCHMARK(reply_50mb_max_stall)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
