// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

// The desktop's notification area: notifications through the freedesktop notification
// service on the session bus (org.freedesktop.Notifications). One notification at a time,
// each replacing the one before; a click on it (its default action) is reported. Where no
// such service answers (no session bus, offscreen), show() does nothing and nothing is
// ever clicked.
class DesktopNotifications : public QObject {
    Q_OBJECT

public:
    static inline const QString SERVICE = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString PATH = QStringLiteral("/org/freedesktop/Notifications");

    explicit DesktopNotifications(QObject* parent = nullptr);
    DesktopNotifications(const QDBusConnection& bus, QObject* parent = nullptr);

    void show(const QString& title, const QString& body);
    // Takes the notification shown, if any, away.
    void close();
    // The id the service gave the notification shown; 0 when none shows.
    uint shownId() const { return _id; }

signals:
    void clicked();
    // The service answered a show() (for tests and logs): its id, 0 when it failed.
    void shown(uint id);

private slots:
    void actionInvoked(uint id, const QString& action);
    void notificationClosed(uint id, uint reason);

private:
    QDBusConnection _bus;
    uint _id = 0;
    // show() calls answered so far; a late answer for a replaced one is dropped.
    quint64 _asked = 0;
};
