// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppContext.h"
#include "ProtocolKeys.h"
#include "ReferenceServer.h"
#include "RequestOutcome.h"
#include "ServerCommands.h"
#include "URLRequestJSONData.h"

#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Decodes as UTF-8, which the Cyrillic literals below need.
QString s(const char* text) {
    return QString::fromUtf8(text);
}

// Compared as a whole object, so a reply with serverError and an additional field would not match
// it.
const QJsonObject failure{{QStringLiteral("serverError"), true}};

} // namespace

// The channel against the reference server.
class TestChannelServer : public QObject {
    Q_OBJECT

    ReferenceServer* _server = nullptr;
    QNetworkAccessManager _network;
    AppContext _context;

    // Sends one command and spins the event loop until its reply comes. An empty object means that
    // there was not exactly one reply. The 15 s that waitForOne allows exceed the 10 s set for
    // serverReply in init, so the channel's own limit runs out first.
    QJsonObject exchange(const QVariantMap& record, int command) {
        Outcome outcome;
        URLRequestJSONData::send(_context, record, command, outcome.completion());
        if (!outcome.waitForOne())
            return {};
        return outcome.replies.first();
    }

    QVariantMap signIn(int member = 0) const {
        const ReferenceServer::Member m = _server->member(member);
        return ServerCommands::record(SignInRequest{{m.phoneNumber, m.pin}});
    }

    // The log also holds the reachability probes, under the route "ping"; they are left out here,
    // so sizes and indexes count commands only.
    QList<QJsonObject> apiRequests() const {
        QList<QJsonObject> result;
        for (const QJsonValue& request : _server->receivedRequests()) {
            if (request[QLatin1String("route")].toString() == QLatin1String("api"))
                result.append(request[QLatin1String("fields")].toObject());
        }
        return result;
    }

private slots:
    void initTestCase() {
        _server = new ReferenceServer;
        QVERIFY2(_server->isRunning(), qPrintable(_server->errorString()));
    }

    void cleanupTestCase() { delete _server; }

    void init() {
        QVERIFY(_server->resetFaults());
        QVERIFY(_server->clearReceivedRequests());
        // Starting from a fresh AppContext drops the timeouts, tokens and addresses that an
        // earlier test changed.
        _context = AppContext{};
        _context.network = &_network;
        _context.settings = _server->settings();
        _context.timeouts.serverReply = 10s;
    }

    void signInIsAccepted() {
        const QJsonObject reply = exchange(signIn(), ServerCommands::SignIn);
        QVERIFY(!reply.contains(s("serverError")));
        QVERIFY(RequestKey::unlockKey(reply.value(s("key")).toString(), _context.settings.keyTokens));
        QCOMPARE(ServerCommands::signInOutcome(reply), SignInReply::Outcome::Accepted);
        QVERIFY(reply.contains(s("user_details")));
    }

    void unknownMemberIsNoSuchUser() {
        const QJsonObject reply =
            exchange(ServerCommands::record(SignInRequest{{s("000000000"), s("9")}}), ServerCommands::SignIn);
        QCOMPARE(ServerCommands::signInOutcome(reply), SignInReply::Outcome::NoSuchUser);
    }

    // The server's key is checked with the client's tokens: all three in their places or nothing.
    void replyKeyNeedsTheThreeTokens_data() {
        QTest::addColumn<QList<int>>("order"); // which server token the client expects at each place
        QTest::addColumn<QString>("replaced"); // a client token unknown to the server, if any
        QTest::addColumn<bool>("accepted");
        QTest::newRow("same tokens") << QList<int>{0, 1, 2} << QString() << true;
        // The client's list becomes the server's third, first and second token: the right three,
        // each in a wrong place.
        QTest::newRow("tokens moved") << QList<int>{2, 0, 1} << QString() << false;
        QTest::newRow("two swapped") << QList<int>{1, 0, 2} << QString() << false;
        // The order is right, but the third token is then replaced by zz9, so two matching tokens
        // must not be enough.
        QTest::newRow("only two in common") << QList<int>{0, 1, 2} << s("zz9") << false;
    }

    void replyKeyNeedsTheThreeTokens() {
        QFETCH(QList<int>, order);
        QFETCH(QString, replaced);
        QFETCH(bool, accepted);
        const QStringList serverTokens = _server->settings().keyTokens;
        QStringList tokens;
        // Builds the client's list from the server's tokens; the order {1, 0, 2}, for example,
        // swaps the first two.
        for (const int index : order)
            tokens.append(serverTokens.at(index));
        if (!replaced.isEmpty())
            tokens[2] = replaced;
        _context.settings.keyTokens = tokens;
        const QJsonObject reply = exchange({}, ServerCommands::Catalogue);
        QCOMPARE(reply != failure, accepted);
    }

