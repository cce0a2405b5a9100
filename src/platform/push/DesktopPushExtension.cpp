// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopPushExtension.h"

#include "AppContext.h"
#include "LocalDBQueries.h"
#include "LocalDBRequests.h"
#include "RequestPolicy.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

#include <algorithm>
#include <utility>

namespace {

const QString registrationIdKey = QStringLiteral("registration_id");
const QString channelKey = QStringLiteral("channel");
// The channel's own limit on registration ids; anything longer is not one of its answers.
constexpr qsizetype maxRegistrationIdLength = 256;

// An HTTP status, when one arrived, wins over Qt's network error: a 503 gives "http_503", a
// refused connection without any status "network_1".
QString failureCode(const QNetworkReply& reply) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? QStringLiteral("http_") + QString::number(status.toInt())
                            : QStringLiteral("network_") + QString::number(int(reply.error()));
}

bool hasRegistrationTable(LocalDBRequests& db) {
    // Stays true when the callback never runs, so a query that yields nothing counts as no table;
    // a count of 0 is what proves the table there.
    bool missing = true;
    db.selectRequest(LocalDBQueries::selectPushRegistrationMissing(), [&missing](const RowList& rows) {
        missing = !rows || rows->constFirst().value(QStringLiteral("count")).toLongLong() != 0;
    });
    return !missing;
}

} // namespace

QUrl DesktopPushExtension::channelUrl(const DeploymentSettings& settings) {
    // Resolving replaces the last path segment: an endpoint path /app/server gives /app/push/. The
    // closing slash matters, since "register" and "poll" are resolved against this in turn and
    // would otherwise replace "push".
    return settings.serverEndpoint.resolved(QUrl(QStringLiteral("push/")));
}

DesktopPushExtension::DesktopPushExtension(const AppContext& context, QObject* parent)
    : PushExtension(parent)
    , _context(context)
    , _channel(channelUrl(context.settings))
    , _pollDelay(context.timeouts.pushRetryFirst) {
    _pollTimer.setSingleShot(true);
    connect(&_pollTimer, &QTimer::timeout, this, &DesktopPushExtension::poll);
    loadRegistration();
    // Even at delay 0 the first poll waits for the event loop, so the owner can connect its slots
    // once the constructor has returned.
    if (!_registrationId.isEmpty())
        _pollTimer.start(0);
}

DesktopPushExtension::~DesktopPushExtension() {
    // Replies are children of the network manager, which may outlive this object.
    for (QNetworkReply* reply : {_registering.data(), _polling.data()}) {
        if (reply) {
            // Disconnected first: abort() emits finished() at once, which would run onRegistered()
            // or onPolled() on an object being destroyed.
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
    }
}

// Aborts a reply that grows past maxReplyBytes while it downloads; it then finishes with an error
// and takes the ordinary failure path of onRegistered() or onPolled().
QNetworkReply* DesktopPushExtension::watch(QNetworkReply* reply) {
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
        if (received > maxReplyBytes)
            reply->abort();
    });
    return reply;
}

void DesktopPushExtension::requestRegistration(const QString& senderId) {
    // A new request replaces one still under way, whose abort would otherwise reach onRegistered()
    // and be reported as an error.
    if (_registering) {
        _registering->disconnect(this);
        _registering->abort();
        _registering->deleteLater();
    }
    if (!_context.network || !_channel.isValid()) {
        // Reported from the event loop and not from inside this call, so the caller gets its
        // answer after the call has returned.
        QTimer::singleShot(0, this, [this] { emit error(QStringLiteral("no_channel")); });
        return;
    }
    QNetworkRequest request = RequestPolicy::request(_channel.resolved(QUrl(QStringLiteral("register"))));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(int(_context.timeouts.serverReply.count()));
    QUrlQuery form;
    // Encoded beforehand because QUrlQuery leaves a "+" alone and form decoding reads that as a
    // space; "a+b" goes out as "a%2Bb".
    form.addQueryItem(QStringLiteral("sender_id"), QString::fromLatin1(QUrl::toPercentEncoding(senderId)));
    _registering = watch(_context.network->post(request, form.query(QUrl::FullyEncoded).toUtf8()));
    connect(_registering, &QNetworkReply::finished, this, &DesktopPushExtension::onRegistered);
}

