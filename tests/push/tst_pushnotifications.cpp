// SPDX-License-Identifier: GPL-3.0-or-later
// Push registration against the reference server, and the dispatch of messages.

#include "ApplicationVersion.h"
#include "DesktopPushExtension.h"
#include "FakePushExtension.h"
#include "InvokeEvent.h"
#include "LocalDBQueries.h"
#include "ProtocolKeys.h"
#include "PushNotifications.h"
#include "ReferenceServer.h"
#include "TestDatabase.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

using Delays = QList<std::chrono::milliseconds>;

// Real PushNotifications objects run here against a local reference server, mostly with a fake
// push service, to check what is sent, what the app row holds and which retry delays are
// announced. A registration test starts the server, builds a Client from its settings, then the
// extension and the PushNotifications object, and attaches its spies before it triggers anything.
// Outcomes that arrive through the event loop are awaited with registrationEnded. The dispatch
// tests need no server: they deliver messages, raise the invoke event and compare at once. The
// running version is read once, to be compared with the stored appVersion.
const QString runningVersion = ApplicationVersion().appVersion;

// A client database and network pointed at one reference server, with short retry delays.
struct Client {
    // The settings are copied into the test database's context from a server that is already
    // running, so the server has to be created first. The context gets the address of the network
    // member, which stays put because a QObject member makes Client neither copyable nor movable.
    explicit Client(const ReferenceServer& server)
        : db(server.settings()) {
        db.context().network = &network;
        db.context().timeouts.serverReply = 10s;
        // Delays start at 20 ms and double up to 80 ms, so four failures in a row add only 20 + 40
        // + 80 + 80 = 220 ms of waiting to a test.
        db.context().timeouts.pushRetryFirst = 20ms;
        db.context().timeouts.pushRetryMax = 80ms;
        db.context().timeouts.pushPoll = 2s;
    }

    // Phone number and PIN are stored as they are; their salted digests are made only for the
    // request. Without this row a registration ends with false and sends nothing.
    bool storeMember(const ReferenceServer::Member& member) {
        return db.insert(LocalDBQueries::insertInUsers(),
                         {{{QStringLiteral("user_id"), member.userId},
                           {QStringLiteral("phone_number"), member.phoneNumber},
                           {QStringLiteral("pin"), member.pin}}});
    }
    // Puts the database in the state left by an earlier confirmed registration. The version
    // decides whether the client registers again, and the device number lets a test see whether an
    // update overwrites it.
    bool storeAppRow(const QString& version, qint64 deviceNumber) {
        return db.insert(LocalDBQueries::insertInAppDetails(),
                         {{{QStringLiteral("regID"), 1},
                           {QStringLiteral("OS"), QStringLiteral("Android")},
                           {QStringLiteral("appVersion"), version},
                           {QStringLiteral("device_number"), deviceNumber}}});
    }
    // A failed select gives an empty Row, so the comparison in the calling test fails instead of a
    // null result being read. Use it where the app row exists; tests that expect no row check the
    // count.
    Row appRow() {
        const RowList rows = db.select(LocalDBQueries::selectAppDetails());
        return rows ? rows->first() : Row();
    }

    TestDatabase db;
    QNetworkAccessManager network;
    InvokeEvent invoke;
};

// Picks the requests whose command is the text "3", in the order the server lists them. Requests
// answered with an error or a refusal are included, so the size counts attempts and not successes.
QList<QJsonObject> pushRegistrations(const ReferenceServer& server) {
    QList<QJsonObject> found;
    for (const QJsonValue& request : server.receivedRequests()) {
        const QJsonObject fields = request.toObject().value(QStringLiteral("fields")).toObject();
        if (fields.value(QStringLiteral("command")).toString() == QLatin1String("3"))
            found.append(fields);
    }
    return found;
}

// Looks up the number the server itself keeps for a registration id, to compare with the client's
// copy. An unknown id gives -1, which cannot pass for a device number, as those are checked to be
// above 0.
qint64 serverDeviceNumber(const ReferenceServer& server, const QString& registrationId) {
    for (const QJsonValue& device : server.records(QStringLiteral("devices"))) {
        if (device[QStringLiteral("registration_id")].toString() == registrationId)
            return device[QStringLiteral("device_number")].toInteger();
    }
    return -1;
}

