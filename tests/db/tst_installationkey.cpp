// SPDX-License-Identifier: GPL-3.0-or-later
// Runs on a session bus of its own with an unlocked Secret Service (with-keyring.sh); the
// cases without a keyring run this program again with no session bus (--resolve).
#include "DatabaseFile.h"
#include "DatabaseKey.h"
#include "InstallationKey.h"
#include "SqlCipher.h"
#include "SystemKeyring.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

namespace {

DatabaseKeying resolve(const AppContext& context) {
    std::optional<DatabaseKeying> result;
    InstallationKey::resolve(context.paths, context.settings,
                             [&result](const DatabaseKeying& keying) { result = keying; });
    if (!QTest::qWaitFor([&result] { return result.has_value(); }, 60000))
        qFatal("the key was not resolved in time");
    return *result;
}

SystemKeyring::Answer keyring(const std::function<void(SystemKeyring::Done)>& call) {
    std::optional<SystemKeyring::Answer> answer;
    call([&answer](const SystemKeyring::Answer& a) { answer = a; });
    if (!QTest::qWaitFor([&answer] { return answer.has_value(); }, 60000))
        qFatal("the keyring did not answer in time");
    return *answer;
}

QByteArray deploymentKey(const AppContext& context) {
    return DatabaseKey::raw(DatabaseKey::derive(context.settings.databasePassword));
}

QString markerOf(const TestDatabase& db) {
    return InstallationKey::markerFile(db.workingFile());
}

QString entryOf(const TestDatabase& db) {
    return InstallationKey::entryName(InstallationKey::readMarker(markerOf(db)));
}

// A working copy on the deployment's key with a member's row, as an older version left it.
void makeSignedInCopy(TestDatabase& db) {
    QVERIFY(db.exec(QStringLiteral("INSERT INTO users (user_id, phone_number) VALUES (7, '888123456')")));
    QVERIFY(SqlCipher::opensWith(db.workingFile(), deploymentKey(db.context())));
}

QStringList asideFiles(const TestDatabase& db) {
    return QDir(db.storageDir())
        .entryList({DatabaseFile::name() + QStringLiteral(".unreadable-*")}, QDir::Files);
}

// This program again, with no session bus: what InstallationKey decides there.
QString resolveWithoutKeyring(const TestDatabase& db, QString* log) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=/nonexistent/bus"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--resolve"), db.applicationDir(), db.storageDir()});
    if (!child.waitForFinished(60000))
        return QStringLiteral("timed out");
    *log = QString::fromUtf8(child.readAllStandardError());
    return QString::fromUtf8(child.readAllStandardOutput()).trimmed();
}

} // namespace