void DesktopPushExtension::onRegistered() {
    QNetworkReply* reply = _registering;
    if (!reply)
        return;
    // Let go before any signal, so that a slot calling requestRegistration() does not abort the
    // reply still being read here.
    _registering = nullptr;
    reply->deleteLater();
    const QJsonObject body = QJsonDocument::fromJson(reply->readAll()).object();
    const QString id = body.value(registrationIdKey).toString();
    const bool failed = reply->error() != QNetworkReply::NoError || RequestPolicy::isRedirect(*reply);
    // A usable id does not save a failed or redirected reply. An id that is missing or longer than
    // 256 characters is "bad_reply"; either way the previous registration stays in use.
    if (failed || id.isEmpty() || id.size() > maxRegistrationIdLength) {
        emit error(failed ? failureCode(*reply) : QStringLiteral("bad_reply"));
        return;
    }
    _registrationId = id;
    saveRegistration();
    // Polls for the previous registration are of no use any more.
    if (_polling) {
        _polling->disconnect(this);
        _polling->abort();
        _polling->deleteLater();
    }
    // The new registration starts at the shortest delay, and restarting the timer drops whatever
    // wait the old one had left.
    _pollDelay = _context.timeouts.pushRetryFirst;
    _pollTimer.start(0);
    emit registration(id);
}

void DesktopPushExtension::poll() {
    if (_registrationId.isEmpty() || _polling || !_context.network)
        return;
    QUrl url = _channel.resolved(QUrl(QStringLiteral("poll")));
    QUrlQuery query;
    query.addQueryItem(registrationIdKey, QString::fromLatin1(QUrl::toPercentEncoding(_registrationId)));
    query.addQueryItem(QStringLiteral("wait_ms"),
                       QString::number(std::max<qint64>(_context.timeouts.pushPoll.count(), 0)));
    url.setQuery(query);
    QNetworkRequest request = RequestPolicy::request(url);
    // The channel holds the poll for the wait; only silence beyond it counts as a failure.
    request.setTransferTimeout(
        int(_context.timeouts.pushPoll.count() + _context.timeouts.serverReply.count()));
    _polling = watch(_context.network->get(request));
    _pollStarted.start();
    connect(_polling, &QNetworkReply::finished, this, &DesktopPushExtension::onPolled);
}

void DesktopPushExtension::onPolled() {
    QNetworkReply* reply = _polling;
    if (!reply)
        return;
    _polling = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The id is forgotten before error() goes out, since the owner may register again from its
    // slot. No poll is armed: polling resumes when onRegistered() has a new id.
    if (status == 404 || status == 410) {
        forgetRegistration();
        emit error(failureCode(*reply));
        return;
    }
    // The cap holds for the whole reply, however it arrived.
    const QByteArray bytes = reply->read(maxReplyBytes + 1);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    const QJsonValue messages = document.object().value(QStringLiteral("messages"));
    const bool failed = reply->error() != QNetworkReply::NoError || RequestPolicy::isRedirect(*reply);
    if (failed || bytes.size() > maxReplyBytes || parseError.error != QJsonParseError::NoError ||
        !messages.isArray()) {
        pollLater();
        emit recoverableError(failed ? failureCode(*reply) : QStringLiteral("bad_reply"));
        return;
    }
    // Never straight again: a channel that answers at once with nothing waits longer each
    // time; one that held the poll for its wait, or brought messages, waits the floor.
    const bool heldForItsWait = _pollStarted.elapsed() >= _context.timeouts.pushPoll.count() / 2;
    // With a 30000 ms wait, an empty answer after 20 ms backs off, while one after 15000 ms counts
    // as held and returns to the first delay. The clock began in poll().
    if (messages.toArray().isEmpty() && !heldForItsWait) {
        pollLater();
    } else {
        _pollDelay = _context.timeouts.pushRetryFirst;
        _pollTimer.start(_pollDelay);
    }
    const QString registrationBefore = _registrationId;
    for (const QJsonValue& text : messages.toArray()) {
        // A listener may have registered anew meanwhile; the rest belongs to the old registration.
        if (_registrationId != registrationBefore)
            break;
        if (text.isString())
            deliver(text.toString());
    }
}