// Reads the first argument of each recorded signal. The order is kept, so the list can be compared
// with the expected growth of the delays.
Delays delaysOf(const QSignalSpy& spy) {
    Delays delays;
    for (const QList<QVariant>& call : spy)
        delays.append(call.at(0).value<std::chrono::milliseconds>());
    return delays;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. Each test builds its own
// server or database, extension and PushNotifications object, so none depends on the one before
// it.
class TestPushNotifications : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void firstRunStoresTheRegistration();
    void sameVersionRegistersNothing();
    void newVersionRegistersAgainInTheSameRow();
    void newVersionRetriesUntilTheServerConfirms();
    void refusedRegistrationIsNotStoredNorRetried();
    void withoutMemberNothingIsSent();
    void failedRepliesRetryWithGrowingDelay_data();
    void failedRepliesRetryWithGrowingDelay();
    void unreachableServerRetriesUntilItComesUp();
    void databaseFailureStopsRegistrationOnly();

    void invokeDispatchesTheLastUsableMessage_data();
    void invokeDispatchesTheLastUsableMessage();
    void oneDispatchPerMessageAndInvoke();
    void messagesCountOnlyOnceListening();
};

// Qt Test calls this slot once, before the other tests.
void TestPushNotifications::initTestCase() {
    // QSignalSpy stores signal arguments as QVariant and needs the metatype known to record the
    // delays that delaysOf reads.
    qRegisterMetaType<std::chrono::milliseconds>();
    // Test mode moves the standard paths to separate locations, so a run does not touch the user's
    // own application data.
    QStandardPaths::setTestModeEnabled(true);
}

// Follows one registration from an empty app table to the stored row, comparing the request with
// the member's data and the row with the server's records. A second registration then checks that
// the row is reused.
void TestPushNotifications::firstRunStoresTheRegistration() {
    ReferenceServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    Client client(server);
    const ReferenceServer::Member member = server.member(0);
    QVERIFY(client.storeMember(member));
    FakePushExtension extension;
    PushNotifications push(client.db.context(), extension, client.invoke);
    // The spy is attached before the call, as a signal emitted earlier would not be recorded.
    QSignalSpy ended(&push, &PushNotifications::registrationEnded);

    push.registerForPushNotification();
    QVERIFY(ended.wait(15000));
    QCOMPARE(ended.first().at(0).toBool(), true);
    QVERIFY(push.appRegistered());
    QCOMPARE(extension.requestedSenders, QStringList{server.settings().pushSenderId});

    const QList<QJsonObject> sent = pushRegistrations(server);
    QCOMPARE(sent.size(), 1);
    const QString salt = server.settings().credentialSalt;
    // The request carries the id handed out by the push service unchanged, while phone number and
    // PIN travel only as digests made with the server's salt.
    QCOMPARE(sent.first().value(QStringLiteral("registration_id")).toString(),
             extension.registrationIdToGive);
    QCOMPARE(sent.first().value(QStringLiteral("phone_number")).toString(),
             credentialDigest(member.phoneNumber, salt));
    QCOMPARE(sent.first().value(QStringLiteral("pin")).toString(), credentialDigest(member.pin, salt));
    QVERIFY2(!sent.first().contains(QStringLiteral("OS")), "a desktop is neither Android nor iOS");

    QCOMPARE(client.db.count(QStringLiteral("app")), 1);
    // The columns are read with a statement of the test's own, so the check does not depend on the
    // query the client uses to read the row.
    const RowList rows = client.db.select(Statement{
        QStringLiteral("SELECT regID, OS, appVersion, device_number FROM app WHERE id = 1"), {}, true, {}});
    QVERIFY(rows);
    const Row row = rows->first();
    // The column holds the number 1, not the registration id that the push service gave.
    QCOMPARE(row.value(QStringLiteral("regID")).toInt(), 1);
    QVERIFY(row.value(QStringLiteral("OS")).isNull());
    QCOMPARE(row.value(QStringLiteral("appVersion")).toString(), runningVersion);
    const qint64 deviceNumber = serverDeviceNumber(server, extension.registrationIdToGive);
    QVERIFY(deviceNumber > 0);
    QCOMPARE(row.value(QStringLiteral("device_number")).toLongLong(), deviceNumber);

    // A push service error later on registers anew; the second confirmation adds no row.
    extension.registrationIdToGive = QStringLiteral("fake-registration-0002");
    // The second wait counts only signals from here on, so the first registration cannot satisfy
    // it. The server then has 1 + 1 = 2 requests, while the client keeps one row with the device
    // number first stored.
    extension.fail();
    QVERIFY(ended.wait(15000));
    QCOMPARE(pushRegistrations(server).size(), 2);
    QCOMPARE(client.db.count(QStringLiteral("app")), 1);
    QCOMPARE(client.appRow().value(QStringLiteral("device_number")).toLongLong(), deviceNumber);
}

