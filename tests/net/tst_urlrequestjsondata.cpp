// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppContext.h"
#include "NetworkStatus.h"
#include "ProtocolKeys.h"
#include "RawHttpPeer.h"
#include "RequestOutcome.h"
#include "ServerCommands.h"
#include "URLRequestJSONData.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace std::chrono_literals;

// The channel against a raw peer: the wire form, and every way a reply can go wrong.
class TestURLRequestJSONData : public QObject {
    Q_OBJECT

    static QString s(const char* text) { return QString::fromUtf8(text); }

    // Outlives the contexts that init() builds, which take only its address, so one manager serves
    // all tests in turn.
    QNetworkAccessManager _network;
    RawHttpPeer* _peer = nullptr;
    AppContext _context;

    // 32 characters: five, T1a, five, T2b, five, T3c, eight, so the tokens sit at offsets 5, 13
    // and 21. They have to match the keyTokens set in init(), or the rows that expect acceptance
    // fail.
    static const QByteArray validKey() { return QByteArrayLiteral("abcdeT1afghijT2bklmnoT3cpqrstuvw"); }

    // The extra text is pasted in as it is, so it has to bring its own leading comma. Without it
    // the body is 42 bytes: 8 before the key, 32 of key, 2 after.
    static QByteArray reply(const QByteArray& key, const QByteArray& more = {}) {
        return "{\"key\":\"" + key + "\"" + more + "}";
    }

    // Undoes the form encoding for the checks. fromPercentEncoding() leaves a plus sign alone, so
    // a space sent as plus would not come back as a space. A name sent twice leaves one entry, the
    // last.
    static QMap<QString, QString> fields(const QByteArray& body) {
        QMap<QString, QString> result;
        for (const QByteArray& pair : body.split('&')) {
            const qsizetype equals = pair.indexOf('=');
            result.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(pair.left(equals))),
                          QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(equals + 1))));
        }
        return result;
    }

    // The system picks a free port, and closing the server before returning leaves nobody
    // listening there, so a connection is refused instead of hanging.
    static QUrl closedPort() {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        const quint16 port = server.serverPort();
        server.close();
        return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    }

    // An empty object means that no outcome came in time. It equals neither a reply nor the
    // serverError object, so a caller's comparison still fails.
    QJsonObject exchange(const QVariantMap& record, int command) {
        Outcome outcome;
        URLRequestJSONData::send(_context, record, command, outcome.completion());
        if (!outcome.waitForOne())
            return {};
        return outcome.replies.first();
    }

