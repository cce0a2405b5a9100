// SPDX-License-Identifier: GPL-3.0-or-later
#include "PushChannel.h"

#include "FormFields.h"

#include <QCryptographicHash>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace {

// Hands out registration ids, queues texts for each registration and answers long polls with them.
// A poll parks its socket in the registration's entry and starts that entry's timer; a new text, a
// poll on another socket or the timer then ends the wait through answerPoll. Texts arrive by the
// send route, which checks the token, or by a direct call of send. Clients must register before
// they poll, and entries are not removed while the channel lives.
constexpr int minWaitMs = 200;
constexpr int maxWaitMs = 60000;
constexpr int defaultWaitMs = 25000;

HttpReply jsonReply(int status, const QJsonObject& object) {
    HttpReply reply = HttpReply::json(QJsonDocument(object).toJson(QJsonDocument::Compact));
    reply.status = status;
    return reply;
}

HttpReply refusal(int status, const QString& why) {
    return jsonReply(status, {{QStringLiteral("error"), why}});
}

QString newRegistrationId() {
    QByteArray bytes(24, Qt::Uninitialized);
    // Fills the 24 bytes as six 32-bit numbers, so the size must stay a multiple of four. Base64
    // turns them into 32 characters that need no escaping in the poll's query.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Compares in a time that does not depend on where the texts differ.
bool sameToken(const QByteArray& given, const QByteArray& expected) {
    // Hashing first gives both sides 32 bytes, so the loop can index them together whatever the
    // lengths of the texts.
    const QByteArray a = QCryptographicHash::hash(given, QCryptographicHash::Sha256);
    const QByteArray b = QCryptographicHash::hash(expected, QCryptographicHash::Sha256);
    char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= char(a.at(i) ^ b.at(i));
    return difference == 0;
}

} // namespace

PushChannel::PushChannel(const DeploymentSettings& settings, QByteArray sendToken, QObject* parent)
    : QObject(parent)
    , _settings(settings)
    , _sendToken(std::move(sendToken))
    , _prefix(settings.serverEndpoint.resolved(QUrl(QStringLiteral("push/"))).path()) {}

PushChannel::~PushChannel() = default;

// Expects a path that handles() accepted, since it cuts off the prefix by length alone. A poll may
// keep the socket beyond this call; the other routes answer before it returns.
void PushChannel::handle(const QHttpServerRequest& request, QTcpSocket* socket, bool keepAlive) {
    const QString route = request.url().path().mid(_prefix.size());
    const auto method = request.method();
    if (route == QLatin1String("register") && method == QHttpServerRequest::Method::Post)
        write(socket, keepAlive, registerClient(request));
    else if (route == QLatin1String("poll") && method == QHttpServerRequest::Method::Get)
        poll(request, socket, keepAlive);
    else if (route == QLatin1String("send") && method == QHttpServerRequest::Method::Post)
        write(socket, keepAlive, sendRequest(request));
    else
        write(socket, keepAlive, HttpReply::text(404, "Not found"));
}

HttpReply PushChannel::registerClient(const QHttpServerRequest& request) {
    const QString sender = FormFields::parse(request.body()).value(QStringLiteral("sender_id"));
    // With no sender ID configured, every registration is refused, even one that sends an empty
    // ID.
    if (_settings.pushSenderId.isEmpty() || sender != _settings.pushSenderId)
        return refusal(403, QStringLiteral("unknown sender"));
    if (_clients.size() >= maxRegistrations)
        return refusal(503, QStringLiteral("too many registrations"));
    QString id = newRegistrationId();
    while (_clients.contains(id))
        id = newRegistrationId();
    Client& client = _clients[id];
    client.timer = new QTimer(this);
    client.timer->setSingleShot(true);
    // The timer remembers the id and not the entry, because entries can move when the hash grows.
    connect(client.timer, &QTimer::timeout, this, [this, id] { answerPoll(id); });
    return jsonReply(200, {{QStringLiteral("registration_id"), id}});
}

