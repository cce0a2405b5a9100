// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop push service against the reference server's push channel.

#include "DesktopPushExtension.h"
#include "RawHttpPeer.h"
#include "ReferenceServer.h"
#include "TestDatabase.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The client side of a test: a database and a network manager joined in the context that a
// DesktopPushExtension is built on. Two extensions made one after the other on the same Desktop
// stand for two runs of the program over the same storage.
struct Desktop {
    explicit Desktop(const DeploymentSettings& settings)
        : db(settings) {
        db.context().network = &network;
        db.context().timeouts.serverReply = 10s;
        // Short waits keep the tests quick. Doubling up to the limit, as the last test checks it,
        // these two values give 20, 40, 80, 80 ms.
        db.context().timeouts.pushRetryFirst = 20ms;
        db.context().timeouts.pushRetryMax = 80ms;
        db.context().timeouts.pushPoll = 300ms;
    }
    TestDatabase db;
    QNetworkAccessManager network;
};

// Returns an empty string when no registration comes within 10 seconds, so callers check for a
// non-empty id. The spy's wait() counts only signals that arrive while it runs, so the answer has
// to come through the event loop.
QString registerAt(DesktopPushExtension& extension, const QString& senderId) {
    QSignalSpy registered(&extension, &PushExtension::registration);
    extension.requestRegistration(senderId);
    return registered.wait(10000) ? registered.first().at(0).toString() : QString();
}

// Polls the server has received so far.
int polls(const ReferenceServer& server) {
    int count = 0;
    for (const QJsonValue& request : server.receivedRequests()) {
        // Matching the end of the path leaves out other requests, such as those to /push/send. The
        // count starts again after clearReceivedRequests().
        if (request[QStringLiteral("path")].toString().endsWith(QLatin1String("/push/poll")))
            ++count;
    }
    return count;
}

} // namespace

// Most tests start a ReferenceServer of their own, build a Desktop from its settings and watch the
// extension through signal spies; the last uses a RawHttpPeer with one fixed answer instead. What
// was stored is checked by making a second extension on the same database and asking for its id.
class TestDesktopPushExtension : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void registersAndReceivesMessages();
    void refusesAnotherSender();
    void unreachableChannelReportsAnError();
    void resumesItsRegistrationAndKeepsEarlyMessages();
    void forgottenRegistrationIsReportedAsError();
    void sendRouteNeedsTheServersToken();
    void clearFileIsMovedIntoTheDatabase();
    void channelAnsweringAtOnceIsPolledEverLessOften();
};

void TestDesktopPushExtension::registersAndReceivesMessages() {
    ReferenceServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    Desktop desktop(server.settings());
    DesktopPushExtension extension(desktop.db.context());
    // The channel has no setting of its own: its address is worked out from the deployment
    // settings and has to match the route the server offers.
    QCOMPARE(DesktopPushExtension::channelUrl(server.settings()),
             server.url(QStringLiteral("/kivora/push/")));

    const QString id = registerAt(extension, server.settings().pushSenderId);
    QVERIFY(!id.isEmpty());
    QCOMPARE(extension.registrationId(), id);
    QSignalSpy messages(&extension, &PushExtension::message);

    const QString text = QStringLiteral("a:personal_discounts;DETAIL,b:120;55");
    QCOMPARE(server.pushMessage(text, id), 1);
    QVERIFY(messages.wait(10000));
    QCOMPARE(messages.first().at(0).toString(), text);

    // After several empty polls the next message still comes, and messages sent together
    // come in their order.
    const int pollsSoFar = polls(server);
    // Counting starts after the first message has arrived, and nothing is sent meanwhile, so
    // polling has to go on after answers that brought nothing.
    QTRY_VERIFY_WITH_TIMEOUT(polls(server) >= pollsSoFar + 3, 10000);
    // This message names no registration and the next one names this id; both have to arrive, in
    // the order they were sent.
    QCOMPARE(server.pushMessage(QStringLiteral("a:mass_discounts")), 1);
    QCOMPARE(server.pushMessage(QStringLiteral("a:personal_discounts"), id), 1);
    // Three in all: the spy still holds the first message at index 0, so the new ones are at 1 and
    // 2.
    QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 3, 10000);
    QCOMPARE(messages.at(1).at(0).toString(), QStringLiteral("a:mass_discounts"));
    QCOMPARE(messages.at(2).at(0).toString(), QStringLiteral("a:personal_discounts"));
}

void TestDesktopPushExtension::refusesAnotherSender() {
    ReferenceServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    Desktop desktop(server.settings());
    DesktopPushExtension extension(desktop.db.context());
    QSignalSpy registered(&extension, &PushExtension::registration);
    QSignalSpy failed(&extension, &PushExtension::error);

    // Not the sender id in the server's settings, so the server refuses it with 403; the extension
    // passes that on as http_ and the status.
    extension.requestRegistration(QStringLiteral("999999999999"));
    QVERIFY(failed.wait(10000));
    QCOMPARE(failed.first().at(0).toString(), QStringLiteral("http_403"));
    QVERIFY(registered.isEmpty());
    // A refusal must leave no id behind, as an id would look like a valid registration.
    QVERIFY(extension.registrationId().isEmpty());
}

