// SPDX-License-Identifier: GPL-3.0-or-later
#include "SingleInstance.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

// One client per storage folder, on a session bus of the test's own.
class TestSingleInstance : public QObject {
    Q_OBJECT

    QProcess _daemon;
    QString _address;
    int _connections = 0;

    QDBusConnection connection() {
        return QDBusConnection::connectToBus(_address, QStringLiteral("c%1").arg(++_connections));
    }

private slots:
    void initTestCase() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed");
        _daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                               QStringLiteral("--print-address")});
        QVERIFY(_daemon.waitForStarted());
        QVERIFY(QTest::qWaitFor([this] { return _daemon.canReadLine(); }, 10000));
        _address = QString::fromUtf8(_daemon.readLine()).trimmed();
        QVERIFY(!_address.isEmpty());
    }

    void cleanupTestCase() {
        _daemon.kill();
        _daemon.waitForFinished();
    }

    // A second start on the folder raises the first's window and ends; one on another folder runs.
    void secondStartRaisesTheFirst() {
        QTemporaryDir folder;
        QTemporaryDir other;
        SingleInstance first(folder.path(), connection());
        QCOMPARE(first.claim(), std::nullopt);
        QWindow window;
        window.resize(100, 100);
        first.setWindow(&window);
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);

        SingleInstance second(folder.path(), connection());
        QCOMPARE(second.claim(), std::optional<int>(0));
        QCOMPARE(raised.size(), 1);
        QTRY_VERIFY(window.isVisible());

        SingleInstance elsewhere(other.path(), connection());
        QCOMPARE(elsewhere.claim(), std::nullopt);
        QVERIFY(elsewhere.serviceName() != first.serviceName());
    }

    // Without a bus the second start cannot raise the first, but still never opens its database.
    void secondStartWithoutABusEnds() {
        QTemporaryDir folder;
        SingleInstance first(folder.path(), connection());
        QCOMPARE(first.claim(), std::nullopt);
        SingleInstance second(folder.path(), QDBusConnection(QStringLiteral("none")));
        QCOMPARE(second.claim(), std::optional<int>(1));
    }

    // A client killed while it ran leaves its lock behind; the next start takes it over.
    void lockOfAKilledClientIsTakenOver() {
        QTemporaryDir folder;
        QProcess gone;
        gone.start(QStringLiteral("true"), {});
        QVERIFY(gone.waitForStarted());
        const qint64 goneId = gone.processId();
        QVERIFY(gone.waitForFinished());
        // The lock as this process writes it, with the gone process's id.
        const QString path = QDir(folder.path()).filePath(QStringLiteral("kivora.lock"));
        QByteArray contents;
        {
            QLockFile own(path);
            QVERIFY(own.tryLock(0));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            contents = file.readAll();
        }
        contents = QByteArray::number(goneId) + contents.mid(contents.indexOf('\n'));
        QFile lock(path);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(contents);
        lock.close();
        SingleInstance next(folder.path(), connection());
        QCOMPARE(next.claim(), std::nullopt);
    }
};

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