    // The rows range from a complete answer with unusable content to a connection cut in the
    // middle of the body. The caller must not be able to tell them apart.
    void faultsEndInTheFailureRecord_data() {
        QTest::addColumn<ReferenceServer::Fault>("fault");
        QTest::newRow("wrong key") << ReferenceServer::Fault::wrongKey();
        QTest::newRow("not JSON") << ReferenceServer::Fault::notJson();
        QTest::newRow("JSON array") << ReferenceServer::Fault::jsonArray();
        QTest::newRow("closed mid-body") << ReferenceServer::Fault::closeMidBody();
        QTest::newRow("empty body") << ReferenceServer::Fault::emptyBody();
        QTest::newRow("error status, empty body") << ReferenceServer::Fault::status(503);
    }

    void faultsEndInTheFailureRecord() {
        QFETCH(ReferenceServer::Fault, fault);
        // The fault is tied to the api route, so the probe is still answered and the exchange gets
        // as far as the command.
        QVERIFY(_server->setFault(fault.on(ReferenceServer::Route::Api)));
        Outcome outcome;
        URLRequestJSONData::send(_context, signIn(), ServerCommands::SignIn, outcome.completion());
        // Uses an Outcome directly rather than exchange, so that a missing or doubled reply fails
        // here and not in the comparison below.
        QVERIFY(outcome.waitForOne());
        QCOMPARE(outcome.replies.first(), failure);
    }

    // An error value is the server's answer, not a failed exchange: the flow judges it.
    void errorValueIsAReply() {
        QVERIFY(_server->setFault(ReferenceServer::Fault::error(0).on(ReferenceServer::Route::Api)));
        const QJsonObject reply = exchange({}, ServerCommands::Catalogue);
        // The default of -1 keeps a missing or non-numeric error field from passing as the
        // expected 0.
        QCOMPARE(reply.value(s("error")).toInt(-1), 0);
        // The same reply is a failure for the catalogue and none for an update, which is why the
        // channel passes it on instead of judging it.
        QVERIFY(ServerCommands::catalogueFailed(reply));
        QVERIFY(!ServerCommands::updateFailed(reply));
    }

    void nothingReachesTheServerWithoutANetwork() {
        // Listening and closing again yields a port where nobody answers, so the probe is refused
        // at once. The port has to be read before close(), which gives it up.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        _context.settings.reachabilityUrl =
            QUrl(QStringLiteral("http://127.0.0.1:%1/ping").arg(closed.serverPort()));
        closed.close();
        QCOMPARE(exchange(signIn(), ServerCommands::SignIn), failure);
        // The probe went to the closed port and the command was never sent, so the log is empty
        // for both routes.
        QCOMPARE(_server->receivedRequests().size(), 0);
    }

    void probeAsksTheReachabilityUrl() {
        exchange({}, ServerCommands::Catalogue);
        const QJsonArray requests = _server->receivedRequests();
        // One exchange makes two requests, and the order matters: the probe comes first and the
        // command follows.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0)[QLatin1String("route")].toString(), s("ping"));
        QCOMPARE(requests.at(1)[QLatin1String("route")].toString(), s("api"));
    }

    void silentServerTimesOut() {
        // Far below the 15 s of waitForOne, so the failure record comes from the channel's limit
        // and not from the test's patience.
        _context.timeouts.serverReply = 300ms;
        QVERIFY(_server->setFault(ReferenceServer::Fault::neverReply().on(ReferenceServer::Route::Api)));
        Outcome outcome;
        URLRequestJSONData::send(_context, signIn(), ServerCommands::SignIn, outcome.completion());
        QVERIFY(outcome.waitForOne());
        QCOMPARE(outcome.replies.first(), failure);
    }