HttpReply PushChannel::sendRequest(const QHttpServerRequest& request) {
    if (_sendToken.isEmpty() || !sameToken(request.value(QByteArray(tokenHeader)), _sendToken))
        return refusal(403, QStringLiteral("wrong send token"));
    const QJsonObject body = QJsonDocument::fromJson(request.body()).object();
    const QJsonValue text = body.value(QStringLiteral("text"));
    // A missing text is not a string either and gets the 400; an empty string is accepted.
    if (!text.isString() || text.toString().size() > maxTextLength)
        return refusal(400, QStringLiteral("text must be a string of at most 4096 characters"));
    const QString id = body.value(QStringLiteral("registration_id")).toString();
    if (!id.isEmpty() && !_clients.contains(id))
        return refusal(404, QStringLiteral("unknown registration"));
    return jsonReply(200, {{QStringLiteral("delivered"), send(text.toString(), id)}});
}

int PushChannel::send(const QString& text, const QString& registrationId) {
    // An unknown id is skipped in the loop, so the result is then 0.
    const QStringList targets = registrationId.isEmpty() ? _clients.keys() : QStringList{registrationId};
    int delivered = 0;
    for (const QString& id : targets) {
        const auto found = _clients.find(id);
        if (found == _clients.end())
            continue;
        found->queued.append(text);
        // The 101st waiting text pushes out the first.
        while (found->queued.size() > maxQueued)
            found->queued.removeFirst();
        // Counts texts queued, whether or not a poll is there to take them.
        ++delivered;
        if (found->waiting)
            answerPoll(id);
    }
    return delivered;
}

void PushChannel::poll(const QHttpServerRequest& request, QTcpSocket* socket, bool keepAlive) {
    const QUrlQuery query(request.url());
    const QString id = query.queryItemValue(QStringLiteral("registration_id"), QUrl::FullyDecoded);
    const auto found = _clients.find(id);
    if (id.isEmpty() || found == _clients.end()) {
        write(socket, keepAlive, refusal(404, QStringLiteral("unknown registration")));
        return;
    }
    bool waitOk = false;
    int waitMs = query.queryItemValue(QStringLiteral("wait_ms")).toInt(&waitOk);
    // A wait of 50 becomes 200 and one of 90000 becomes 60000; a missing or unreadable one becomes
    // 25000.
    waitMs = waitOk ? qBound(minWaitMs, waitMs, maxWaitMs) : defaultWaitMs;
    // One poll per registration: an older one gets its (empty) answer now.
    if (found->waiting && found->waiting != socket)
        answerPoll(id);
    Client& client = _clients[id];
    client.waiting = socket;
    client.keepAlive = keepAlive;
    // Texts queued since the last poll are answered at once, without starting the timer.
    if (!client.queued.isEmpty()) {
        answerPoll(id);
        return;
    }
    client.timer->start(waitMs);
}

// Ends a wait for the timer, send and poll alike; with nothing queued the client gets an empty
// list.
void PushChannel::answerPoll(const QString& registrationId) {
    const auto found = _clients.find(registrationId);
    if (found == _clients.end())
        return;
    found->timer->stop();
    // Taking the socket out of the entry first means that one poll gets at most one answer.
    QPointer<QTcpSocket> socket = std::exchange(found->waiting, nullptr);
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return; // the messages wait for the next poll
    // The queue is emptied only after the connection check, so a client that has gone loses
    // nothing queued for it.
    const QStringList messages = std::exchange(found->queued, {});
    write(socket, found->keepAlive,
          jsonReply(200, {{QStringLiteral("messages"), QJsonArray::fromStringList(messages)}}));
}

void PushChannel::write(QTcpSocket* socket, bool keepAlive, const HttpReply& reply) {
    socket->write(reply.head(keepAlive) + reply.body);
    socket->flush();
    if (!keepAlive)
        socket->disconnectFromHost();
}