void TestDesktopPushExtension::unreachableChannelReportsAnError() {
    ReferenceServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    Desktop desktop(server.settings());
    // Stopped only after the Desktop took its settings, so the address is well formed but nobody
    // answers there.
    server.stop();
    DesktopPushExtension extension(desktop.db.context());
    QSignalSpy registered(&extension, &PushExtension::registration);
    QSignalSpy failed(&extension, &PushExtension::error);

    extension.requestRegistration(server.settings().pushSenderId);
    // The error text is not compared: with no answer from a server there is no HTTP status to
    // name.
    QVERIFY(failed.wait(10000));
    QVERIFY(registered.isEmpty());
}

void TestDesktopPushExtension::resumesItsRegistrationAndKeepsEarlyMessages() {
    ReferenceServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    Desktop desktop(server.settings());
    QString id;
    {
        // This extension ends with the scope, so the database is all that carries the registration
        // over to the next one.
        DesktopPushExtension first(desktop.db.context());
        id = registerAt(first, server.settings().pushSenderId);
        QVERIFY(!id.isEmpty());
    }

    // The next run polls for the same registration without asking for a new one; what comes
    // before anybody listens is handed over once somebody does.
    QVERIFY(server.clearReceivedRequests());
    // The request list was emptied just before, so the polls counted from here on are this
    // extension's.
    DesktopPushExtension next(desktop.db.context());
    // Holds right after construction, without a call to requestRegistration, so the id was read
    // from storage.
    QCOMPARE(next.registrationId(), id);
    QTRY_VERIFY_WITH_TIMEOUT(polls(server) >= 1, 10000);
    QCOMPARE(server.pushMessage(QStringLiteral("a:mass_discounts"), id), 1);
    // The poll after the one that fetched the message.
    QTRY_VERIFY_WITH_TIMEOUT(polls(server) >= 2, 10000);
    // The first listener connects only now, when the message has already been fetched, so it can
    // arrive only if the extension kept it. It also has to be handed over through the event loop:
    // wait() would not count a signal sent during the connecting.
    QSignalSpy messages(&next, &PushExtension::message);
    QVERIFY(messages.wait(10000));
    QCOMPARE(messages.first().at(0).toString(), QStringLiteral("a:mass_discounts"));
}

void TestDesktopPushExtension::forgottenRegistrationIsReportedAsError() {
    ReferenceServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    Desktop desktop(server.settings());
    DesktopPushExtension extension(desktop.db.context());
    QVERIFY(!registerAt(extension, server.settings().pushSenderId).isEmpty());
    QSignalSpy failed(&extension, &PushExtension::error);
    QSignalSpy recoverable(&extension, &PushExtension::recoverableError);

    // Registrations live as long as the server process; the poll meanwhile fails for a while.
    QVERIFY2(server.restart(), qPrintable(server.errorString()));
    QVERIFY(failed.wait(10000));
    // Being the first error, this also shows that polls failing during the restart were not
    // reported through this signal; otherwise one of them would stand here. Only the server's 404
    // says that the registration is gone.
    QCOMPARE(failed.first().at(0).toString(), QStringLiteral("http_404"));
    QVERIFY(extension.registrationId().isEmpty());
    // Made on the same database: an id still stored there would come back here, so it has to be
    // deleted from storage and not just from memory.
    DesktopPushExtension next(desktop.db.context());
    QVERIFY(next.registrationId().isEmpty());
}