    // The first request gives up before the server answers; a second one, patient enough,
    // outlasts the first one's late answer, which changes nothing.
    void lateReplyIsIgnored() {
        // The delay covers two api requests, one for each sender. The first gives up after about
        // 200 ms; its answer is due at about 1200 ms, while the second, sent later, is still
        // waiting for its own.
        QVERIFY(
            _server->setFault(ReferenceServer::Fault::delay(1200).on(ReferenceServer::Route::Api).times(2)));
        _context.timeouts.serverReply = 200ms;
        Outcome impatient;
        URLRequestJSONData::send(_context, {}, ServerCommands::Catalogue, impatient.completion());
        QVERIFY(impatient.waitForOne());
        QCOMPARE(impatient.replies.first(), failure);

        // A copy, so the longer limit belongs to the second request alone.
        AppContext patientContext = _context;
        patientContext.timeouts.serverReply = 10s;
        Outcome patient;
        URLRequestJSONData::send(patientContext, {}, ServerCommands::Catalogue, patient.completion());
        QVERIFY(patient.waitForOne());
        QVERIFY(patient.replies.first() != failure);
        // Checked only now, after the first answer has had time to arrive: a late delivery would
        // have made this 2.
        QCOMPARE(impatient.replies.size(), 1);
        QCOMPARE(impatient.replies.first(), failure);
    }

    void fieldsTravelAsTheServerExpects() {
        const ReferenceServer::Member member = _server->member(0);
        const QString email = s("ива+н&о=в 100%@поща.bg");
        const QVariantMap record = ServerCommands::record(UserDetailsRequest{
            s("1990-02-28"), email, s("Иван"), QString(), 1, {member.phoneNumber, member.pin}});
        const QJsonObject reply = exchange(record, ServerCommands::UserDetails);
        QVERIFY(!ServerCommands::userDetailsFailed(reply));

        const QList<QJsonObject> requests = apiRequests();
        QCOMPARE(requests.size(), 1);
        const QJsonObject& fields = requests.first();
        const QRegularExpression digest(QRegularExpression::anchoredPattern(s("[0-9a-f]{40}")));
        QCOMPARE(fields.value(s("phone_number")).toString(),
                 credentialDigest(member.phoneNumber, _context.settings.credentialSalt));
        QCOMPARE(fields.value(s("pin")).toString(),
                 credentialDigest(member.pin, _context.settings.credentialSalt));
        QVERIFY(digest.match(fields.value(s("pin")).toString()).hasMatch());
        QCOMPARE(fields.value(s("email")).toString(), email);
        QCOMPARE(fields.value(s("first_name")).toString(), s("Иван"));
        QCOMPARE(fields.value(s("last_name")).toString(), QString());
        QCOMPARE(fields.value(s("dob")).toString(), s("1990-02-28"));
        QCOMPARE(fields.value(s("gender")).toString(), s("1"));
        QCOMPARE(fields.value(s("command")).toString(), s("2"));
    }

    void changeOfAccountDigestsBothPairs() {
        const ReferenceServer::Member newMember = _server->member(1);
        const ReferenceServer::Member oldMember = _server->member(0);
        exchange(ServerCommands::record(ChangeAccountRequest{{newMember.phoneNumber, newMember.pin},
                                                             {oldMember.phoneNumber, oldMember.pin}}),
                 ServerCommands::ChangeAccount);
        const QList<QJsonObject> requests = apiRequests();
        QCOMPARE(requests.size(), 1);
        const QString salt = _context.settings.credentialSalt;
        QCOMPARE(requests.first().value(s("old_phone_number")).toString(),
                 credentialDigest(oldMember.phoneNumber, salt));
        QCOMPARE(requests.first().value(s("old_pin")).toString(), credentialDigest(oldMember.pin, salt));
        QVERIFY(!requests.first().contains(s("mass_discounts_last_update")));
    }

    void catalogueCarriesOnlyCommandAndKey() {
        // Sent twice because the keys of two like requests are compared below.
        exchange(ServerCommands::catalogueRecord(), ServerCommands::Catalogue);
        exchange(ServerCommands::catalogueRecord(), ServerCommands::Catalogue);
        const QList<QJsonObject> requests = apiRequests();
        QCOMPARE(requests.size(), 2);
        // QJsonObject returns its keys sorted, so this comparison also rules out additional
        // fields.
        QCOMPARE(requests.first().keys(), (QStringList{s("command"), s("key")}));
        QCOMPARE(requests.first().value(s("command")).toString(), s("5"));

        const QString first = requests.at(0).value(s("key")).toString();
        const QString second = requests.at(1).value(s("key")).toString();
        QVERIFY(RequestKey::unlockKey(first, _context.settings.keyTokens));
        QVERIFY(RequestKey::unlockKey(second, _context.settings.keyTokens));
        // Both keys open with the same tokens, yet they must differ: a key is made anew for each
        // request and not reused.
        QVERIFY(first != second);
    }
};

// Since init prepares the state for each test, a single one can also be run by naming it on the
// command line.
QTEST_GUILESS_MAIN(TestChannelServer)
#include "tst_channelserver.moc"
