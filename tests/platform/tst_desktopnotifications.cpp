// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopNotifications.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// The freedesktop notification service as a desktop runs it, reduced to what is checked.
class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // One received Notify call, cut down to the arguments that are compared. The application name,
    // icon, hints and timeout are dropped.
    struct Shown {
        uint replaces = 0;
        QString summary;
        QString body;
        QStringList actions;
    };
    // Grows with every Notify call, replacements included, so its size counts calls and not the
    // notifications on screen.
    QList<Shown> shown;
    // Ids in the order the close calls came in. The test compares the whole list, so an earlier
    // close of some other id would fail it.
    QList<uint> closed;

public slots:
    uint Notify(const QString&, uint replaces, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap&, int) {
        shown.append({replaces, summary, body, actions});
        // A replacement keeps its id, as the notification specification asks. Otherwise the id
        // comes from the list size after the append: the first call gives 100 + 1 = 101, a fresh
        // notification on the third call 103. It is never 0, which stands for nothing shown.
        return replaces ? replaces : uint(100 + shown.size());
    }
    void CloseNotification(uint id) { closed.append(id); }
};

} // namespace

// Desktop notifications over a session bus of the test's own, with a fake notification service.
class TestDesktopNotifications : public QObject {
    Q_OBJECT

    QProcess _daemon;
    // Empty until initTestCase has read it from the daemon; the tests open their own named
    // connections to it.
    QString _address;

    // Builds the signal by hand, as the fake declares none. SERVICE is the interface name here and
    // the bus name in registerService. A failed QVERIFY returns from this helper only, so the
    // calling test goes on, though it is marked as failed.
    void emitSignal(QDBusConnection& bus, const QString& name, const QVariantList& arguments) {
        QDBusMessage message =
            QDBusMessage::createSignal(DesktopNotifications::PATH, DesktopNotifications::SERVICE, name);
        message.setArguments(arguments);
        QVERIFY(bus.send(message));
    }

private slots:
    void initTestCase() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        // Skipping here skips the test functions too, as they have no bus to connect to.
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed");
        // With --nofork the daemon stays the direct child of this QProcess, so cleanupTestCase can
        // kill it; --print-address writes the address to its standard output.
        _daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                               QStringLiteral("--print-address")});
        QVERIFY(_daemon.waitForStarted());
        // Started means only that the process runs. The address comes a moment later, so a whole
        // line is awaited before it is read.
        QVERIFY(QTest::qWaitFor([this] { return _daemon.canReadLine(); }, 10000));
        _address = QString::fromUtf8(_daemon.readLine()).trimmed();
        QVERIFY(!_address.isEmpty());
    }

    void cleanupTestCase() {
        _daemon.kill();
        // Waits for the end, so that the QProcess is not destroyed while its process still runs.
        _daemon.waitForFinished();
    }

    void showReplaceClickAndClose() {
        // Connections are kept by name, and a name used twice would give the same one. Two names
        // make service and client separate peers on the bus, though both live in this process.
        QDBusConnection service = QDBusConnection::connectToBus(_address, QStringLiteral("service"));
        QVERIFY(service.isConnected());
        FakeNotificationService fake;
        // The object comes before the service name, so whoever finds the name on the bus finds the
        // object behind it.
        QVERIFY(service.registerObject(DesktopNotifications::PATH, &fake, QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService(DesktopNotifications::SERVICE));

        DesktopNotifications notifications(QDBusConnection::connectToBus(_address, QStringLiteral("client")));
        QSignalSpy shown(&notifications, &DesktopNotifications::shown);
        QSignalSpy clicked(&notifications, &DesktopNotifications::clicked);

        notifications.show(QStringLiteral("Kivora"), QStringLiteral("ИНДИВИДУАЛНИ"));
        // The service's answer comes through the event loop; only then is the id known, as the
        // signal's first argument.
        QVERIFY(shown.wait());
        const uint first = shown.last().first().toUInt();
        QVERIFY(first != 0);
        QCOMPARE(fake.shown.size(), 1);
        QCOMPARE(fake.shown.first().replaces, 0u);
        QCOMPARE(fake.shown.first().summary, QStringLiteral("Kivora"));
        QCOMPARE(fake.shown.first().body, QStringLiteral("ИНДИВИДУАЛНИ"));
        QVERIFY(fake.shown.first().actions.contains(QStringLiteral("default")));

        // A second message replaces the notification instead of stacking a second one.
        notifications.show(QStringLiteral("Kivora"), QStringLiteral("ВСИЧКИ"));
        QVERIFY(shown.wait());
        QCOMPARE(fake.shown.last().replaces, first);
        QCOMPARE(notifications.shownId(), first);

        // Clicks on other notifications, or on other actions, are not this one's.
        emitSignal(service, QStringLiteral("ActionInvoked"), {first + 7, QStringLiteral("default")});
        emitSignal(service, QStringLiteral("ActionInvoked"), {first, QStringLiteral("other")});
        // The bus keeps the order of one sender's signals. With an id of 101 the first carried 108
        // and the second the wrong action; when this one has counted, both have been seen and
        // passed over, so a count of one proves it.
        emitSignal(service, QStringLiteral("ActionInvoked"), {first, QStringLiteral("default")});
        QVERIFY(clicked.wait());
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(notifications.shownId(), 0u);

        // Shown again and then opened otherwise: the client takes it away.
        notifications.show(QStringLiteral("Kivora"), QStringLiteral("ВСИЧКИ"));
        QVERIFY(shown.wait());
        const uint third = notifications.shownId();
        notifications.close();
        // The close call also travels over the bus, so the comparison is retried until the fake
        // has received it.
        QTRY_COMPARE(fake.closed, QList<uint>{third});
        QCOMPARE(notifications.shownId(), 0u);
        QCOMPARE(clicked.size(), 1);
        // The named connection outlives this function, and the next test needs a bus on which
        // nobody owns the service name.
        service.unregisterService(DesktopNotifications::SERVICE);
    }

    // No notification service on the bus, or no bus at all: nothing shows, nothing breaks.
    void withoutAServiceNothingShows() {
        DesktopNotifications onBus(QDBusConnection::connectToBus(_address, QStringLiteral("lonely")));
        QSignalSpy shown(&onBus, &DesktopNotifications::shown);
        onBus.show(QStringLiteral("Kivora"), QStringLiteral("ВСИЧКИ"));
        // The signal comes on failure too, with id 0, so a caller waiting for it is not left
        // hanging.
        QVERIFY(shown.wait());
        QCOMPARE(shown.last().first().toUInt(), 0u);
        onBus.close();

        // A name that was never connected gives a disconnected connection. No signal is awaited
        // here: the calls have to return and the id has to stay 0.
        DesktopNotifications noBus(QDBusConnection(QStringLiteral("not connected")));
        noBus.show(QStringLiteral("Kivora"), QStringLiteral("ВСИЧКИ"));
        noBus.close();
        QCOMPARE(noBus.shownId(), 0u);
    }
};

QTEST_GUILESS_MAIN(TestDesktopNotifications)
#include "tst_desktopnotifications.moc"
