// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerCommands.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

using namespace ServerCommands;

Q_DECLARE_METATYPE(SignInReply::Outcome)

class TestServerCommands : public QObject {
    Q_OBJECT

    static QString s(const char* text) { return QString::fromUtf8(text); }

private slots:
    void records_data() {
        QTest::addColumn<QVariantMap>("record");
        QTest::addColumn<QVariantMap>("expected");

        const QString phone = s("888123456");
        const QString pin = s("0420");
        const Credentials member{phone, pin};
        QTest::newRow("1 sign-in") << record(SignInRequest{member})
                                   << QVariantMap{{s("phone_number"), phone}, {s("pin"), pin}};
        QTest::newRow("2 details") << record(UserDetailsRequest{s("1990-02-28"), s("a+b@x.bg"), s("Иван"),
                                                                s("Петров"), 1, member})
                                   << QVariantMap{{s("dob"), s("1990-02-28")},
                                                  {s("email"), s("a+b@x.bg")},
                                                  {s("first_name"), s("Иван")},
                                                  {s("last_name"), s("Петров")},
                                                  {s("gender"), 1},
                                                  {s("phone_number"), phone},
                                                  {s("pin"), pin}};
        QTest::newRow("2 details, fields left empty")
            << record(UserDetailsRequest{s("1990-02-28"), QString(), s(""), QString(), 0, member})
            << QVariantMap{{s("dob"), s("1990-02-28")},
                           {s("email"), QVariant()},
                           {s("first_name"), QVariant()},
                           {s("last_name"), QVariant()},
                           {s("gender"), 0},
                           {s("phone_number"), phone},
                           {s("pin"), pin}};
        QTest::newRow("3 push, no OS")
            << record(PushRegistrationRequest{s("reg-77"), QString(), member})
            << QVariantMap{{s("registration_id"), s("reg-77")}, {s("phone_number"), phone}, {s("pin"), pin}};
        QTest::newRow("3 push") << record(PushRegistrationRequest{s("reg-77"), s("Android"), member})
                                << QVariantMap{{s("registration_id"), s("reg-77")},
                                               {s("OS"), s("Android")},
                                               {s("phone_number"), phone},
                                               {s("pin"), pin}};
        const QList<TableStamp> stamps{{s("mass_discounts"), 1700000000LL}, {s("history"), 1700000500LL}};
        QTest::newRow("4 update, two stamps") << record(UpdateRequest{member, stamps})
                                              << QVariantMap{{s("phone_number"), phone},
                                                             {s("pin"), pin},
                                                             {s("mass_discounts_last_update"), 1700000000LL},
                                                             {s("history_last_update"), 1700000500LL}};
        QTest::newRow("4 update, no stamps")
            << record(UpdateRequest{member, {}}) << QVariantMap{{s("phone_number"), phone}, {s("pin"), pin}};
        QTest::newRow("5 catalogue") << catalogueRecord() << QVariantMap();
        QTest::newRow("6 change, stamp known")
            << record(ChangeAccountRequest{member, {s("877000111"), s("1111")}, 1700000000LL})
            << QVariantMap{{s("phone_number"), phone},
                           {s("pin"), pin},
                           {s("old_phone_number"), s("877000111")},
                           {s("old_pin"), s("1111")},
                           {s("mass_discounts_last_update"), 1700000000LL}};
        QTest::newRow("6 change, no stamp")
            << record(ChangeAccountRequest{member, {s("877000111"), s("1111")}})
            << QVariantMap{{s("phone_number"), phone},
                           {s("pin"), pin},
                           {s("old_phone_number"), s("877000111")},
                           {s("old_pin"), s("1111")}};
    }

    void records() {
        QFETCH(QVariantMap, record);
        QFETCH(QVariantMap, expected);
        // Maps compare by name and value, so a field too many fails just like a missing one.
        QCOMPARE(record, expected);
    }

    // One reply, judged by every flow: the rules differ on purpose.
    void failureTests_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<SignInReply::Outcome>("signIn"); // commands 1 and 6
        QTest::addColumn<bool>("details");                // 2
        QTest::addColumn<bool>("push");                   // 3
        QTest::addColumn<bool>("update");                 // 4
        QTest::addColumn<bool>("catalogue");              // 5