void TestDesktopPushExtension::sendRouteNeedsTheServersToken() {
    ReferenceServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    Desktop desktop(server.settings());
    DesktopPushExtension extension(desktop.db.context());
    const QString id = registerAt(extension, server.settings().pushSenderId);
    QVERIFY(!id.isEmpty());
    QSignalSpy messages(&extension, &PushExtension::message);

    // Without the token from the server's data folder nothing is sent.
    QNetworkRequest request(server.url(QStringLiteral("/kivora/push/send")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("X-Kivora-Push-Token", "guessed");
    QNetworkReply* refused =
        desktop.network.post(request, QByteArrayLiteral("{\"text\":\"a:mass_discounts\"}"));
    // Connecting after post() is in time, because finished is delivered by the event loop, which
    // does not run before wait().
    QSignalSpy refusedDone(refused, &QNetworkReply::finished);
    QVERIFY(refusedDone.wait(10000));
    QCOMPARE(refused->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 403);
    // Qt leaves the reply to the caller; deleteLater() frees it once control is back in the event
    // loop.
    refused->deleteLater();

    // The command line reads it from there.
    QProcess sender;
    // Passes the command's error output on to the test's own, where the reason for a failure can
    // be read.
    sender.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QTemporaryDir runtime; // Qt's platform layer warns without one
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (environment.value(QStringLiteral("XDG_RUNTIME_DIR")).isEmpty() && runtime.isValid()) {
        // The XDG rules ask for a runtime folder that its owner alone can enter, which is mode
        // 0700.
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    }
    // Takes effect only for a process started afterwards, so it has to come before start().
    sender.setProcessEnvironment(environment);
    // Gets the running server's data folder, settings file and port, so that it finds the token
    // and sends to that server, addressed to this one registration.
    sender.start(QStringLiteral(KIVORA_SERVER_PATH),
                 {QStringLiteral("--data"), server.dataDir(), QStringLiteral("--settings"),
                  server.settingsFile(), QStringLiteral("--port"), QString::number(server.port()),
                  QStringLiteral("--push"), QStringLiteral("a:personal_discounts;DETAIL,b:120;55"),
                  QStringLiteral("--push-to"), id});
    // Blocks without running the test's event loop, so the extension cannot take in the message
    // before messages.wait() below starts to count.
    QVERIFY(sender.waitForFinished(20000));
    QCOMPARE(sender.exitCode(), 0);
    QVERIFY(messages.wait(10000));
    // One message and no more: the refused request further up must not have delivered its text
    // either.
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().at(0).toString(), QStringLiteral("a:personal_discounts;DETAIL,b:120;55"));
}

// The id opens the member's messages: an older version's clear file goes into the encrypted
// database once and is deleted; the id is found in no file of the storage folder after that.
void TestDesktopPushExtension::clearFileIsMovedIntoTheDatabase() {
    ReferenceServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    Desktop desktop(server.settings());
    const QString id = QStringLiteral("desk-0f1e2d3c4b5a69788796a5b4c3d2e1f0");
    const QString clear = QDir(desktop.db.storageDir()).filePath(QStringLiteral("push_registration.json"));
    {
        // Opened and closed once, so that a database is already there when the clear file is
        // written into the storage folder.
        LocalDBRequests made(desktop.db.context(), [](const QString&) {});
    }
    QFile file(clear);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file names the channel along with the id. Here it is the one that follows from the
    // current settings, so the registration belongs to this server.
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("channel"),
                                          DesktopPushExtension::channelUrl(server.settings()).toString()},
                                         {QStringLiteral("registration_id"), id}})
                   .toJson(QJsonDocument::Compact));
    file.close();
    {
        DesktopPushExtension first(desktop.db.context());
        // The id is there as soon as the extension is made, so the file is taken over during
        // construction and not by a later poll.
        QCOMPARE(first.registrationId(), id);
    }
    QVERIFY(!QFile::exists(clear));
    // The clear file is gone by now, so this second extension can have the id only from the
    // database.
    DesktopPushExtension next(desktop.db.context());
    QCOMPARE(next.registrationId(), id);
    // Searches the raw bytes of the files, subfolders included. Finding the id in a database file
    // would mean that it is stored there in readable form.
    QDirIterator files(desktop.db.storageDir(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile stored(files.next());
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QVERIFY2(!stored.readAll().contains(id.toLatin1()), qPrintable(stored.fileName()));
    }
}

// A channel that answers every poll at once with nothing is polled ever less often, never
// straight again.
void TestDesktopPushExtension::channelAnsweringAtOnceIsPolledEverLessOften() {
    RawHttpPeer peer;
    // One body serves both kinds of request: registering takes the id from it, and a poll finds an
    // empty message list.
    const QByteArray body = "{\"registration_id\":\"abc\",\"messages\":[]}";
    // Content-Length is counted from the body, so the two stay in step when the body is changed;
    // Connection: close ends each exchange after its answer.
    peer.answerWith("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                    QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    DeploymentSettings settings = TestDatabase::testSettings();
    settings.serverEndpoint = peer.url(QStringLiteral("/kivora/"));
    Desktop desktop(settings);
    // Replaces Desktop's shorter waits: 40 ms doubles to 80 and then to 160, where the limit holds
    // it. The bound at the end is the sum of these waits and has to change with them.
    desktop.db.context().timeouts.pushRetryFirst = 40ms;
    desktop.db.context().timeouts.pushRetryMax = 160ms;
    DesktopPushExtension extension(desktop.db.context());
    QSignalSpy registered(&extension, &PushExtension::registration);
    extension.requestRegistration(settings.pushSenderId);
    QVERIFY(registered.wait(10000));
    QElapsedTimer clock;
    // Started once the registration is in, so the time that took is not mistaken for waiting
    // between polls.
    clock.start();
    const auto pollsSeen = [&peer] {
        int count = 0;
        // Counts anew on each call over all POST requests the peer has kept; the registration
        // request is among them and is left out by its path.
        for (const RawHttpPeer::Request& request : std::as_const(peer.posts))
            count += request.path.contains("/push/poll") ? 1 : 0;
        return count;
    };
    // Six polls have five waits between them: 40 + 80 + 160 + 160 + 160 = 600 ms, the bound
    // checked next. Polling straight again would get here much sooner. A slow machine only adds
    // time, so it cannot break that bound, just the 20 second limit.
    QTRY_VERIFY_WITH_TIMEOUT(pollsSeen() >= 6, 20000);
    // The waits between the first six polls: 40, 80, 160, 160, 160 ms at least.
    QVERIFY2(clock.elapsed() >= 600, qPrintable(QString::number(clock.elapsed())));
}

QTEST_GUILESS_MAIN(TestDesktopPushExtension)
#include "tst_desktoppushextension.moc"