// A stored version equal to the running one counts as registered, and neither the push service nor
// the server is asked.
void TestPushNotifications::sameVersionRegistersNothing() {
    ReferenceServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    Client client(server);
    // With a member present a request would be possible, so the empty request list below can be
    // put down to the matching version.
    QVERIFY(client.storeMember(server.member(0)));
    QVERIFY(client.storeAppRow(runningVersion, 7));
    FakePushExtension extension;
    PushNotifications push(client.db.context(), extension, client.invoke);

    // The database answers before the call returns, so the decision is already taken.
    push.registerForPushNotification();
    QVERIFY(push.appRegistered());
    QVERIFY(extension.requestedSenders.isEmpty());
    QVERIFY(pushRegistrations(server).isEmpty());
    QCOMPARE(client.appRow().value(QStringLiteral("device_number")).toLongLong(), 7);
}

// A differing version leads to a new registration, which updates the existing row: appVersion
// changes, and device_number keeps its 7.
void TestPushNotifications::newVersionRegistersAgainInTheSameRow() {
    ReferenceServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    Client client(server);
    QVERIFY(client.storeMember(server.member(1)));
    QVERIFY(client.storeAppRow(QStringLiteral("0.0.1-old"), 7));
    FakePushExtension extension;
    PushNotifications push(client.db.context(), extension, client.invoke);
    QSignalSpy ended(&push, &PushNotifications::registrationEnded);

    push.registerForPushNotification();
    // Written only when the server confirms.
    QCOMPARE(client.appRow().value(QStringLiteral("appVersion")).toString(), QStringLiteral("0.0.1-old"));
    QVERIFY(ended.wait(15000));
    QCOMPARE(ended.first().at(0).toBool(), true);
    QVERIFY(push.appRegistered());
    QCOMPARE(extension.requestedSenders.size(), 1);
    QCOMPARE(pushRegistrations(server).size(), 1);
    QCOMPARE(client.db.count(QStringLiteral("app")), 1);
    QCOMPARE(client.appRow().value(QStringLiteral("appVersion")).toString(), runningVersion);
    QCOMPARE(client.appRow().value(QStringLiteral("device_number")).toLongLong(), 7);
}

