// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppContext.h"
#include "ProtocolKeys.h"
#include "RawHttpPeer.h"
#include "RequestChannelApi.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QTest>

#include <functional>

using namespace std::chrono_literals;

// Every command's request as it leaves the channel, byte for byte: the form body (fields,
// their order, digests, escapes) and the request head. The expected bytes were captured
// from the channel before the typed requests replaced the request records (the first
// version of this test sent those records); only the
// request key, random by design, is checked for how it was made and then masked.
class TestWireBytes : public QObject {
    Q_OBJECT

    static QString s(const char* text) { return QString::fromUtf8(text); }

    using Send = std::function<void(const AppContext& context, std::function<void()> done)>;

    QNetworkAccessManager _network;
    RawHttpPeer* _peer = nullptr;
    AppContext _context;

    static const QStringList& tokens() {
        static const QStringList list{s("T1a"), s("T2b"), s("T3c")};
        return list;
    }

    // True when the key is what the key rule makes of one of its random numbers.
    static bool isGeneratedKey(const QString& key) {
        if (!RequestKey::unlockKey(key, tokens()))
            return false;
        for (int n = 0; n <= 100000; ++n) {
            const QByteArray hash =
                QCryptographicHash::hash((QString::number(n) + s("ksalt6")).toUtf8(), QCryptographicHash::Md5)
                    .toHex();
            QStringList pieces = RequestKey::splitKey(QString::fromLatin1(hash));
            for (int i = 0; i < 3; ++i)
                pieces[2 * i + 1] = tokens().at(i);
            if (pieces.join(QString()) == key)
                return true;
        }
        return false;
    }

    // The request head, one line per header, without the lines that depend on the test's port and the
    // machine's locale.
    static QByteArray stableHead(const QByteArray& head) {
        QByteArrayList kept;
        for (const QByteArray& line : head.split('\n')) {
            const QByteArray lower = line.trimmed().toLower();
            if (!lower.startsWith("host:") && !lower.startsWith("accept-language:"))
                kept.append(line.trimmed());
        }
        return kept.join('\n');
    }

    // Each command asked through the real API with fixed inputs: the requests that the
    // fixture's records were made of.
    static QMap<QString, Send> senders() {
        const Credentials member{s("888123456"), s("4321")};
        const Credentials next{s("888765432"), s("9999")};
        const auto ask = [](auto call) -> Send {
            return [call](const AppContext& context, std::function<void()> done) {
                RequestChannelApi api;
                call(api, context, [done](auto) { done(); });
            };
        };
        const auto signIn = [&](const SignInRequest& request) {
            return ask([request](ServerApi& api, const AppContext& context, auto done) {
                api.signIn(context, request, done);
            });
        };
        const auto details = [&](const UserDetailsRequest& request) {
            return ask([request](ServerApi& api, const AppContext& context, auto done) {
                api.saveUserDetails(context, request, done);
            });
        };
        const auto push = [&](const PushRegistrationRequest& request) {
            return ask([request](ServerApi& api, const AppContext& context, auto done) {
                api.registerForPush(context, request, done);
            });
        };
        const auto update = [&](const UpdateRequest& request) {
            return ask([request](ServerApi& api, const AppContext& context, auto done) {
                api.update(context, request, done);
            });
        };
        const auto changeAccount = [&](const ChangeAccountRequest& request) {
            return ask([request](ServerApi& api, const AppContext& context, auto done) {
                api.changeAccount(context, request, done);
            });
        };
        return {
            {s("sign-in"), signIn({member})},
            {s("sign-in, odd text"), signIn({{s("+35988&=12"), s("12 34")}})},
            {s("details"), details({s("1985-04-12"), s("ivana+test@example.org"), s("Ивана"),
                                    s("Петрова-Иванова"), 0, member})},
            {s("details, left empty"),
             details({s("2001-12-31"), QString(), QString(), s("A&B=C"), 1, member})},
            {s("push"), push({s("reg:id/+=&Ж 1"), s("Android"), member})},
            {s("push, no OS"), push({s("reg:id/+=&Ж 1"), QString(), member})},
            {s("update"), update({member,
                                  {{s("mass_discounts"), qint64(1700000000)},
                                   {s("personal_discounts"), qint64(1700000050)},
                                   {s("merchants"), qint64(1690000000)},
                                   {s("stores"), qint64(1690000001)},
                                   {s("history"), qint64(1700000100)}}})},
            {s("update, two stamps"),
             update({member, {{s("mass_discounts"), qint64(1700000000)}, {s("history"), QVariant()}}})},
            {s("catalogue"),
             ask([](ServerApi& api, const AppContext& context, auto done) { api.catalogue(context, done); })},
            {s("change of account"), changeAccount({next, member, qint64(1700000000)})},
            {s("change of account, no stamp"), changeAccount({next, member, QVariant()})},
        };
    }

private slots:
    void init() {
        _peer = new RawHttpPeer;
        _peer->answerWith(RawHttpPeer::response(200, "{\"key\":\"abcdeT1afghijT2bklmnoT3cpqrstuvw\"}"));
        _context = AppContext{};
        _context.network = &_network;
        _context.settings.serverEndpoint = _peer->url(s("/server/endpoint.php"));
        _context.settings.reachabilityUrl = _peer->url(s("/ping"));
        _context.settings.credentialSalt = s("Test+Salt");
        _context.settings.keySalt = s("ksalt6");
        _context.settings.keyTokens = tokens();
        _context.timeouts.serverReply = 5s;
    }

    void cleanup() {
        delete _peer;
        _peer = nullptr;
    }

