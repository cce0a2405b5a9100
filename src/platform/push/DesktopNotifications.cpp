// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <utility>

namespace {
const QString INTERFACE = QStringLiteral("org.freedesktop.Notifications");
const QString DEFAULT_ACTION = QStringLiteral("default");
} // namespace

DesktopNotifications::DesktopNotifications(QObject* parent)
    : DesktopNotifications(QDBusConnection::sessionBus(), parent) {}

DesktopNotifications::DesktopNotifications(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , _bus(bus) {
    if (!_bus.isConnected())
        return;
    _bus.connect(SERVICE, PATH, INTERFACE, QStringLiteral("ActionInvoked"), this,
                 SLOT(actionInvoked(uint, QString)));
    _bus.connect(SERVICE, PATH, INTERFACE, QStringLiteral("NotificationClosed"), this,
                 SLOT(notificationClosed(uint, uint)));
}

void DesktopNotifications::show(const QString& title, const QString& body) {
    if (!_bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(SERVICE, PATH, INTERFACE, QStringLiteral("Notify"));
    call << QStringLiteral("Kivora") << _id << QStringLiteral("kivora") << title << body
         << QStringList{DEFAULT_ACTION, title} << QVariantMap() << int(-1);
    const quint64 asked = ++_asked;
    auto* watcher = new QDBusPendingCallWatcher(_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, asked] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        const uint id = reply.isValid() ? reply.value() : 0;
        // Two quick show() calls capture 1 and 2 in asked while _asked ends at 2, so the first
        // answer fails this test and cannot overwrite the id of the newer notification. shown() is
        // still emitted for both.
        if (asked == _asked)
            _id = id;
        emit shown(id);
    });
}

void DesktopNotifications::close() {
    if (!_id || !_bus.isConnected())
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(SERVICE, PATH, INTERFACE, QStringLiteral("CloseNotification"));
    // Zeroing _id as it is sent makes a second close() do nothing and the NotificationClosed that
    // follows match nothing.
    call << std::exchange(_id, 0u);
    _bus.asyncCall(call);
}

void DesktopNotifications::actionInvoked(uint id, const QString& action) {
    // Other programs' notifications come through the same service.
    if (id == 0 || id != _id || action != DEFAULT_ACTION)
        return;
    _id = 0;
    emit clicked();
}

void DesktopNotifications::notificationClosed(uint id, uint) {
    if (id != 0 && id == _id)
        _id = 0;
}