// A refused or failed registration after a version change leaves the old version in the row,
// so that every restart, in this run or the next, registers again until the server confirms.
void TestPushNotifications::newVersionRetriesUntilTheServerConfirms() {
    ReferenceServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    // Two replies carry an error and the third is normal, so the client needs three attempts with
    // two delays between them.
    QVERIFY(server.setFault(ReferenceServer::Fault::error(1).times(2)));
    Client client(server);
    QVERIFY(client.storeMember(server.member(0)));
    QVERIFY(client.storeAppRow(QStringLiteral("0.0.1-old"), 7));
    FakePushExtension extension;
    PushNotifications push(client.db.context(), extension, client.invoke);
    QSignalSpy retries(&push, &PushNotifications::registrationRetryScheduled);
    QSignalSpy ended(&push, &PushNotifications::registrationEnded);

    push.registerForPushNotification();
    // Returns after the first failure, while a second one is still to come. The row is therefore
    // seen between attempts, where it must still hold the old version.
    QVERIFY(retries.wait(15000));
    QVERIFY(!push.appRegistered());
    QCOMPARE(client.appRow().value(QStringLiteral("appVersion")).toString(), QStringLiteral("0.0.1-old"));

    QVERIFY(ended.wait(15000));
    // An attempt that will be retried does not emit registrationEnded, so the first signal
    // recorded is already the success.
    QCOMPARE(ended.first().at(0).toBool(), true);
    QVERIFY(push.appRegistered());
    QCOMPARE(delaysOf(retries), (Delays{20ms, 40ms}));
    // One first attempt and two retries make 3. Each asks the push service anew, because the
    // stored version still differs from the running one.
    QCOMPARE(extension.requestedSenders.size(), 3);
    QCOMPARE(pushRegistrations(server).size(), 3);
    QCOMPARE(client.db.count(QStringLiteral("app")), 1);
    QCOMPARE(client.appRow().value(QStringLiteral("appVersion")).toString(), runningVersion);
    QCOMPARE(client.appRow().value(QStringLiteral("device_number")).toLongLong(), 7);
}

// A refusal is a valid answer, unlike an error in the reply, so it is final: registrationEnded
// carries false, no retry is scheduled and no row is written, although one request did reach the
// server.
void TestPushNotifications::refusedRegistrationIsNotStoredNorRetried() {
    ReferenceServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    Client client(server);
    QVERIFY(client.storeMember(server.member(0)));
    FakePushExtension extension;
    extension.registrationIdToGive = QString(); // the server answers updateStatus 0
    PushNotifications push(client.db.context(), extension, client.invoke);
    QSignalSpy ended(&push, &PushNotifications::registrationEnded);
    QSignalSpy retries(&push, &PushNotifications::registrationRetryScheduled);

    push.registerForPushNotification();
    QVERIFY(ended.wait(15000));
    QCOMPARE(ended.first().at(0).toBool(), false);
    QVERIFY(!push.appRegistered());
    QCOMPARE(retries.size(), 0);
    QCOMPARE(pushRegistrations(server).size(), 1);
    QCOMPARE(client.db.count(QStringLiteral("app")), 0);
}

void TestPushNotifications::withoutMemberNothingIsSent() {
    ReferenceServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    Client client(server);
    FakePushExtension extension;
    PushNotifications push(client.db.context(), extension, client.invoke);
    QSignalSpy ended(&push, &PushNotifications::registrationEnded);

    push.registerForPushNotification();
    QVERIFY(ended.wait(5000));
    QCOMPARE(ended.first().at(0).toBool(), false);
    // The push service is asked before the member is needed, so one sender request is recorded
    // even though nothing goes to the server. The missing member ends the registration without a
    // retry.
    QCOMPARE(extension.requestedSenders.size(), 1);
    QVERIFY(pushRegistrations(server).isEmpty());
    QCOMPARE(client.db.count(QStringLiteral("app")), 0);
}

// Both faults last for four replies, so the fifth attempt succeeds. The column holds the plain
// JSON command of a Fault, and the test wraps it in a Fault again.
void TestPushNotifications::failedRepliesRetryWithGrowingDelay_data() {
    QTest::addColumn<QJsonObject>("fault");
    QTest::newRow("error in the reply") << ReferenceServer::Fault::error(1).times(4).command;
    QTest::newRow("reply rejected") << ReferenceServer::Fault::wrongKey().times(4).command;
}

