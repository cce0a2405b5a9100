// SPDX-License-Identifier: GPL-3.0-or-later
#include "PushNotifications.h"

#include "AppContext.h"
#include "InvokeEvent.h"
#include "KivoraLog.h"
#include "LocalDBQueries.h"
#include "PlatformInfo.h"
#include "PushExtension.h"
#include "ServerApi.h"
#include "SyncWorker.h"

#include <algorithm>

namespace {

constexpr int maxVersionWrites = 3;

} // namespace

PushNotifications::PushNotifications(const AppContext& context, PushExtension& extension, InvokeEvent& invoke,
                                     QObject* parent)
    : QObject(parent)
    , _context(context)
    , _extension(&extension)
    , _invoke(&invoke)
    , _retryDelay(context.timeouts.pushRetryFirst) {
    connect(&extension, &PushExtension::error, this, &PushNotifications::onExtensionError);
    connect(&extension, &PushExtension::recoverableError, this, &PushNotifications::receivePushNotification);
    _retryTimer.setSingleShot(true);
    connect(&_retryTimer, &QTimer::timeout, this, &PushNotifications::retryNow);
    connect(&extension, &PushExtension::recoverableError, this,
            [] { qCWarning(lcPush, "push channel: receiving failed, tried again later"); });
    connect(this, &PushNotifications::registrationEnded, this, [](bool confirmed) {
        qCInfo(lcPush, "registration ended: %s", confirmed ? "stored by the server" : "not confirmed");
    });
    connect(this, &PushNotifications::registrationRetryScheduled, this, [](std::chrono::milliseconds delay) {
        qCWarning(lcPush, "registration failed; again in %lld ms", qlonglong(delay.count()));
    });
    connect(this, &PushNotifications::pushNotificationSignal, this, [](const QStringList& components) {
        qCInfo(lcPush, "message opened: %s", qPrintable(components.join(QStringLiteral(", "))));
    });
}

PushNotifications::~PushNotifications() = default;

// A read of the registration's records on the synchronisations' worker, as its writes: a
// sign-in's merge commits its whole catalogue at once, and a read on the interface thread
// would wait for it. done never runs when the database failed.
void PushNotifications::readOffThread(const Statement& query, std::function<void(const RowList&)> done) {
    QPointer<PushNotifications> self(this);
    SyncWorker::run<std::optional<RowList>>(
        _context.syncWorker,
        [own = SyncWorker::contextFor(_context), query]() -> std::optional<RowList> {
            bool failed = false;
            std::optional<RowList> result;
            LocalDBRequests db(own, [&failed](const QString&) { failed = true; });
            if (!failed)
                db.selectRequest(query, [&result](const RowList& rows) { result = rows; });
            return failed ? std::nullopt : result;
        },
        [self, done = std::move(done)](const std::optional<RowList>& rows) {
            if (self && rows && done)
                done(*rows);
        });
}

QString PushNotifications::osName(const QString& platformVersionText) {
    if (platformVersionText.startsWith(QLatin1String("AND")))
        return QStringLiteral("Android");
    if (platformVersionText.startsWith(QLatin1String("IOS")))
        return QStringLiteral("iOS");
    return {};
}

void PushNotifications::registerForPushNotification() {
    // A call from outside does at once what a pending restart would do later; a pending
    // re-registration after a push service error still follows.
    if (_retryFrom == RetryFrom::Start)
        _retryTimer.stop();
    readOffThread(LocalDBQueries::selectAppDetails(), [this](const RowList& rows) {
        if (!rows) {
            _insertOnConfirm = true;
            _writeVersionOnConfirm = false;
            GCMRegistration();
            return;
        }
        // The running version is written only once the server has confirmed: until then a
        // restart finds the old one and registers again.
        if (rows->first().value(QStringLiteral("appVersion")).toString() != _version.appVersion) {
            _insertOnConfirm = false;
            _writeVersionOnConfirm = true;
            GCMRegistration();
            return;
        }
        _appRegistered = true;
    });
}

void PushNotifications::GCMRegistration() {
    if (!_extension)
        return;
    // A second request while the first is unanswered, or after an extension error, reuses the
    // connection; connecting again would run handleRegistered() twice for one id.
    if (!_listeningForRegistration) {
        _listeningForRegistration = true;
        connect(_extension, &PushExtension::registration, this, &PushNotifications::handleRegistered);
    }
    _extension->requestRegistration(_context.settings.pushSenderId);
}

// On the synchronisations' worker, after a merge it may be running, on a connection of its
// own: the registration's reply comes while a sign-in merges, and a write here would wait for
// the merge's lock on the interface thread. done never runs when the write failed.
void PushNotifications::writeAppDetails(const QVariantMap& record, const Statement& query,
                                        std::function<void(qint64)> done) {
    QPointer<PushNotifications> self(this);
    SyncWorker::run<qint64>(
        _context.syncWorker,
        [own = SyncWorker::contextFor(_context), record, query] {
            qint64 written = -1;
            LocalDBRequests db(own, {});
            db.insertRequest({record}, query, [&written](qint64 rows) { written = rows; });
            return written;
        },
        [self, done = std::move(done)](const qint64& written) {
            if (self && written >= 0 && done)
                done(written);
        });
}