    void requestIsUnchanged_data() {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QByteArray>("body");
        // Captured from the channel as the commands' records were sent before, the key masked.
        QTest::newRow("sign-in") << s("sign-in")
                                 << QByteArray(
                                        "command=1&phone_number=d04971bb2d4633c1bb34430dd0d80e5578f545c7&pin="
                                        "3b8d58360ae926157654c1fd661f2dd3904bfe31&key=KEY");
        QTest::newRow("sign-in, odd text")
            << s("sign-in, odd text")
            << QByteArray("command=1&phone_number=9e05bfcef6bd95f506e3085729e30aaac5fda1fd&pin="
                          "4cd469072d4e7cdfa726c33b0bb9dd6bfc89eff4&key=KEY");
        QTest::newRow("details")
            << s("details")
            << QByteArray(
                   "command=2&dob=1985-04-12&email=ivana%2Btest%40example.org&first_name=%D0%98%D0%B2%D0%B0%"
                   "D0%BD%D0%B0&gender=0&last_name=%D0%9F%D0%B5%D1%82%D1%80%D0%BE%D0%B2%D0%B0-%D0%98%D0%B2%"
                   "D0%B0%D0%BD%D0%BE%D0%B2%D0%B0&phone_number=d04971bb2d4633c1bb34430dd0d80e5578f545c7&pin="
                   "3b8d58360ae926157654c1fd661f2dd3904bfe31&key=KEY");
        QTest::newRow("details, left empty")
            << s("details, left empty")
            << QByteArray("command=2&dob=2001-12-31&email=&first_name=&gender=1&last_name=A%26B%3DC&phone_"
                          "number=d04971bb2d4633c1bb34430dd0d80e5578f545c7&pin="
                          "3b8d58360ae926157654c1fd661f2dd3904bfe31&key=KEY");
        QTest::newRow("push")
            << s("push")
            << QByteArray("OS=Android&command=3&phone_number=d04971bb2d4633c1bb34430dd0d80e5578f545c7&pin="
                          "3b8d58360ae926157654c1fd661f2dd3904bfe31&registration_id=reg%3Aid%2F%2B%3D%26%D0%"
                          "96%201&key=KEY");
        QTest::newRow("push, no OS") << s("push, no OS")
                                     << QByteArray(
                                            "command=3&phone_number=d04971bb2d4633c1bb34430dd0d80e5578f545c7&"
                                            "pin=3b8d58360ae926157654c1fd661f2dd3904bfe31&registration_id="
                                            "reg%3Aid%2F%2B%3D%26%D0%96%201&key=KEY");
        QTest::newRow("update")
            << s("update")
            << QByteArray("command=4&history_last_update=1700000100&mass_discounts_last_update=1700000000&"
                          "merchants_last_update=1690000000&personal_discounts_last_update=1700000050&phone_"
                          "number=d04971bb2d4633c1bb34430dd0d80e5578f545c7&pin="
                          "3b8d58360ae926157654c1fd661f2dd3904bfe31&stores_last_update=1690000001&key=KEY");
        QTest::newRow("update, two stamps")
            << s("update, two stamps")
            << QByteArray("command=4&history_last_update=&mass_discounts_last_update=1700000000&phone_number="
                          "d04971bb2d4633c1bb34430dd0d80e5578f545c7&pin="
                          "3b8d58360ae926157654c1fd661f2dd3904bfe31&key=KEY");
        QTest::newRow("catalogue") << s("catalogue") << QByteArray("command=5&key=KEY");
        QTest::newRow("change of account")
            << s("change of account")
            << QByteArray("command=6&mass_discounts_last_update=1700000000&old_phone_number="
                          "d04971bb2d4633c1bb34430dd0d80e5578f545c7&old_pin="
                          "3b8d58360ae926157654c1fd661f2dd3904bfe31&phone_number="
                          "fd4ff25a85df13f33c5380615ebe1e6d673f3121&pin="
                          "4eeb903d76a7ea1fb5b445c3d140391603b6629d&key=KEY");
        QTest::newRow("change of account, no stamp")
            << s("change of account, no stamp")
            << QByteArray("command=6&old_phone_number=d04971bb2d4633c1bb34430dd0d80e5578f545c7&old_pin="
                          "3b8d58360ae926157654c1fd661f2dd3904bfe31&phone_number="
                          "fd4ff25a85df13f33c5380615ebe1e6d673f3121&pin="
                          "4eeb903d76a7ea1fb5b445c3d140391603b6629d&key=KEY");
    }

    void requestIsUnchanged() {
        QFETCH(QString, sender);
        QFETCH(QByteArray, body);
        bool done = false;
        senders().value(sender)(_context, [&done] { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, 15000);
        QCOMPARE(_peer->posts.size(), 1);
        const RawHttpPeer::Request& request = _peer->posts.constFirst();

        const qsizetype keyAt = request.body.lastIndexOf("key=");
        QVERIFY(keyAt >= 0);
        const QString key = QString::fromLatin1(request.body.mid(keyAt + 4));
        QVERIFY2(isGeneratedKey(key), qPrintable(key));
        const QByteArray masked = request.body.left(keyAt + 4) + "KEY";
        // The head as it was, but for the length of the body it announces.
        const QByteArray head = "POST /server/endpoint.php HTTP/1.1\n"
                                "Content-Type: application/x-www-form-urlencoded\n"
                                "Content-Length: " +
                                QByteArray::number(request.body.size()) +
                                "\n"
                                "Connection: Keep-Alive\n"
                                "Accept-Encoding: zstd, br, gzip, deflate\n"
                                "User-Agent: Mozilla/5.0";
        QCOMPARE(stableHead(request.head), head);
        QCOMPARE(masked, body);
    }
};

QTEST_GUILESS_MAIN(TestWireBytes)
#include "tst_wirebytes.moc"