void TestPushNotifications::failedRepliesRetryWithGrowingDelay() {
    QFETCH(QJsonObject, fault);
    ReferenceServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    QVERIFY(server.setFault(ReferenceServer::Fault{fault}));
    Client client(server);
    QVERIFY(client.storeMember(server.member(0)));
    FakePushExtension extension;
    PushNotifications push(client.db.context(), extension, client.invoke);
    QSignalSpy ended(&push, &PushNotifications::registrationEnded);
    QSignalSpy retries(&push, &PushNotifications::registrationRetryScheduled);

    push.registerForPushNotification();
    QVERIFY(ended.wait(30000));
    // Doubling gives 20, 40 and 80; the next step would be 160 and is cut to the maximum of 80.
    QCOMPARE(delaysOf(retries), (Delays{20ms, 40ms, 80ms, 80ms}));
    // Every restart asks the push service again, since no row exists yet.
    QCOMPARE(extension.requestedSenders.size(), 5);
    // The failed attempts reached the server too, so 4 failures and 1 success make 5 requests.
    // Only the success writes a row.
    QCOMPARE(pushRegistrations(server).size(), 5);
    QCOMPARE(client.db.count(QStringLiteral("app")), 1);
}

// With no server to answer, the client goes on retrying at the longest delay and registers once
// the server is back. The desktop extension supplies the registration id here, so the test reads
// the id from it afterwards.
void TestPushNotifications::unreachableServerRetriesUntilItComesUp() {
    ReferenceServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    Client client(server);
    // The higher limit makes one more doubling visible: 20, 40, 80, 160, and then 160 again where
    // the limit holds.
    client.db.context().timeouts.pushRetryMax = 160ms;
    QVERIFY(client.storeMember(server.member(0)));
    // The server is stopped only after the client has taken its settings and the member is stored,
    // so the attempts go to an address where nothing answers.
    server.stop();
    DesktopPushExtension extension(client.db.context());
    PushNotifications push(client.db.context(), extension, client.invoke);
    QSignalSpy ended(&push, &PushNotifications::registrationEnded);
    QSignalSpy retries(&push, &PushNotifications::registrationRetryScheduled);

    push.registerForPushNotification();
    // More than five retries may have been scheduled by the time the condition is checked, so the
    // comparison below takes only the first five.
    QTRY_VERIFY_WITH_TIMEOUT(retries.size() >= 5, 15000);
    QCOMPARE(delaysOf(retries).mid(0, 5), (Delays{20ms, 40ms, 80ms, 160ms, 160ms}));
    // Being unreachable is not an outcome: nothing is reported as ended while retries go on.
    QVERIFY(ended.isEmpty());

    QVERIFY2(server.restart(), qPrintable(server.errorString()));
    QVERIFY(ended.wait(15000));
    QCOMPARE(ended.last().at(0).toBool(), true);
    QVERIFY(!extension.registrationId().isEmpty());
    QCOMPARE(client.appRow().value(QStringLiteral("device_number")).toLongLong(),
             serverDeviceNumber(server, extension.registrationId()));
}

// Registration depends on the database, but receiving and dispatching messages does not, and a
// failure of the first must leave the second working.
void TestPushNotifications::databaseFailureStopsRegistrationOnly() {
    TestDatabase db;
    // The password is changed before registration first uses the database, so the lookup of the
    // stored version fails.
    db.context().settings.databasePassword = QStringLiteral("not-the-password");
    InvokeEvent invoke;
    FakePushExtension extension;
    PushNotifications push(db.context(), extension, invoke);
    QSignalSpy dispatched(&push, &PushNotifications::pushNotificationSignal);

    push.registerForPushNotification();
    // Without an answer about the stored version the client does not go on to ask the push
    // service.
    QVERIFY(extension.requestedSenders.isEmpty());

    push.receivePushNotification();
    extension.deliver(QStringLiteral("a:mass_discounts"));
    invoke.raise();
    QCOMPARE(dispatched.size(), 1);
}