void PushNotifications::updateAppVersion(int attempt) {
    writeAppDetails({{QStringLiteral("appVersion"), _version.appVersion}}, LocalDBQueries::updateAppDetails(),
                    [this, attempt](qint64 rowsAffected) {
                        if (rowsAffected > 0) {
                            _writeVersionOnConfirm = false;
                            emit registrationEnded(true);
                            return;
                        }
                        // Issued again when nothing was written, a few times at most; then
                        // the registration starts over, as after a failed reply.
                        if (attempt < maxVersionWrites) {
                            updateAppVersion(attempt + 1);
                            return;
                        }
                        _appRegistered = false;
                        retryLater(RetryFrom::Start);
                    });
}

void PushNotifications::handleRegistered(const QString& registrationId) {
    if (_extension)
        disconnect(_extension, &PushExtension::registration, this, &PushNotifications::handleRegistered);
    _listeningForRegistration = false;
    _request.registrationId = registrationId;
    _request.os = osName(platformVersionText());
    readOffThread(LocalDBQueries::selectUserDetailsShort(), [this](const RowList& rows) {
        if (!rows) {
            _retryDelay = _context.timeouts.pushRetryFirst;
            emit registrationEnded(false); // nobody to register for
            return;
        }
        const Row& member = rows->first();
        _request.member = {member.value(QStringLiteral("phone_number")).toString(),
                           member.value(QStringLiteral("pin")).toString()};
        QPointer<PushNotifications> self(this);
        ServerApi::of(_context).registerForPush(_context, _request,
                                                [self](const PushRegistrationReply& reply) {
                                                    if (self)
                                                        self->insertAppDetails(reply);
                                                });
    });
}

void PushNotifications::insertAppDetails(const PushRegistrationReply& reply) {
    if (reply.failed) {
        retryLater(RetryFrom::Start);
        return;
    }
    _retryDelay = _context.timeouts.pushRetryFirst;
    const bool confirmed = reply.confirmed;
    if (confirmed && !_appRegistered && _writeVersionOnConfirm) {
        _appRegistered = true;
        updateAppVersion();
        return;
    }
    if (!confirmed || _appRegistered || !_insertOnConfirm) {
        _appRegistered = _appRegistered || confirmed;
        emit registrationEnded(confirmed);
        return;
    }
    _appRegistered = true;
    const QVariantMap record{
        {QStringLiteral("regID"), 1},
        {QStringLiteral("OS"), _request.os.isEmpty() ? QVariant() : QVariant(_request.os)},
        {QStringLiteral("appVersion"), _version.appVersion},
        {QStringLiteral("device_number"), reply.deviceNumber}};
    writeAppDetails(record, LocalDBQueries::insertInAppDetails(), [this](qint64 rowsAffected) {
        if (rowsAffected > 0) {
            _insertOnConfirm = false;
            emit registrationEnded(true);
            return;
        }
        // Not stored: the next confirmation must be able to store it.
        _appRegistered = false;
        retryLater(RetryFrom::Start);
    });
}

void PushNotifications::onExtensionError() {
    retryLater(RetryFrom::PushService);
}

void PushNotifications::retryLater(RetryFrom from) {
    // A pending re-registration with the push service covers a restart from the beginning.
    if (!_retryTimer.isActive() || from == RetryFrom::PushService)
        _retryFrom = from;
    // The delay is taken before doubling: with a first delay of 5 s and a maximum of 60 s, the
    // waits are 5, 10, 20, 40, 60 and 60 s. The inner max() keeps the cap from falling below the
    // first delay when the maximum is set smaller.
    const std::chrono::milliseconds delay = _retryDelay;
    _retryDelay =
        std::min(_retryDelay * 2, std::max(_context.timeouts.pushRetryMax, _context.timeouts.pushRetryFirst));
    // Starting a running timer restarts it, so several failures in a row lead to one attempt,
    // counted from the last of them.
    _retryTimer.start(delay);
    emit registrationRetryScheduled(delay);
}

void PushNotifications::retryNow() {
    // Reset before the call, because the call may fail and store a new choice through
    // retryLater(). After a push service error the database check is skipped, since a row with the
    // running version would end the attempt there.
    const RetryFrom from = std::exchange(_retryFrom, RetryFrom::Start);
    if (from == RetryFrom::PushService)
        GCMRegistration();
    else
        registerForPushNotification();
}

void PushNotifications::receivePushNotification() {
    if (_listeningForMessages || !_extension)
        return;
    _listeningForMessages = true;
    connect(_extension, &PushExtension::message, this, &PushNotifications::handleMessage);
}

void PushNotifications::handleMessage(const QString& text) {
    // Set before parsing, so a dropped message counts as received too.
    _pushNotificationReceived = true;
    const std::optional<PushMessage> parsed = splitString(text);
    if (!parsed) {
        qCWarning(lcPush, "message dropped: not in the message format");
        return;
    }
    qCInfo(lcPush, "message received");
    _lastMessage = *parsed;
    if (!_invoke)
        return;
    // Connected before messageArrived(), which raises invoke() at once in an active window. Two
    // messages before one invoke share this connection, so the signal goes out once, with the
    // second message.
    if (!_listeningForInvoke) {
        _listeningForInvoke = true;
        connect(_invoke, &InvokeEvent::invoke, this, &PushNotifications::dispatchLastMessage,
                Qt::SingleShotConnection);
    }
    // The platform learns of it as a phone's would: it decides when the user has opened it.
    _invoke->messageArrived(_lastMessage.components);
}

void PushNotifications::dispatchLastMessage() {
    // The single-shot connection is already gone here. Clearing the flag before the emit lets a
    // message that arrives inside a handler connect again.
    _listeningForInvoke = false;
    emit pushNotificationSignal(_lastMessage.components, _lastMessage.detail);
}