class TestInstallationKey : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // No silent pass without a keyring: this test is only run where one is set up.
        const auto answer = keyring([](SystemKeyring::Done done) {
            SystemKeyring::write(QStringLiteral("probe"), "x", std::move(done));
        });
        QVERIFY2(answer.status == SystemKeyring::Status::Ok, qPrintable(answer.why));
    }

    // The first start keys the working copy from the keyring: the deployment's key no longer
    // opens it, the keyring's does, and what it held is all there.
    void signedInCopyIsKeyedFromTheKeyring() {
        TestDatabase db;
        makeSignedInCopy(db);
        const DatabaseKeying keying = resolve(db.context());
        QCOMPARE(keying.rawKey.size(), 32);
        QVERIFY(!keying.locked);
        QVERIFY(!SqlCipher::opensWith(db.workingFile(), deploymentKey(db.context())));
        QVERIFY(SqlCipher::opensWith(db.workingFile(), keying.rawKey));
        const auto stored =
            keyring([&db](SystemKeyring::Done done) { SystemKeyring::read(entryOf(db), std::move(done)); });
        QCOMPARE(stored.data, keying.rawKey);
        db.context().keying = keying;
        QCOMPARE(db.count(QStringLiteral("users")), 1);
        // The shipped file stays as it is.
        QVERIFY(SqlCipher::opensWith(db.shippedFile(), deploymentKey(db.context())));
        // The next start finds the same key and changes nothing.
        QCOMPARE(resolve(db.context()).rawKey, keying.rawKey);
        QVERIFY(asideFiles(db).isEmpty());
    }

    // A first run makes its working copy and keys it before anything else opens it.
    void firstRunIsKeyedAtOnce() {
        TestDatabase db;
        QVERIFY(!QFile::exists(db.workingFile()));
        const DatabaseKeying keying = resolve(db.context());
        QCOMPARE(keying.rawKey.size(), 32);
        QVERIFY(SqlCipher::opensWith(db.workingFile(), keying.rawKey));
        QVERIFY(!SqlCipher::opensWith(db.workingFile(), deploymentKey(db.context())));
    }

    // The keyring answers but the key is gone, or is another: the file is moved aside, not
    // deleted, a fresh keyed copy takes its place, and the log says why.
    void lostKeyMovesTheCopyAside_data() {
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QString>("reason");
        QTest::newRow("gone") << false << QStringLiteral("its key is gone from the system keyring");
        QTest::newRow("wrong") << true << QStringLiteral("the key in the system keyring does not open it");
    }

    void lostKeyMovesTheCopyAside() {
        QFETCH(bool, replaced);
        QFETCH(QString, reason);
        TestDatabase db;
        makeSignedInCopy(db);
        const DatabaseKeying first = resolve(db.context());
        QCOMPARE(first.rawKey.size(), 32);
        const QString entry = entryOf(db);
        const auto changed = keyring([&](SystemKeyring::Done done) {
            if (replaced)
                SystemKeyring::write(entry, QByteArray(32, '\x11'), std::move(done));
            else
                SystemKeyring::remove(entry, std::move(done));
        });
        QCOMPARE(changed.status, SystemKeyring::Status::Ok);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QRegularExpression::escape(reason) +
                                                QStringLiteral(".*moved aside.*signs in again")));
        const DatabaseKeying second = resolve(db.context());
        const QStringList aside = asideFiles(db);
        QCOMPARE(aside.size(), 1);
        QVERIFY(SqlCipher::opensWith(QDir(db.storageDir()).filePath(aside.first()), first.rawKey));
        QCOMPARE(second.rawKey.size(), 32);
        QVERIFY(second.rawKey != first.rawKey);
        db.context().keying = second;
        QCOMPARE(db.count(QStringLiteral("users")), 0);
    }

    // Stopped after the marker and before the rename: the copy still opens with the
    // deployment's key and is keyed again with the key already in the keyring.
    void markedButNotRenamedIsKeyedAgain() {
        TestDatabase db;
        makeSignedInCopy(db);
        const QString id = QStringLiteral("0123456789abcdef0123456789abcdef");
        const QByteArray key(32, '\x42');
        QCOMPARE(keyring([&](SystemKeyring::Done done) {
                     SystemKeyring::write(InstallationKey::entryName(id), key, std::move(done));
                 }).status,
                 SystemKeyring::Status::Ok);
        QVERIFY(InstallationKey::writeMarker(markerOf(db), id));
        QFile partial(db.workingFile() + QStringLiteral(".rekey"));
        QVERIFY(partial.open(QIODevice::WriteOnly) && partial.write("half a file") > 0);
        partial.close();
        const DatabaseKeying keying = resolve(db.context());
        QCOMPARE(keying.rawKey, key);
        QVERIFY(SqlCipher::opensWith(db.workingFile(), key));
        QVERIFY(!QFile::exists(partial.fileName()));
        db.context().keying = keying;
        QCOMPARE(db.count(QStringLiteral("users")), 1);
    }

    // Killed at random moments of the re-key: the file always opens under one of the two
    // keys with its rows, and the next start finishes the job.
    void killDuringRekeyLeavesAnOpeningCopy() {
        TestDatabase db;
        makeSignedInCopy(db);
        for (int i = 0; i < 200; ++i)
            QVERIFY(db.exec(QStringLiteral("INSERT INTO users (user_id, phone_number) VALUES (%1, '%2')")
                                .arg(100 + i)
                                .arg(QString(2000, QLatin1Char('x')))));
        const QByteArray oldKey = deploymentKey(db.context());
        const QString id = QStringLiteral("fedcba9876543210fedcba9876543210");
        const QByteArray newKey(32, '\x24');
        QCOMPARE(keyring([&](SystemKeyring::Done done) {
                     SystemKeyring::write(InstallationKey::entryName(id), newKey, std::move(done));
                 }).status,
                 SystemKeyring::Status::Ok);
        // How long one whole re-key takes here, in a child as below, to spread the kills over it.
        const auto runChild = [&](const QString& file, const QString& marker, bool keyed) {
            const pid_t child = fork();
            if (child == 0) {
                QString why;
                InstallationKey::writeMarker(marker, id);
                const bool done =
                    InstallationKey::rekeyFile(file, keyed ? newKey : oldKey, keyed ? oldKey : newKey, &why);
                _exit(done ? 0 : 1);
            }
            return child;
        };
        timespec began{};
        clock_gettime(CLOCK_MONOTONIC, &began);
        {
            const pid_t child = runChild(db.workingFile(), markerOf(db), false);
            QVERIFY(child > 0);
            int status = 0;
            waitpid(child, &status, 0);
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        timespec ended{};
        clock_gettime(CLOCK_MONOTONIC, &ended);
        const qint64 wholeNs =
            (ended.tv_sec - began.tv_sec) * 1'000'000'000LL + (ended.tv_nsec - began.tv_nsec);
        QRandomGenerator random(20270101);
        int oldSeen = 0;
        int newSeen = 0;
        for (int round = 0; round < 24; ++round) {
            const QString file = db.workingFile();
            const QString marker = markerOf(db);
            const bool keyed = SqlCipher::opensWith(file, newKey);
            const pid_t child = runChild(file, marker, keyed);
            QVERIFY(child > 0);
            // The kill lands anywhere from before the marker to after the rename.
            const qint64 at = qint64(random.bounded(double(wholeNs) * 1.2));
            const timespec pause{time_t(at / 1'000'000'000), long(at % 1'000'000'000)};
            nanosleep(&pause, nullptr);
            kill(child, SIGKILL);
            int status = 0;
            waitpid(child, &status, 0);
            const bool underOld = SqlCipher::opensWith(file, oldKey);
            const bool underNew = SqlCipher::opensWith(file, newKey);
            QVERIFY2(underOld != underNew, qPrintable(QStringLiteral("round %1").arg(round)));
            (underOld ? oldSeen : newSeen)++;
            db.context().keying = underNew ? DatabaseKeying{newKey, false} : DatabaseKeying{};
            QCOMPARE(db.count(QStringLiteral("users")), 201);
        }
        qInfo("kills left the old key %d times, the new one %d times", oldSeen, newSeen);
        // Whatever the last kill left, the next start ends on the keyring's key.
        const DatabaseKeying keying = resolve(db.context());
        QCOMPARE(keying.rawKey.size(), 32);
        db.context().keying = keying;
        QCOMPARE(db.count(QStringLiteral("users")), 201);
        QVERIFY(!SqlCipher::opensWith(db.workingFile(), oldKey));
    }

    // Without a keyring the client keeps the deployment's key, says so, and keys the copy at
    // a later start when the keyring is there.
    void noKeyringThenKeyring() {
        TestDatabase db;
        makeSignedInCopy(db);
        QString log;
        QCOMPARE(resolveWithoutKeyring(db, &log), QStringLiteral("deployment"));
        QVERIFY2(log.contains(QStringLiteral("no system keyring")), qPrintable(log));
        QVERIFY(SqlCipher::opensWith(db.workingFile(), deploymentKey(db.context())));
        QVERIFY(!QFile::exists(markerOf(db)));
        const DatabaseKeying keying = resolve(db.context());
        QCOMPARE(keying.rawKey.size(), 32);
        QVERIFY(!SqlCipher::opensWith(db.workingFile(), deploymentKey(db.context())));
    }

    // Keyed from the keyring, which is not there this time: nothing is taken for a first run,
    // the file is left exactly as it is and not opened.
    void markedCopyWithoutKeyringStaysClosed() {
        TestDatabase db;
        makeSignedInCopy(db);
        QCOMPARE(resolve(db.context()).rawKey.size(), 32);
        QFile file(db.workingFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        QString log;
        QCOMPARE(resolveWithoutKeyring(db, &log), QStringLiteral("locked"));
        QVERIFY2(log.contains(QStringLiteral("stays closed")), qPrintable(log));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QVERIFY(QFile::exists(markerOf(db)));
        QVERIFY(asideFiles(db).isEmpty());
        // A client started so reports its database as failed and touches nothing.
        db.context().keying = DatabaseKeying{QByteArray(), true};
        bool failed = false;
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("keyring that does not answer")));
        LocalDBRequests requests(db.context(), [&failed](const QString&) { failed = true; });
        QVERIFY(failed);
    }
};

int main(int argc, char** argv) {
    if (argc == 4 && qstrcmp(argv[1], "--resolve") == 0) {
        QCoreApplication app(argc, argv);
        AppContext context;
        context.settings = TestDatabase::testSettings();
        context.paths = {QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])};
        const DatabaseKeying keying = resolve(context);
        std::printf("%s\n", keying.locked ? "locked" : keying.rawKey.isEmpty() ? "deployment" : "keyring");
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestInstallationKey test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_installationkey.moc"