// The last two columns matter only where dispatched is true. In the other row they are filled
// because a row needs a value for each column.
void TestPushNotifications::invokeDispatchesTheLastUsableMessage_data() {
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("dispatched");
    QTest::addColumn<QStringList>("components");
    QTest::addColumn<QVariantMap>("detail");

    QTest::newRow("two messages, the second wins")
        << QStringList{QStringLiteral("a:mass_discounts"),
                       QStringLiteral("a:personal_discounts;DETAIL,b:120;55")}
        << true << QStringList{QStringLiteral("personal_discounts"), QStringLiteral("DETAIL")}
        << QVariantMap{{QStringLiteral("discounts_db"), QStringLiteral("personal_discounts")},
                       {QStringLiteral("discount_id"), QStringLiteral("120")},
                       {QStringLiteral("merchant_item_id"), QStringLiteral("55")}};
    QTest::newRow("an unusable message is dropped")
        << QStringList{QStringLiteral("mass_discounts")} << false << QStringList{} << QVariantMap{};
    // The text "broken" has no colon and cannot be parsed, so it does not replace the message
    // already waiting.
    QTest::newRow("an unusable message keeps the one before")
        << QStringList{QStringLiteral("a:mass_discounts"), QStringLiteral("broken")} << true
        << QStringList{QStringLiteral("mass_discounts")} << QVariantMap{};
}

void TestPushNotifications::invokeDispatchesTheLastUsableMessage() {
    QFETCH(QStringList, messages);
    QFETCH(bool, dispatched);
    QFETCH(QStringList, components);
    QFETCH(QVariantMap, detail);

    TestDatabase db;
    InvokeEvent invoke;
    FakePushExtension extension;
    PushNotifications push(db.context(), extension, invoke);
    QSignalSpy spy(&push, &PushNotifications::pushNotificationSignal);
    push.receivePushNotification();

    for (const QString& text : messages)
        extension.deliver(text);
    // Receipt is noted even for a message that cannot be used, so this holds for the row without a
    // dispatch as well.
    QVERIFY(push.pushNotificationReceived());
    // The invoke event was never told that the application is active, so a delivered message waits
    // for raise instead of being dispatched at once.
    QVERIFY(spy.isEmpty());
    invoke.raise();
    QCOMPARE(spy.size(), dispatched ? 1 : 0);
    // Without a dispatch the spy is empty, and first() below needs at least one entry.
    if (!dispatched)
        return;
    QCOMPARE(spy.first().at(0).toStringList(), components);
    QCOMPARE(spy.first().at(1).toMap(), detail);
}

void TestPushNotifications::oneDispatchPerMessageAndInvoke() {
    TestDatabase db;
    InvokeEvent invoke;
    FakePushExtension extension;
    PushNotifications push(db.context(), extension, invoke);
    QSignalSpy spy(&push, &PushNotifications::pushNotificationSignal);
    push.receivePushNotification();
    // Listening twice must have no added effect: a doubled connection could otherwise dispatch one
    // message twice.
    push.receivePushNotification();

    invoke.raise();
    QCOMPARE(spy.size(), 0);
    extension.deliver(QStringLiteral("a:mass_discounts"));
    invoke.raise();
    // The first raise has used up the message, so the second finds nothing and the count stays at
    // 1.
    invoke.raise();
    QCOMPARE(spy.size(), 1);
    extension.deliver(QStringLiteral("a:personal_discounts"));
    invoke.raise();
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.last().at(0).toStringList(), QStringList{QStringLiteral("personal_discounts")});
}

void TestPushNotifications::messagesCountOnlyOnceListening() {
    TestDatabase db;
    InvokeEvent invoke;
    FakePushExtension extension;
    PushNotifications push(db.context(), extension, invoke);
    QSignalSpy spy(&push, &PushNotifications::pushNotificationSignal);

    // Nothing is listening yet, so the message is dropped: it is not marked as received, and the
    // raise that follows has nothing to dispatch.
    extension.deliver(QStringLiteral("a:mass_discounts"));
    invoke.raise();
    QVERIFY(!push.pushNotificationReceived());
    QCOMPARE(spy.size(), 0);

    // A recoverable error of the push service starts the listening as well.
    extension.failRecoverably();
    extension.deliver(QStringLiteral("a:mass_discounts"));
    QVERIFY(push.pushNotificationReceived());
    invoke.raise();
    QCOMPARE(spy.size(), 1);
}

// The main function creates a QCoreApplication, which supplies the event loop that network
// replies, retry timers and the spies' wait calls need, without requiring a display.
QTEST_GUILESS_MAIN(TestPushNotifications)
#include "tst_pushnotifications.moc"