private slots:
    // Qt Test calls this before every test and every data row, but after the _data function has
    // filled the table. Data functions therefore cannot use _peer and build their rows from static
    // helpers.
    void init() {
        _peer = new RawHttpPeer;
        _context = AppContext{};
        _context.network = &_network;
        _context.settings.serverEndpoint = _peer->url(s("/server/endpoint.php"));
        _context.settings.reachabilityUrl = _peer->url(s("/ping"));
        _context.settings.credentialSalt = s("Test+Salt");
        _context.settings.keySalt = s("ksalt6");
        _context.settings.keyTokens = QStringList{s("T1a"), s("T2b"), s("T3c")};
        _context.timeouts.serverReply = 5s;
    }

    void cleanup() {
        delete _peer;
        _peer = nullptr;
    }

    void acceptedReplyIsHandedOverWhole() {
        _peer->answerWith(RawHttpPeer::response(200, reply(validKey(), R"(,"error":0,"list":[1,2])")));
        const QJsonObject record = exchange({}, 5);
        QCOMPARE(record.value(s("key")).toString(), QString::fromLatin1(validKey()));
        // The default of -1 tells a missing error field from one that is 0.
        QCOMPARE(record.value(s("error")).toInt(-1), 0);
        QCOMPARE(record.value(s("list")).toArray().size(), 2);
        QCOMPARE(_peer->posts.size(), 1);
        QCOMPARE(_peer->posts.first().path, QByteArray("/server/endpoint.php"));
    }

    // Whatever comes back, exactly one outcome: the reply when its body is a keyed object.
    void replyBodies_data() {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<bool>("accepted");
        const QByteArray good = reply(validKey());
        // The status code does not decide: 400, 404 and 500 are accepted as long as the body holds
        // a good key.
        QTest::newRow("error status with a keyed body") << RawHttpPeer::response(500, good) << true;
        QTest::newRow("400 with a keyed body") << RawHttpPeer::response(400, good) << true;
        QTest::newRow("404 with a keyed body") << RawHttpPeer::response(404, good) << true;
        QTest::newRow("wrong content type")
            << RawHttpPeer::response(200, good, "text/html; charset=latin1") << true;
        // The body is cut after its first five bytes, and the other 37 follow in a chunk whose
        // size is written in hex, 25. The key is found only once both chunks are joined.
        QTest::newRow("chunked") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n"
                                               "Connection: close\r\n\r\n5\r\n{\"key\r\n") +
                                        QByteArray::number(good.size() - 5, 16) + "\r\n" + good.mid(5) +
                                        "\r\n0\r\n\r\n"
                                 << true;
        QTest::newRow("ends at close") << "HTTP/1.0 200 OK\r\n\r\n" + good << true;
        QTest::newRow("31-character key")
            << RawHttpPeer::response(200, reply(validKey().chopped(1))) << false;
        QTest::newRow("33-character key") << RawHttpPeer::response(200, reply(validKey() + "x")) << false;
        // This key and the next keep the 32 characters, so a check of the length alone would let
        // them through. Here XXX stands in the place of T3c; below, T1a starts at offset 4 instead
        // of 5 while the other two stay put.
        QTest::newRow("two tokens") << RawHttpPeer::response(200, reply("abcdeT1afghijT2bklmnoXXXpqrstuvw"))
                                    << false;
        QTest::newRow("token moved") << RawHttpPeer::response(200, reply("abcdT1aefghijT2bklmnoT3cpqrstuvw"))
                                     << false;
        QTest::newRow("no key") << RawHttpPeer::response(200, R"({"error":0})") << false;
        QTest::newRow("JSON array") << RawHttpPeer::response(200, "[" + good + "]") << false;
        QTest::newRow("not JSON") << RawHttpPeer::response(200, "<html>Bad Gateway</html>", "text/html")
                                  << false;
        QTest::newRow("empty body") << RawHttpPeer::response(200, {}) << false;
        // The 42 bytes sent are a complete keyed object, yet 4000 were announced, so the reply has
        // to fail as cut short rather than be judged by what parses.
        QTest::newRow("closed mid-body")
            << "HTTP/1.1 200 OK\r\nContent-Length: 4000\r\nConnection: close\r\n\r\n" + good << false;
        QTest::newRow("chunked, cut short") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n"
                                                          "Connection: close\r\n\r\n400\r\n") +
                                                   good.left(20)
                                            << false;
        QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << false;
        QTest::newRow("nothing at all") << QByteArray() << false;
        QTest::newRow("announces too much")
            << "HTTP/1.1 200 OK\r\nContent-Length: 99000000000\r\nConnection: close\r\n\r\n" + good << false;
    }

    void replyBodies() {
        QFETCH(QByteArray, raw);
        QFETCH(bool, accepted);
        _peer->answerWith(raw);
        Outcome outcome;
        URLRequestJSONData::send(_context, {{s("email"), s("x")}}, 1, outcome.completion());
        QVERIFY(outcome.waitForOne());
        if (accepted)
            QCOMPARE(outcome.replies.first().value(s("key")).toString(), QString::fromLatin1(validKey()));
        else
            QCOMPARE(outcome.replies.first(), (QJsonObject{{s("serverError"), true}}));
    }

    void connectionResetIsAFailure() {
        _peer->setMode(RawHttpPeer::Mode::Reset);
        QCOMPARE(exchange({}, 5), (QJsonObject{{s("serverError"), true}}));
        // The HTTP client itself may try a reset connection again before it gives up.
        QVERIFY(_peer->posts.size() >= 1);
    }

    // The body comes to about 2.7 MB, far more than one read from a socket gives, so the row count
    // shows that all parts were gathered before parsing.
    void largeReplyArrivesWhole() {
        QByteArray many = ",\"rows\":[";
        for (int i = 0; i < 200000; ++i)
            many += "{\"id\":" + QByteArray::number(i) + "},";
        many.chop(1);
        many += "]";
        _peer->answerWith(RawHttpPeer::response(200, reply(validKey(), many)));
        QCOMPARE(exchange({}, 5).value(s("rows")).toArray().size(), 200000);
    }

    // Any HTTP answer means the network is there; no answer means it is not.
    void probe_data() {
        QTest::addColumn<QByteArray>("answer"); // empty: the peer never answers
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("available");
        QTest::newRow("204") << QByteArray("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n") << false
                             << true;
        QTest::newRow("error status") << RawHttpPeer::response(503, "busy") << false << true;
        QTest::newRow("redirect") << QByteArray("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.2:1/\r\n"
                                                "Content-Length: 0\r\nConnection: close\r\n\r\n")
                                  << false << true;
        QTest::newRow("silence") << QByteArray() << false << false;
        QTest::newRow("refused") << QByteArray() << true << false;
    }

    void probe() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, refused);
        QFETCH(bool, available);
        _peer->probeAnswer = answer;
        _context.timeouts.serverReply = 300ms;
        if (refused)
            _context.settings.reachabilityUrl = closedPort();
        // No delete follows: the object is expected to remove itself after its report, and the
        // second spy waits for that. Both spies are attached after the constructor, so a report
        // made inside it would be missed and the count would be 0.
        auto* status = new NetworkStatus(_context);
        QSignalSpy reports(status, &NetworkStatus::NetworkStatusSignal);
        QSignalSpy gone(status, &QObject::destroyed);
        QVERIFY(gone.wait(5000));
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first().first().toBool(), available);
        // One probe without a repeat; in the refused row the address leads to another port, so
        // this peer sees none.
        QCOMPARE(_peer->probes, refused ? 0 : 1);
    }

    // The log tells a missing server (a refusal, silence from a reachable host) from a missing
    // network.
    void nothingIsSentWithoutANetwork_data() {
        QTest::addColumn<QString>("probeTarget"); // refuses, silent (the peer never answers), none
        QTest::addColumn<QString>("logged");
        QTest::newRow("probe target refuses")
            << s("refuses") << s("the server did not answer \\(ConnectionRefusedError\\)");
        QTest::newRow("probe target silent")
            << s("silent") << s("the server did not answer \\(OperationCanceledError\\)");
        QTest::newRow("no probe target") << s("none") << s("no network$");
    }

    void nothingIsSentWithoutANetwork() {
        QFETCH(QString, probeTarget);
        QFETCH(QString, logged);
        if (probeTarget == s("refuses"))
            _context.settings.reachabilityUrl = closedPort();
        else if (probeTarget == s("none"))
            _context.settings.reachabilityUrl = QUrl();
        _context.timeouts.serverReply = 300ms;
        _peer->probeAnswer.clear();
        _peer->answerWith(RawHttpPeer::response(200, reply(validKey())));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(s("^command 1 failed: ") + logged));
        Outcome outcome;
        URLRequestJSONData::send(_context, ServerCommands::record(SignInRequest{{s("888123456"), s("0420")}}),
                                 1, outcome.completion());
        QVERIFY(outcome.replies.isEmpty()); // never before send() has returned
        QVERIFY(outcome.waitForOne());
        QCOMPARE(outcome.replies.first(), (QJsonObject{{s("serverError"), true}}));
        QCOMPARE(_peer->posts.size(), 0);
        QCOMPARE(_peer->probes, probeTarget == s("silent") ? 1 : 0);
    }

    void unusableEndpointIsAFailure_data() {
        QTest::addColumn<QUrl>("endpoint");
        QTest::newRow("closed port") << closedPort();
        QTest::newRow("not HTTP") << QUrl(s("ftp://127.0.0.1/x"));
        QTest::newRow("none") << QUrl();
    }

    void unusableEndpointIsAFailure() {
        QFETCH(QUrl, endpoint);
        _context.settings.serverEndpoint = endpoint;
        QCOMPARE(exchange({}, 5), (QJsonObject{{s("serverError"), true}}));
    }

    // The silent server times out once; its late answer and the timer of an answered
    // request both come to nothing.
    void timeOutWinsOnceAndTheLateReplyIsIgnored() {
        _context.timeouts.serverReply = 300ms;
        _peer->answerWith(RawHttpPeer::response(200, reply(validKey())));
        _peer->setMode(RawHttpPeer::Mode::Silent);
        Outcome silent;
        URLRequestJSONData::send(_context, {}, 5, silent.completion());
        QVERIFY(silent.waitForOne());
        QCOMPARE(silent.replies.first(), (QJsonObject{{s("serverError"), true}}));

        // The request was aborted; whatever the server writes now reaches nobody.
        QSignalSpy closed(_peer, &RawHttpPeer::heldConnectionClosed);
        _peer->answerHeld();
        // The close may be signalled while answerHeld() is still running. wait() sees only later
        // signals, so the count is looked at first to avoid a false failure after five seconds.
        QVERIFY(closed.count() > 0 || closed.wait(5000));

        // An answered request whose timer then runs out: a second, silent request started
        // after it times out later, so by then the first timer has fired too.
        _peer->setMode(RawHttpPeer::Mode::Answer);
        Outcome answered;
        URLRequestJSONData::send(_context, {}, 5, answered.completion());
        QVERIFY(answered.waitForOne());
        _peer->setMode(RawHttpPeer::Mode::Silent);
        Outcome later;
        // If the answered request began at 0 ms and this one at 20 ms, this one times out at 320
        // ms, past the first timer's 300 ms.
        URLRequestJSONData::send(_context, {}, 5, later.completion());
        QVERIFY(later.waitForOne());
        QCOMPARE(silent.replies.size(), 1);
        QCOMPARE(answered.replies.size(), 1);
        QCOMPARE(answered.replies.first().value(s("key")).toString(), QString::fromLatin1(validKey()));
    }

    void wireForm() {
        _peer->answerWith(RawHttpPeer::response(200, reply(validKey())));
        const QString email = s("ива+н&о=в @поща.bg");
        const QVariantMap record = ServerCommands::record(
            ChangeAccountRequest{{s("888123456"), s("0420")}, {s("877000111"), s("1111")}, 1700000000LL});
        QVariantMap withMore = record;
        withMore.insert(s("email"), email);
        withMore.insert(s("first_name"), QVariant());
        withMore.insert(s("gender"), 1);
        exchange(withMore, 6);
        QCOMPARE(_peer->posts.size(), 1);
        const RawHttpPeer::Request& request = _peer->posts.first();
        QCOMPARE(request.method, QByteArray("POST"));
        QVERIFY2(request.head.toLower().contains("\r\ncontent-type: application/x-www-form-urlencoded"),
                 request.head.constData());
        QVERIFY(!request.body.contains('+') && !request.body.contains(' '));

        const QMap<QString, QString> form = fields(request.body);
        const QRegularExpression digest(QRegularExpression::anchoredPattern(s("[0-9a-f]{40}")));
        for (const char* name : {"phone_number", "pin", "old_phone_number", "old_pin"})
            QVERIFY2(digest.match(form.value(s(name))).hasMatch(), name);
        QCOMPARE(form.value(s("phone_number")), credentialDigest(s("888123456"), s("Test+Salt")));
        QCOMPARE(form.value(s("old_pin")), credentialDigest(s("1111"), s("Test+Salt")));
        QCOMPARE(form.value(s("email")), email);
        QCOMPARE(form.value(s("first_name")), QString());
        QVERIFY(form.contains(s("first_name")));
        QCOMPARE(form.value(s("gender")), s("1"));
        QCOMPARE(form.value(s("mass_discounts_last_update")), s("1700000000"));
        QCOMPARE(form.value(s("command")), s("6"));
        QVERIFY(RequestKey::unlockKey(form.value(s("key")), _context.settings.keyTokens));
        QCOMPARE(form.size(), 10);
    }

    void catalogueCarriesOnlyCommandAndKey() {
        _peer->answerWith(RawHttpPeer::response(200, reply(validKey())));
        exchange(ServerCommands::catalogueRecord(), ServerCommands::Catalogue);
        exchange(ServerCommands::catalogueRecord(), ServerCommands::Catalogue);
        QCOMPARE(_peer->posts.size(), 2);
        const QMap<QString, QString> first = fields(_peer->posts.at(0).body);
        const QMap<QString, QString> second = fields(_peer->posts.at(1).body);
        // A QMap keeps its keys sorted, so this compares the full set of names whatever order they
        // were sent in.
        QCOMPARE(first.keys(), (QStringList{s("command"), s("key")}));
        QCOMPARE(first.value(s("command")), s("5"));

        // Both keys hold the tokens; the rest differs unless the random number repeated.
        const QString a = first.value(s("key"));
        const QString b = second.value(s("key"));
        QVERIFY(RequestKey::unlockKey(a, _context.settings.keyTokens));
        QVERIFY(RequestKey::unlockKey(b, _context.settings.keyTokens));
        QVERIFY(a != b);
    }

    // Several requests in flight at once each get their own outcome.
    void requestsRunSideBySide() {
        _peer->answerWith(RawHttpPeer::response(200, reply(validKey())));
        QList<Outcome*> outcomes;
        // send() returns before its outcome, so all eight requests are started before the first
        // wait lets the event loop run.
        for (int i = 0; i < 8; ++i) {
            outcomes.append(new Outcome);
            URLRequestJSONData::send(_context, {{s("n"), i}}, 5, outcomes.last()->completion());
        }
        for (Outcome* outcome : outcomes)
            QVERIFY(outcome->waitForOne());
        QCOMPARE(_peer->posts.size(), 8);
        qDeleteAll(outcomes);
    }
};

QTEST_GUILESS_MAIN(TestURLRequestJSONData)
#include "tst_urlrequestjsondata.moc"