// The current delay is used before it doubles: a first delay of 5 s and a maximum of 60 s give 5,
// 10, 20, 40, 60, 60. The inner max() keeps a maximum set below the first delay from shortening
// the waits.
void DesktopPushExtension::pollLater() {
    _pollTimer.start(_pollDelay);
    _pollDelay =
        std::min(_pollDelay * 2, std::max(_context.timeouts.pushRetryMax, _context.timeouts.pushRetryFirst));
}

// Messages pass straight to a connected slot; otherwise they queue in memory, oldest first, and
// the 101st pushes out the first.
void DesktopPushExtension::deliver(const QString& text) {
    if (isSignalConnected(QMetaMethod::fromSignal(&PushExtension::message))) {
        emit message(text);
        return;
    }
    _kept.append(text);
    while (_kept.size() > maxKeptMessages)
        _kept.removeFirst();
}

// Runs inside connect(), hence the queued call: the kept messages come once connect() has returned
// to the listener.
void DesktopPushExtension::connectNotify(const QMetaMethod& signal) {
    if (signal == QMetaMethod::fromSignal(&PushExtension::message) && !_kept.isEmpty())
        QMetaObject::invokeMethod(this, &DesktopPushExtension::deliverKept, Qt::QueuedConnection);
}

void DesktopPushExtension::deliverKept() {
    // Taken out first, because deliver() appends to _kept again if the listener has gone by then.
    const QStringList kept = std::exchange(_kept, {});
    for (const QString& text : kept)
        deliver(text);
}

void DesktopPushExtension::forgetRegistration() {
    _registrationId.clear();
    _pollTimer.stop();
    QFile::remove(storedFile());
    if (_context.paths.storageDir.isEmpty())
        return;
    LocalDBRequests db(_context, [](const QString&) {});
    if (hasRegistrationTable(db))
        db.writeUnlessLocked(LocalDBQueries::deletePushRegistration());
}

QString DesktopPushExtension::storedFile() const {
    if (_context.paths.storageDir.isEmpty())
        return {};
    return QDir(_context.paths.storageDir).filePath(QStringLiteral("push_registration.json"));
}

// The file is asked first, the database only when the file holds no usable id for this channel. If
// neither has one, the id stays empty and the constructor starts no polling.
void DesktopPushExtension::loadRegistration() {
    if (_context.paths.storageDir.isEmpty())
        return;
    // An older version kept the id in a clear file: moved into the database once, then gone.
    QFile file(storedFile());
    if (file.exists() && file.size() <= maxReplyBytes && file.open(QIODevice::ReadOnly)) {
        const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        // A registration belongs to the channel that gave it.
        const QString id = stored.value(registrationIdKey).toString();
        const bool ours = stored.value(channelKey).toString() == _channel.toString() && !id.isEmpty() &&
                          id.size() <= maxRegistrationIdLength;
        if (ours) {
            _registrationId = id;
            // saveRegistration() writes _registrationId, so that is set first. If the write fails
            // the file stays, and the next construction tries the move again.
            if (saveRegistration())
                file.remove();
            return;
        }
    }
    LocalDBRequests db(_context, [](const QString&) {});
    if (!hasRegistrationTable(db))
        return;
    db.selectRequest(
        LocalDBQueries::selectPushRegistration(_channel.toString()), [this](const RowList& rows) {
            const QString id =
                rows ? rows->constFirst().value(QStringLiteral("registration_id")).toString() : QString();
            if (!id.isEmpty() && id.size() <= maxRegistrationIdLength)
                _registrationId = id;
        });
}

// True only when the write of the row was reported as done, on which loadRegistration() relies
// before it removes the file. onRegistered() ignores the result and goes on with the id in memory.
bool DesktopPushExtension::saveRegistration() const {
    if (_context.paths.storageDir.isEmpty())
        return false;
    // Not kept is not fatal: the next run registers anew when the channel forgets it. Never
    // waits for a synchronisation's write: this runs on the interface thread.
    Statement replace = LocalDBQueries::replacePushRegistration();
    replace.bound.insert(QStringLiteral(":channel"), _channel.toString());
    replace.bound.insert(QStringLiteral(":registration_id"), _registrationId);
    LocalDBRequests db(_context, [](const QString&) {});
    // Made with the first registration: the working copy stays as shipped until then.
    return (hasRegistrationTable(db) || db.writeUnlessLocked(LocalDBQueries::createPushRegistration())) &&
           db.writeUnlessLocked(replace);
}