        const auto ok = SignInReply::Outcome::Accepted;
        const auto noUser = SignInReply::Outcome::NoSuchUser;
        const auto again = SignInReply::Outcome::TryAgain;
        QTest::newRow("plain reply") << QByteArray(R"({"key":"k"})") << ok << false << false << false
                                     << false;
        QTest::newRow("failure record")
            << QByteArray(R"({"serverError":true})") << again << true << true << true << true;
        QTest::newRow("error 1") << QByteArray(R"({"error":1})") << noUser << true << true << true << true;
        QTest::newRow("error \"1\"") << QByteArray(R"({"error":"1"})") << noUser << true << true << true
                                     << true;
        QTest::newRow("error true") << QByteArray(R"({"error":true})") << noUser << true << true << true
                                    << true;
        QTest::newRow("error 2") << QByteArray(R"({"error":2})") << ok << false << true << true << true;
        QTest::newRow("error 0") << QByteArray(R"({"error":0})") << ok << false << false << false << true;
        QTest::newRow("error false") << QByteArray(R"({"error":false})") << ok << false << false << false
                                     << true;
        QTest::newRow("error \"\"") << QByteArray(R"({"error":""})") << ok << false << false << false << true;
        QTest::newRow("error \"0\"") << QByteArray(R"({"error":"0"})") << ok << false << true << true << true;
        QTest::newRow("error null") << QByteArray(R"({"error":null})") << ok << false << false << false
                                    << false;
        QTest::newRow("error text") << QByteArray(R"({"error":"no"})") << ok << false << true << true << true;
        QTest::newRow("serverError false")
            << QByteArray(R"({"serverError":false})") << ok << false << false << false << true;
        QTest::newRow("serverError 1")
            << QByteArray(R"({"serverError":1})") << again << true << true << true << true;
        QTest::newRow("updateStatus 0")
            << QByteArray(R"({"updateStatus":0})") << ok << true << false << false << false;
        QTest::newRow("updateStatus \"0\"")
            << QByteArray(R"({"updateStatus":"0"})") << ok << true << false << false << false;
        QTest::newRow("updateStatus 1")
            << QByteArray(R"({"updateStatus":1})") << ok << false << false << false << false;
        QTest::newRow("updateStatus 2")
            << QByteArray(R"({"updateStatus":2})") << ok << false << false << false << false;
        QTest::newRow("updateStatus null")
            << QByteArray(R"({"updateStatus":null})") << ok << false << false << false << false;
    }

    void failureTests() {
        QFETCH(QByteArray, reply);
        const QJsonObject record = QJsonDocument::fromJson(reply).object();
        QFETCH(SignInReply::Outcome, signIn);
        QFETCH(bool, details);
        QFETCH(bool, push);
        QFETCH(bool, update);
        QFETCH(bool, catalogue);
        QCOMPARE(signInOutcome(record), signIn);
        QCOMPARE(userDetailsFailed(record), details);
        QCOMPARE(pushRegistrationFailed(record), push);
        QCOMPARE(updateFailed(record), update);
        QCOMPARE(catalogueFailed(record), catalogue);
    }

    // A data set's sections come out of the record as they were: missing stays missing,
    // null stays null, and nothing is read of a refused sign-in.
    void signInReplyTakesTheSections() {
        const QJsonObject record =
            QJsonDocument::fromJson(R"({"key":"k","error":0,"device_number":[{"device_number":7}],
            "user_details":{"user_id":1},"products":[{"merchant_item_id":5}],"all_products_ids":"5",
            "stores":null,"extra":1})")
                .object();
        const QDateTime at = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());
        const SignInReply reply = readSignIn(record, at);
        QCOMPARE(reply.outcome, SignInReply::Outcome::Accepted);
        QCOMPARE(reply.serverTime, at);
        QCOMPARE(reply.deviceNumber, record.value(s("device_number")));
        QCOMPARE(reply.data.userDetails, record.value(s("user_details")));
        QCOMPARE(reply.data.products, record.value(s("products")));
        QCOMPARE(reply.data.allProductsIds, QJsonValue(s("5")));
        QVERIFY(reply.data.stores.isNull());
        QVERIFY(reply.data.merchants.isUndefined());

        const SignInReply refused =
            readSignIn(QJsonObject{{s("error"), 1}, {s("products"), QJsonArray{1}}}, at);
        QCOMPARE(refused.outcome, SignInReply::Outcome::NoSuchUser);
        QVERIFY(refused.data.products.isUndefined());
        QVERIFY(!refused.serverTime.isValid());
    }

    void pushReplyReadsTheFirstDevice_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QVariant>("deviceNumber");
        QTest::newRow("a list") << QByteArray(
                                       R"({"device_number":[{"updateStatus":1,"deviceNumber":42},{}]})")
                                << false << true << QVariant(42.0);
        QTest::newRow("one record") << QByteArray(
                                           R"({"device_number":{"updateStatus":"1","deviceNumber":"42"}})")
                                    << false << true << QVariant(s("42"));
        QTest::newRow("not registered")
            << QByteArray(R"({"device_number":[{"updateStatus":0}]})") << false << false << QVariant();
        QTest::newRow("no device") << QByteArray(R"({})") << false << false << QVariant();
        QTest::newRow("refused") << QByteArray(R"({"error":"x","device_number":[{"updateStatus":1}]})")
                                 << true << false << QVariant();
        QTest::newRow("failure record")
            << QByteArray(R"({"serverError":true})") << true << false << QVariant();
    }

    void pushReplyReadsTheFirstDevice() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, failed);
        QFETCH(bool, confirmed);
        QFETCH(QVariant, deviceNumber);
        const PushRegistrationReply read = readPushRegistration(QJsonDocument::fromJson(reply).object());
        QCOMPARE(read.failed, failed);
        QCOMPARE(read.confirmed, confirmed);
        QCOMPARE(read.deviceNumber, deviceNumber);
    }

    // A refused update or catalogue carries nothing to apply.
    void refusedRepliesCarryNoData() {
        const QJsonObject refused{{s("error"), 1}, {s("products"), QJsonArray{1}}};
        QVERIFY(readUpdate(refused, {}).failed);
        QVERIFY(readUpdate(refused, {}).data.products.isUndefined());
        QVERIFY(readCatalogue(refused, {}).failed);
        QVERIFY(readCatalogue(refused, {}).data.products.isUndefined());
        QVERIFY(!readUserDetails(QJsonObject{{s("updateStatus"), 0}}).stored);
        QVERIFY(readUserDetails(QJsonObject{}).stored);
    }

    // error = 1 wins over the failure marker: the member is told there is no such user.
    void signInTestsErrorFirst() {
        QCOMPARE(signInOutcome(QJsonObject{{s("error"), 1}, {s("serverError"), true}}),
                 SignInReply::Outcome::NoSuchUser);
    }
};

QTEST_GUILESS_MAIN(TestServerCommands)
#include "tst_servercommands.moc"
