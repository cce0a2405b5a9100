// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProtocolKeys.h"
#include "ReferenceServer.h"

#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <sys/socket.h>

using Fields = QList<std::pair<QString, QString>>;

// The server seen from outside, as the client sees it: forms posted to the server endpoint,
// pictures fetched from the image endpoint.
class TestReferenceServer : public QObject {
    Q_OBJECT

    struct Reply {
        // Stays 0 when no HTTP status line arrived, since the missing attribute converts to 0; a
        // closed or cancelled connection therefore never looks like a 200.
        int status = 0;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QByteArray body;
        // A body that isn't JSON, or whose top level is an array, comes back as an empty object.
        // Looking up a field in it then gives an undefined value instead of failing, so tests that
        // care about the exact form parse body themselves.
        QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    };

    // One manager serves the whole run, because the test object is created once. It keeps
    // connections open between requests, which the HEAD check in reachabilityAndLanguages() relies
    // on.
    QNetworkAccessManager _network;
    // Owned here, created by init() and destroyed by cleanup(), so it is null while the _data
    // functions run.
    std::unique_ptr<ReferenceServer> _server;

    // Valid between init() and cleanup() only. Qt Test calls a _data function before init(), so
    // those functions must not use this or the helpers built on it, such as digest() and key().
    ReferenceServer& server() { return *_server; }

    // Turns an asynchronous reply into a plain value by running the event loop until it finishes.
    // It takes charge of the reply and schedules its deletion, so callers must not touch the
    // pointer afterwards.
    Reply finish(QNetworkReply* reply) {
        // The spy sees only signals emitted after it is made. A reply that has already finished
        // would never trigger it, hence the isFinished() test before the wait, which gives up
        // after 30 seconds.
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!reply->isFinished())
            finished.wait(30000);
        // An aborted reply may already be closed, and reading a closed device makes Qt print a
        // warning, so the body is then left empty. The values must stay in the order in which
        // Reply declares its fields.
        Reply result{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->error(),
                     reply->isOpen() ? reply->readAll() : QByteArray()};
        // Deletion is left to the event loop because the reply may still have events pending for
        // it.
        reply->deleteLater();
        return result;
    }

    // Sends the bytes as they are, so tests can post bodies that form() would never produce. With
    // timeoutMs at 0 no transfer timeout is set, and the 30 second wait in finish() is the limit.
    Reply postBody(const QUrl& url, const QByteArray& body, int timeoutMs = 0) {
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded"));
        // When this timeout expires, Qt aborts the request and the reply reports
        // OperationCanceledError, which is how faults() recognises a server that stays silent.
        if (timeoutMs > 0)
            request.setTransferTimeout(timeoutMs);
        return finish(_network.post(request, body));
    }

    Reply get(const QUrl& url) { return finish(_network.get(QNetworkRequest(url))); }

    static QByteArray form(const Fields& fields) {
        QByteArrayList pairs;
        for (const auto& [name, value] : fields)
            pairs.append(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value));
        return pairs.join('&');
    }

    // The salt is read from the running server at each call, so digest() needs server() to exist.
    QString digest(const QString& value) {
        return credentialDigest(value, server().settings().credentialSalt);
    }
    // Builds a new key from the salt and tokens of the fixture's server. Tests that start a second
    // server send it this key as well, which works as long as both use the same tokens.
    QString key() {
        return RequestKey::generateKey(server().settings().keySalt, server().settings().keyTokens);
    }

    // A request as the client makes it: credentials as digests, a fresh key.
    Fields request(int command, const ReferenceServer::Member& member, Fields more = {}) {
        // The caller's extra fields come first and nothing removes duplicates. A test that writes
        // its own phone_number and pin must therefore pass an empty member, or the credentials
        // would be sent twice.
        more.append({QStringLiteral("command"), QString::number(command)});
        more.append({QStringLiteral("key"), key()});
        // A userId of 0 stands for nobody: the request then carries no credentials, as for the
        // public catalogue of command 5.
        if (member.userId != 0) {
            more.append({QStringLiteral("phone_number"), digest(member.phoneNumber)});
            more.append({QStringLiteral("pin"), digest(member.pin)});
        }
        return more;
    }

    // Goes to the fixture's server; requests to another server use postBody() with that server's
    // endpoint.
    Reply post(const Fields& fields, int timeoutMs = 0) {
        return postBody(server().settings().serverEndpoint, form(fields), timeoutMs);
    }

    // The reply of a command, checked to carry a valid key.
    QJsonObject command(int number, const ReferenceServer::Member& member = {}, const Fields& more = {}) {
        // A missing status or key only prints a warning with the first 200 bytes of the body. The
        // object is returned all the same, possibly empty, so the comparisons in the calling test
        // decide whether it fails.
        const Reply reply = post(request(number, member, more));
        const QJsonObject json = reply.json();
        if (reply.status != 200 || !RequestKey::unlockKey(json.value(QStringLiteral("key")).toString(),
                                                          server().settings().keyTokens))
            qWarning("reply without a valid key: %d %s", reply.status, reply.body.left(200).constData());
        return json;
    }

    // Splits a comma-separated list: "3,7" gives two entries. Without SkipEmptyParts an empty or
    // missing list would give one empty entry rather than none, and the size comparisons would be
    // off by one.
    static QStringList ids(const QJsonObject& reply, const QString& name) {
        return reply.value(name).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    }

    // Looks at the first row of a section, and gives an empty list if the section is missing or
    // has no rows. The result is sorted, so the expected lists in the tests must be written in
    // alphabetical order.
    static QStringList keysOf(const QJsonValue& section) {
        QStringList keys = section.toArray().first().toObject().keys();
        keys.sort();
        return keys;
    }

    // Takes the sizes as text rather than numbers so that image_data() can send values no integer
    // could express, such as "1e2" or nothing at all.
    QUrl imageUrl(const QString& id, const QString& width, const QString& height, const QString& skey) {
        QUrl url = server().settings().imageEndpoint;
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("id"), id);
        query.addQueryItem(QStringLiteral("width"), width);
        query.addQueryItem(QStringLiteral("height"), height);
        query.addQueryItem(QStringLiteral("skey"), skey);
        url.setQuery(query);
        return url;
    }

private slots:
    // Runs before every test function and again before every data row, so each row works with a
    // server object of its own. If the server doesn't start, the check fails here and Qt Test
    // skips the body of the test.
    void init() {
        _server = std::make_unique<ReferenceServer>();
        QVERIFY2(server().isRunning(), qPrintable(server().errorString()));
    }

    // Qt Test calls this even after a failed check. Resetting here ends the server before the next
    // init() starts another.
    void cleanup() { _server.reset(); }

    void refusesRequestsWithoutAValidKey_data() {
        QTest::addColumn<QString>("key");
        // A null string means that the field is left out altogether, not sent empty.
        QTest::newRow("no key") << QString();
        // The tokens sit at offsets 5, 13 and 21, as in the other rows' pattern, but the text ends
        // at 31 characters; the two rows below have 32.
        QTest::newRow("31 characters") << QStringLiteral("xxxxxQ1wxxxxxe2Rxxxxxt3Yxxxxxxx");
        // Right length and right offsets, but the token at offset 13 differs in its last letter,
        // so finding some of the tokens must not be enough.
        QTest::newRow("second token missing") << QStringLiteral("xxxxxQ1wxxxxxe2Xxxxxxt3Yxxxxxxxx");
        // All three tokens are present in order, one place too far right, at offsets 6, 14 and 22.
        // This shows that the position counts, not mere presence.
        QTest::newRow("tokens shifted") << QStringLiteral("xxxxxxQ1wxxxxxe2Rxxxxxt3Yxxxxxxx");
    }

    // Uses post() with hand-made fields, because request() would add a valid key of its own.
    void refusesRequestsWithoutAValidKey() {
        QFETCH(QString, key);
        Fields fields{{QStringLiteral("command"), QStringLiteral("5")}};
        // Tests for null rather than empty, since only the null row stands for a missing field.
        if (!key.isNull())
            fields.append({QStringLiteral("key"), key});
        const Reply reply = post(fields);
        // A refusal is an ordinary HTTP 200. It is told by error 1 in the body, and that body
        // still has to carry a key the client can unlock.
        QCOMPARE(reply.status, 200);
        const QJsonObject json = reply.json();
        QCOMPARE(json.value(QStringLiteral("error")).toInt(), 1);
        QVERIFY(RequestKey::unlockKey(json.value(QStringLiteral("key")).toString(),
                                      server().settings().keyTokens));
        QVERIFY(!json.contains(QStringLiteral("products")));
    }

    // Command 5 is sent without credentials, so its reply must hold neither member sections nor
    // member fields inside the shared sections. Comparing the complete key lists makes the test
    // fail as soon as a new field slips into a row.
    void publicCatalogueHoldsNoMemberData() {
        const QJsonObject reply = command(5);
        QVERIFY(!reply.contains(QStringLiteral("error"))); // any error, 0 included, is a refusal there
        for (const char* absent : {"user_details", "history", "all_sales_ids", "personal_discounts",
                                   "all_personal_discount_ids", "device_number"})
            QVERIFY2(!reply.contains(QLatin1String(absent)), absent);
        QCOMPARE(
            keysOf(reply.value(QStringLiteral("discount_types"))),
            (QStringList{QStringLiteral("discount_type"), QStringLiteral("id"), QStringLiteral("title")}));
        QCOMPARE(keysOf(reply.value(QStringLiteral("products"))),
                 (QStringList{QStringLiteral("author"), QStringLiteral("description"),
                              QStringLiteral("merchant_id"), QStringLiteral("merchant_item_id"),
                              QStringLiteral("price"), QStringLiteral("title")}));
        QCOMPARE(keysOf(reply.value(QStringLiteral("mass_discounts"))),
                 (QStringList{QStringLiteral("created_at"), QStringLiteral("discount_id"),
                              QStringLiteral("discount_type_id"), QStringLiteral("discount_value"),
                              QStringLiteral("end_date"), QStringLiteral("infinite"),
                              QStringLiteral("merchant_item_id"), QStringLiteral("new_price")}));
        // In a full reply each id in the list has its row in the section, so the two counts must
        // agree.
        QCOMPARE(ids(reply, QStringLiteral("all_products_ids")).size(),
                 reply.value(QStringLiteral("products")).toArray().size());
        QCOMPARE(ids(reply, QStringLiteral("all_stores_ids")).size(),
                 reply.value(QStringLiteral("stores")).toArray().size());
    }

    // Checks that the sample data has enough rows and enough variety for the other tests and for
    // trying out a client. The numbers are lower bounds, so the sample may grow freely.
    void sampleClubIsRich() {
        const QJsonObject reply = command(5);
        QVERIFY(reply.value(QStringLiteral("merchants")).toArray().size() >= 4);
        QVERIFY(reply.value(QStringLiteral("stores")).toArray().size() >= 8);
        const QJsonArray products = reply.value(QStringLiteral("products")).toArray();
        QVERIFY(products.size() >= 300);
        // The ids are gathered first so that each discount below can be checked to point at a
        // product that exists.
        QSet<qint64> items;
        for (const QJsonValue& product : products)
            items.insert(product[QStringLiteral("merchant_item_id")].toInteger());

        const QJsonArray discounts = reply.value(QStringLiteral("mass_discounts")).toArray();
        QVERIFY(discounts.size() >= 80);
        // ISO dates sort as text in the order of time, "2024-09-30" before "2024-10-01", so the
        // expiry check below can compare strings. That holds because the loop first verifies that
        // end_date is a valid ISO date.
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        int expired = 0, infinite = 0, special = 0, percentage = 0, amount = 0;
        for (const QJsonValue& discount : discounts) {
            QVERIFY(items.contains(discount[QStringLiteral("merchant_item_id")].toInteger()));
            QVERIFY(
                QDate::fromString(discount[QStringLiteral("end_date")].toString(), Qt::ISODate).isValid());
            QVERIFY(QDateTime::fromString(discount[QStringLiteral("created_at")].toString(),
                                          QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                        .isValid());
            // A true comparison adds 1. The comparison is strict, so a discount that ends today
            // does not count as expired.
            expired += discount[QStringLiteral("end_date")].toString() < today;
            infinite += discount[QStringLiteral("infinite")].toInt() != 0;
            // Each type falls in two respects: 1 is an amount, 2 a percentage, 3 a special
            // percentage and 4 a special amount. A discount of type 3 therefore raises both
            // special and percentage, and the counters may add up to more than the number of rows.
            const int type = discount[QStringLiteral("discount_type_id")].toInt();
            special += type == 3 || type == 4;
            percentage += type == 2 || type == 3;
            amount += type == 1 || type == 4;
        }
        // One example of each is enough; the sum shows no proportions, only that no kind is
        // absent.
        QVERIFY(expired > 0 && infinite > 0 && special > 0 && percentage > 0 && amount > 0);
    }

    // The hashed column tells whether signIn() sends the digest or the text itself, and known
    // whether the server should accept it.
    void signIn_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("hashed");
        QTest::addColumn<bool>("known");
        // No fixture server exists yet when data rows are made, so a temporary one supplies the
        // credentials. The member is copied before that server goes away, and the rows work
        // because the server started later by init() has the same first member.
        const ReferenceServer::Member first = ReferenceServer().member(0);
        QTest::newRow("right credentials") << first.phoneNumber << first.pin << true << true;
        // Appending a digit makes the PIN longer, so it is sure to differ from the right one
        // whatever that is.
        QTest::newRow("wrong pin") << first.phoneNumber << first.pin + QLatin1Char('9') << true << false;
        QTest::newRow("unknown phone") << QStringLiteral("000000000") << first.pin << true << false;
        // The right phone number and PIN, but not digested: the server must not accept plain
        // credentials.
        QTest::newRow("sent as typed") << first.phoneNumber << first.pin << false << false;
        QTest::newRow("empty") << QString() << QString() << false << false;
    }

    void signIn() {
        QFETCH(QString, phone);
        QFETCH(QString, pin);
        QFETCH(bool, hashed);
        QFETCH(bool, known);
        // The member stays empty and the credentials travel as extra fields, so request() does not
        // add a second pair.
        const QJsonObject reply = command(1, {},
                                          {{QStringLiteral("phone_number"), hashed ? digest(phone) : phone},
                                           {QStringLiteral("pin"), hashed ? digest(pin) : pin}});
        // toInt() also gives 0 when there is no error field, so this line alone can't prove
        // success. The two checks after it do, by requiring the catalogue and the user details
        // exactly when the credentials are known.
        QCOMPARE(reply.value(QStringLiteral("error")).toInt(), known ? 0 : 1);
        QCOMPARE(reply.contains(QStringLiteral("products")), known);
        QCOMPARE(reply.contains(QStringLiteral("user_details")), known);
        if (!known)
            return;
        const QJsonObject user = reply.value(QStringLiteral("user_details")).toObject();
        QCOMPARE(user.value(QStringLiteral("phone_number")).toString(), phone);
        // Going through a variant accepts the PIN as a JSON string or as a JSON number.
        QCOMPARE(user.value(QStringLiteral("pin")).toVariant().toString(), pin);
        QVERIFY(!user.value(QStringLiteral("activated_on")).toString().isEmpty());
        // The sign-in reply has the complete set of 16 fields. updateSendsOnlyWhatChanged()
        // expects 14, the same set without pin and activated_on, so a new field changes both
        // numbers.
        QCOMPARE(user.keys().size(), 16);
        QVERIFY(!reply.value(QStringLiteral("history")).toArray().isEmpty());
        QVERIFY(!reply.value(QStringLiteral("personal_discounts")).toArray().isEmpty());
        QCOMPARE(keysOf(reply.value(QStringLiteral("history"))),
                 (QStringList{QStringLiteral("created_at"), QStringLiteral("merchant_item_id"),
                              QStringLiteral("new_price"), QStringLiteral("old_price"),
                              QStringLiteral("products_count"), QStringLiteral("sale_id")}));
    }

    void membersSeeOnlyTheirOwnData() {
        const QJsonObject first = command(1, server().member(0));
        const QJsonObject second = command(1, server().member(1));
        const QStringList firstSales = ids(first, QStringLiteral("all_sales_ids"));
        const QStringList firstPersonal = ids(first, QStringLiteral("all_personal_discount_ids"));
        // Without this check the loops below would pass with nothing to compare.
        QVERIFY(!firstSales.isEmpty() && !firstPersonal.isEmpty());
        for (const QString& id : ids(second, QStringLiteral("all_sales_ids")))
            QVERIFY(!firstSales.contains(id));
        for (const QString& id : ids(second, QStringLiteral("all_personal_discount_ids")))
            QVERIFY(!firstPersonal.contains(id));
        // The section and the id list must agree in number, so no discount of another member is
        // hidden in the rows either.
        QCOMPARE(first.value(QStringLiteral("personal_discounts")).toArray().size(), firstPersonal.size());
    }

    // Both credentials must be the very digests of one member.
    void refusesCredentialsOfNoSingleMember_data() {
        // Both numbers are indexes for member(); the rows with 0 and 0 use matching credentials
        // and spoil only their spelling.
        QTest::addColumn<int>("phoneOf");
        QTest::addColumn<int>("pinOf");
        QTest::addColumn<QString>("written"); // how the digests travel
        QTest::newRow("phone of one, PIN of the other") << 0 << 1 << QStringLiteral("exact");
        QTest::newRow("PIN of one, phone of the other") << 1 << 0 << QStringLiteral("exact");
        QTest::newRow("digests in capitals") << 0 << 0 << QStringLiteral("upper");
        QTest::newRow("digests with a space") << 0 << 0 << QStringLiteral("space");
        QTest::newRow("digests cut short") << 0 << 0 << QStringLiteral("short");
    }

    void refusesCredentialsOfNoSingleMember() {
        QFETCH(int, phoneOf);
        QFETCH(int, pinOf);
        QFETCH(QString, written);
        // Rewrites a digest in the way the row names; "exact" falls through to the last return.
        // The parameter hides the member function digest() inside the lambda.
        const auto write = [&written](const QString& digest) -> QString {
            if (written == QLatin1String("upper"))
                return digest.toUpper();
            if (written == QLatin1String("space"))
                return digest + QLatin1Char(' ');
            // Cuts only a digest of more than 39 characters, and keeps its beginning, so a server
            // that compared prefixes would be caught.
            if (written == QLatin1String("short"))
                return digest.left(39);
            return digest;
        };
        const Fields credentials{
            {QStringLiteral("phone_number"), write(digest(server().member(phoneOf).phoneNumber))},
            {QStringLiteral("pin"), write(digest(server().member(pinOf).pin))}};
        // Runs through the commands that take one pair of credentials, since each of them has to
        // refuse a bad pair by itself.
        for (const int number : {1, 2, 3, 4}) {
            const QJsonObject reply = command(number, {}, credentials);
            QCOMPARE(reply.value(QStringLiteral("error")).toInt(), 1);
            // updateStatus and device_number are the answers of commands 2 and 3, so their absence
            // shows that the refused command did not report any work as done.
            for (const char* absent : {"user_details", "history", "personal_discounts", "updateStatus",
                                       "device_number", "products"})
                QVERIFY2(!reply.contains(QLatin1String(absent)), absent);
        }
    }

    // Follows a client through its updates: a full sign-in, an update with nothing new, some
    // edits, an update with the same stamps, and one without stamps. The order matters, because
    // each step is compared with what the earlier ones received.
    void updateSendsOnlyWhatChanged() {
        const ReferenceServer::Member member = server().member(0);
        const QJsonObject full = command(1, member);
        // Taken after the full reply and counted in whole seconds. The edits below may fall in the
        // same second as this stamp, and they are still expected in the next update.
        const qint64 stamp = QDateTime::currentSecsSinceEpoch();
        const Fields stamps{{QStringLiteral("mass_discounts_last_update"), QString::number(stamp)},
                            {QStringLiteral("personal_discounts_last_update"), QString::number(stamp)},
                            {QStringLiteral("merchants_last_update"), QString::number(stamp)},
                            {QStringLiteral("stores_last_update"), QString::number(stamp)},
                            {QStringLiteral("history_last_update"), QString::number(stamp)}};

        // Nothing has changed since the stamp, so the request succeeds with no rows in it.
        const QJsonObject quiet = command(4, member, stamps);
        QCOMPARE(quiet.value(QStringLiteral("error")).toInt(), 0);
        // Stores and merchants must be missing altogether here, not merely empty. An empty
        // merchants section has a meaning of its own further down: it goes with a deletion.
        QVERIFY(!quiet.contains(QStringLiteral("stores")));
        QVERIFY(!quiet.contains(QStringLiteral("merchants")));
        // toArray() turns a missing section into an empty array, so for these sections both forms
        // pass.
        for (const char* section :
             {"products", "mass_discounts", "personal_discounts", "history", "discount_types"})
            QVERIFY2(quiet.value(QLatin1String(section)).toArray().isEmpty(), section);
        // The id lists come complete even when no row is sent, as the client needs them to notice
        // deletions. They are compared as text, so their order must not change either.
        for (const char* list : {"all_products_ids", "all_stores_ids", "all_merchants_ids",
                                 "all_mass_discount_ids", "all_personal_discount_ids", "all_sales_ids"})
            QCOMPARE(quiet.value(QLatin1String(list)), full.value(QLatin1String(list)));
        const QJsonObject user = quiet.value(QStringLiteral("user_details")).toObject();
        QVERIFY(!user.contains(QStringLiteral("pin")) && !user.contains(QStringLiteral("activated_on")));
        // The 16 fields of a sign-in less the two that are checked to be absent.
        QCOMPARE(user.keys().size(), 14);

        // Filled in by upsert() with the ids given to the new rows; the discount needs the first
        // one to refer to its product.
        qint64 productId = 0;
        qint64 discountId = 0;
        QVERIFY(server().upsert(QStringLiteral("products"),
                                {{QStringLiteral("title"), QStringLiteral("Нова книга")},
                                 {QStringLiteral("author"), QStringLiteral("Автор")},
                                 {QStringLiteral("description"), QStringLiteral("Описание.")},
                                 {QStringLiteral("price"), 20.5},
                                 {QStringLiteral("merchant_id"), 1}},
                                &productId));
        // The figures fit together: a price of 20.5 less an amount of 2 gives 18.5, and type 1 is
        // a discount by amount.
        QVERIFY(server().upsert(QStringLiteral("mass_discounts"),
                                {{QStringLiteral("merchant_item_id"), productId},
                                 {QStringLiteral("new_price"), 18.5},
                                 {QStringLiteral("discount_type_id"), 1},
                                 {QStringLiteral("discount_value"), 2},
                                 {QStringLiteral("infinite"), 0}},
                                &discountId));
        const QJsonObject store = full.value(QStringLiteral("stores")).toArray().first().toObject();
        // With the id of an existing store this changes that row instead of adding one, and the
        // fields left out need not be repeated.
        QVERIFY(server().upsert(QStringLiteral("stores"),
                                {{QStringLiteral("store_id"), store[QStringLiteral("store_id")]},
                                 {QStringLiteral("store_name"), QStringLiteral("Преименуван")}}));
        // Takes the id from the full reply, so it is certain that the client has seen this
        // merchant before it is removed.
        const qint64 goneMerchant = full.value(QStringLiteral("merchants"))
                                        .toArray()
                                        .last()[QStringLiteral("merchant_id")]
                                        .toInteger();
        QVERIFY(server().remove(QStringLiteral("merchants"), goneMerchant));

        // The same stamps as in the quiet update, so any difference between the two replies comes
        // from the edits made in between.
        const QJsonObject changed = command(4, member, stamps);
        const QJsonArray products = changed.value(QStringLiteral("products")).toArray();
        // Exactly one row: the new product must come, and no unchanged one with it.
        QCOMPARE(products.size(), 1);
        QCOMPARE(products.first()[QStringLiteral("merchant_item_id")].toInteger(), productId);
        const QJsonArray discounts = changed.value(QStringLiteral("mass_discounts")).toArray();
        QCOMPARE(discounts.size(), 1);
        QCOMPARE(discounts.first()[QStringLiteral("discount_id")].toInteger(), discountId);
        const QJsonArray stores = changed.value(QStringLiteral("stores")).toArray();
        QCOMPARE(stores.size(), 1);
        QCOMPARE(stores.first()[QStringLiteral("store_name")].toString(), QStringLiteral("Преименуван"));
        // The deletion travels in the id list, with the (empty) section that applies it.
        QVERIFY(changed.value(QStringLiteral("merchants")).toArray().isEmpty());
        // The emptiness check above would also pass for a missing section, so its presence is
        // checked separately.
        QVERIFY(changed.contains(QStringLiteral("merchants")));
        QVERIFY(!ids(changed, QStringLiteral("all_merchants_ids")).contains(QString::number(goneMerchant)));
        QVERIFY(ids(changed, QStringLiteral("all_products_ids")).contains(QString::number(productId)));
        // Nothing was edited in these two tables, so changes elsewhere must not bring their rows
        // along.
        QVERIFY(changed.value(QStringLiteral("personal_discounts")).toArray().isEmpty());
        QVERIFY(changed.value(QStringLiteral("history")).toArray().isEmpty());

        // Without stamps the whole table comes again.
        const QJsonObject unstamped = command(4, member);
        QCOMPARE(unstamped.value(QStringLiteral("products")).toArray().size(),
                 ids(unstamped, QStringLiteral("all_products_ids")).size());
    }

    // Deleted rows leave the id lists, the last one of a kind too: an empty list would tell
    // the client to delete nothing.
    void idListsDropDeletedRowsUpToTheLast() {
        // Works on the first member and keeps the second as a control. For each kind of row it
        // deletes one, then the rest, and checks the list after each step with an update.
        const ReferenceServer::Member member = server().member(0);
        const QJsonObject before = command(1, member);
        // The second member's lists as they were before any deletion, to show later that they were
        // not touched.
        const QJsonObject other = command(1, server().member(1));
        // Each pair names the table as remove() expects it and the reply field that lists its ids.
        const std::pair<const char*, const char*> lists[] = {
            {"personal_discounts", "all_personal_discount_ids"}, {"history", "all_sales_ids"}};
        for (const auto& [kind, list] : lists) {
            const QStringList held = ids(before, QLatin1String(list));
            // Two rows at least, so that after the first deletion something is left, and the two
            // steps test different cases.
            QVERIFY(held.size() >= 2);
            QVERIFY(server().remove(QLatin1String(kind), held.first().toLongLong()));
            const QStringList fewer = ids(command(4, member), QLatin1String(list));
            // The remaining ids must keep their order: from "5,8,9" the deletion of 5 leaves
            // "8,9".
            QCOMPARE(fewer, held.mid(1));
            for (const QString& id : held.mid(1))
                QVERIFY(server().remove(QLatin1String(kind), id.toLongLong()));
            // With all rows gone the list still has to hold something, but none of the former ids.
            // The client then finds no row of its own in the list and drops them all.
            const QStringList none = ids(command(4, member), QLatin1String(list));
            QVERIFY2(!none.isEmpty(), list);
            for (const QString& id : held)
                QVERIFY(!none.contains(id));
            // The comparison is made on the raw text, so neither the content nor the order of the
            // other member's list may change.
            QCOMPARE(command(4, server().member(1)).value(QLatin1String(list)),
                     other.value(QLatin1String(list)));
        }
    }

    // Command 6 carries two pairs of credentials: those of the new account in the usual fields,
    // added by request(), and those of the old one in the old_ fields. Both pairs have to be
    // right.
    void changeOfAccount() {
        const ReferenceServer::Member first = server().member(0);
        const ReferenceServer::Member second = server().member(1);
        const Fields old{{QStringLiteral("old_phone_number"), digest(first.phoneNumber)},
                         {QStringLiteral("old_pin"), digest(first.pin)}};
        const QJsonObject reply = command(6, second, old);
        QCOMPARE(reply.value(QStringLiteral("error")).toInt(), 0);
        // The reply must describe the account changed to, not the one left behind.
        QCOMPARE(reply.value(QStringLiteral("user_details"))[QStringLiteral("user_id")].toInteger(),
                 second.userId);
        const QJsonArray device = reply.value(QStringLiteral("device_number")).toArray();
        QCOMPARE(device.size(), 1);
        // In this reply the field inside the array is written device_number, while command 3 in
        // registersTheDevice() writes deviceNumber. The two spellings are part of the protocol and
        // must not be unified.
        QVERIFY(device.first()[QStringLiteral("device_number")].toInteger() > 0);
        QCOMPARE(reply.value(QStringLiteral("all_personal_discount_ids")),
                 command(1, second).value(QStringLiteral("all_personal_discount_ids")));

        // The new account's credentials and the old phone number are still right here; the old PIN
        // alone is enough for a refusal.
        const Fields wrongOld{{QStringLiteral("old_phone_number"), digest(first.phoneNumber)},
                              {QStringLiteral("old_pin"), digest(QStringLiteral("0"))}};
        const QJsonObject refused = command(6, second, wrongOld);
        QCOMPARE(refused.value(QStringLiteral("error")).toInt(), 1);
        QVERIFY(!refused.contains(QStringLiteral("user_details")));
    }

    // Sends the same registration twice and then none at all, and tells the outcomes apart by
    // updateStatus and the number.
    void registersTheDevice() {
        const ReferenceServer::Member member = server().member(0);
        const Fields push{{QStringLiteral("registration_id"), QStringLiteral("reg-123")},
                          {QStringLiteral("OS"), QStringLiteral("Android")}};
        const QJsonObject reply = command(3, member, push);
        // Here success means that the error field is absent, unlike sign-in, where a value of 0 is
        // accepted.
        QVERIFY(!reply.contains(QStringLiteral("error")));
        const QJsonObject first = reply.value(QStringLiteral("device_number")).toArray().first().toObject();
        QCOMPARE(first.value(QStringLiteral("updateStatus")).toInt(), 1);
        const qint64 number = first.value(QStringLiteral("deviceNumber")).toInteger();
        QVERIFY(number > 0);
        // The same registration keeps its number.
        QCOMPARE(command(3, member, push)
                     .value(QStringLiteral("device_number"))[0][QStringLiteral("deviceNumber")]
                     .toInteger(),
                 number);
        // Without a registration the credentials are still valid, so the outcome is told by
        // updateStatus 0 inside the same array.
        QCOMPARE(command(3, member)
                     .value(QStringLiteral("device_number"))[0][QStringLiteral("updateStatus")]
                     .toInt(),
                 0);
    }

    // Stores details and a product, restarts the server, and reads everything back through a
    // sign-in, so what is compared can't come from the memory of the first run.
    void detailsAreStoredAndSurviveARestart() {
        const ReferenceServer::Member member = server().member(0);
        // The values are chosen for their edge cases: a '+' that must survive form encoding,
        // letters outside ASCII, an empty name, and a gender of "0", which is a value and not a
        // blank.
        const Fields details{{QStringLiteral("dob"), QStringLiteral("1990-02-28")},
                             {QStringLiteral("email"), QStringLiteral("a+b@example.bg")},
                             {QStringLiteral("first_name"), QStringLiteral("Иванка")},
                             {QStringLiteral("last_name"), QString()},
                             {QStringLiteral("gender"), QStringLiteral("0")}};
        QCOMPARE(command(2, member, details).value(QStringLiteral("updateStatus")).toInt(), 1);
        // February has no 30th, so the date is turned down with updateStatus 0. The check after
        // the restart shows that the earlier date, 1990-02-28, was kept.
        QCOMPARE(command(2, member, {{QStringLiteral("dob"), QStringLiteral("1990-02-30")}})
                     .value(QStringLiteral("updateStatus"))
                     .toInt(),
                 0);
        // Names an id of its own choice instead of letting the server assign one, so the product
        // can be looked for by that id after the restart.
        QVERIFY(server().upsert(QStringLiteral("products"),
                                {{QStringLiteral("merchant_item_id"), 99999},
                                 {QStringLiteral("title"), QStringLiteral("Остава")}}));

        // The settings are asked for afresh by each later request, so the helpers work with
        // whatever values the server has after the restart.
        QVERIFY2(server().restart(), qPrintable(server().errorString()));
        const QJsonObject reply = command(1, member);
        const QJsonObject user = reply.value(QStringLiteral("user_details")).toObject();
        QCOMPARE(user.value(QStringLiteral("email")).toString(), QStringLiteral("a+b@example.bg"));
        QCOMPARE(user.value(QStringLiteral("first_name")).toString(), QStringLiteral("Иванка"));
        // The empty string comes back as JSON null. isNull() is false for a missing field, so the
        // field has to be present.
        QVERIFY(user.value(QStringLiteral("last_name")).isNull());
        QCOMPARE(user.value(QStringLiteral("dob")).toString(), QStringLiteral("1990-02-28"));
        QVERIFY(ids(reply, QStringLiteral("all_products_ids")).contains(QStringLiteral("99999")));
    }

    // An empty id stands for the first product, which image() looks up once a server is running.
    // Unknown items, wrong keys and bad sizes all share status 404, so the status doesn't tell
    // which of them was at fault.
    void image_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<bool>("rightKey");
        QTest::addColumn<int>("status");
        QTest::newRow("list size") << QString() << QStringLiteral("120") << QStringLiteral("160") << true
                                   << 200;
        QTest::newRow("one pixel") << QString() << QStringLiteral("1") << QStringLiteral("1") << true << 200;
        // 2048 is still accepted as a side and 2049, in a row below, is not, so these two rows fix
        // the upper limit; the rows with 1 and 0 fix the lower one.
        QTest::newRow("largest") << QString() << QStringLiteral("2048") << QStringLiteral("30") << true
                                 << 200;
        QTest::newRow("unknown item")
            << QStringLiteral("424242") << QStringLiteral("10") << QStringLiteral("10") << true << 404;
        QTest::newRow("wrong key") << QString() << QStringLiteral("10") << QStringLiteral("10") << false
                                   << 404;
        QTest::newRow("zero width") << QString() << QStringLiteral("0") << QStringLiteral("10") << true
                                    << 404;
        QTest::newRow("too high") << QString() << QStringLiteral("10") << QStringLiteral("2049") << true
                                  << 404;
        // Some number parsers read "1e2" as 100; a size has to be written in plain digits.
        QTest::newRow("not a number")
            << QString() << QStringLiteral("1e2") << QStringLiteral("10") << true << 404;
        QTest::newRow("no height") << QString() << QStringLiteral("10") << QString() << true << 404;
    }

    // Requests one picture and, where success is expected, decodes it to compare its size.
    void image() {
        QFETCH(QString, id);
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(bool, rightKey);
        QFETCH(int, status);
        if (id.isEmpty())
            id = QString::number(server()
                                     .records(QStringLiteral("products"))
                                     .first()[QStringLiteral("merchant_item_id")]
                                     .toInteger());
        const QString skey = rightKey ? server().settings().imageKey : QStringLiteral("0").repeated(32);
        const Reply reply = get(imageUrl(id, width, height, skey));
        QCOMPARE(reply.status, status);
        if (status != 200)
            return;
        // The format is named, so a picture of another type fails to decode. It then has size 0 by
        // 0 and the comparison below fails.
        const QImage picture = QImage::fromData(reply.body, "JPG");
        // The picture must have exactly the size asked for, even where that distorts its
        // proportions, as with 2048 by 30.
        QCOMPARE(picture.size(), QSize(width.toInt(), height.toInt()));
    }

    // First checks the default paths on the fixture's server, then a second server with paths of
    // its own and a directory of language files.
    void reachabilityAndLanguages() {
        QCOMPARE(get(server().settings().reachabilityUrl).status, 200);
        // A HEAD reply has headers but no body. If the server sent one anyway, its bytes would be
        // taken for the start of the next reply on the same connection, which the GET after it
        // would show.
        const Reply head = finish(_network.head(QNetworkRequest(server().settings().reachabilityUrl)));
        QCOMPARE(head.status, 200);
        QVERIFY(head.body.isEmpty());
        QCOMPARE(get(server().settings().reachabilityUrl).status, 200); // the connection is still in step
        // The fixture's server was given no languages directory, so the path exists for nobody.
        QCOMPARE(get(server().url(QStringLiteral("/kivora/languages/lang_bg.xml"))).status, 404);

        // Declared before the second server and so destroyed after it; the files stay in place for
        // as long as that server runs.
        QTemporaryDir languages;
        QFile file(languages.filePath(QStringLiteral("lang_bg.xml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" "
                   "encoding=\"UTF-8\"?><xml><lang><tabNameSales>ИСТОРИЯ</tabNameSales></lang></xml>");
        // Closing flushes the text to disk; until then the server might find an empty file.
        file.close();
        ReferenceServer::Options options;
        // The languages path follows from this one: the last part is replaced, so
        // "/club/v2/endpoint" leads to "/club/v2/languages/".
        options.endpointPath = QStringLiteral("/club/v2/endpoint");
        options.imagePath = QStringLiteral("/pictures");
        options.reachabilityPath = QStringLiteral("/alive");
        options.languagesDir = languages.path();
        ReferenceServer other(options);
        QVERIFY2(other.isRunning(), qPrintable(other.errorString()));
        QCOMPARE(get(other.url(QStringLiteral("/alive"))).status, 200);
        // Giving another path replaces the default one rather than adding to it.
        QCOMPARE(get(other.url(QStringLiteral("/ping"))).status, 404);
        const Reply language = get(other.url(QStringLiteral("/club/v2/languages/lang_bg.xml")));
        QCOMPARE(language.status, 200);
        QVERIFY(QString::fromUtf8(language.body).contains(QStringLiteral("ИСТОРИЯ")));
        // The language file must be served for POST just as for GET, with the same bytes.
        const Reply posted =
            postBody(other.url(QStringLiteral("/club/v2/languages/lang_bg.xml")), QByteArray());
        QCOMPARE(posted.status, 200);
        QCOMPARE(posted.body, language.body);
        // The slash is encoded as %2F so that the ".." reaches the server instead of being
        // resolved as a path step on the way. A name that leads out of the languages directory
        // gets 404.
        QCOMPARE(get(other.url(QStringLiteral("/club/v2/languages/..%2Fsettings.json"))).status, 404);
        // Uses postBody() because post() would go to the fixture's server.
        const Reply catalogue = postBody(
            other.settings().serverEndpoint,
            form({{QStringLiteral("command"), QStringLiteral("5")}, {QStringLiteral("key"), key()}}));
        QVERIFY(catalogue.json().contains(QStringLiteral("products")));
        QCOMPARE(postBody(other.url(QStringLiteral("/kivora/api.php")), QByteArray()).status, 404);
    }

    // A server started without --control takes no orders and keeps no log of requests.
    void noControlEndpointWithoutTheOption() {
        // Runs a second server next to the fixture's, whose own control stays on, so the last
        // check can compare the two.
        ReferenceServer::Options options;
        options.control = false;
        ReferenceServer demo(options);
        QVERIFY2(demo.isRunning(), qPrintable(demo.errorString()));
        // An order that asks for the members, whose records include a PIN; the check on the reply
        // makes sure nothing of them leaks out with the 404.
        const QByteArray body =
            QJsonDocument(QJsonObject{{QStringLiteral("op"), QStringLiteral("get")},
                                      {QStringLiteral("kind"), QStringLiteral("members")}})
                .toJson(QJsonDocument::Compact);
        const Reply reply = postBody(demo.url(QStringLiteral("/__control")), body);
        QCOMPARE(reply.status, 404);
        QVERIFY(!reply.body.contains("pin"));
        // The methods of the class fail quietly without control: records() gives an empty list,
        // upsert() and setFault() give false. Tests must therefore check their results.
        QVERIFY(demo.records(QStringLiteral("members")).isEmpty());
        QVERIFY(
            !demo.upsert(QStringLiteral("products"), {{QStringLiteral("title"), QStringLiteral("Чужда")}}));
        QVERIFY(!demo.setFault(ReferenceServer::Fault::neverReply()));
        const Reply catalogue = postBody(
            demo.settings().serverEndpoint,
            form({{QStringLiteral("command"), QStringLiteral("5")}, {QStringLiteral("key"), key()}}));
        // The same number of products as on the untouched server shows both that the catalogue
        // works without control and that the refused upsert() added nothing.
        QCOMPARE(catalogue.json().value(QStringLiteral("products")).toArray().size(),
                 command(5).value(QStringLiteral("products")).toArray().size());
    }

    void malformedRequestsAreAnswered_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("empty") << QByteArray() << 200;
        // Bytes that are no valid text, a broken escape in "%zz" and a name without a value:
        // decoding must cope with all of them.
        QTest::newRow("binary") << QByteArray::fromHex("00fffe3d2525262626") + "=%zz&key" << 200;
        QTest::newRow("command only") << QByteArray("command=1") << 200;
        // 2 * 1024 * 1024 is 2097152 bytes, more than the server takes, so it answers 413 instead
        // of the usual 200 with an error.
        QTest::newRow("huge") << QByteArray(2 * 1024 * 1024, 'a') << 413;
    }

    // Each bad body is followed by a refused and by a good request, to show that the server goes
    // on working afterwards.
    void malformedRequestsAreAnswered() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        const Reply reply = postBody(server().settings().serverEndpoint, body);
        QCOMPARE(reply.status, status);
        if (status == 200)
            QCOMPARE(reply.json().value(QStringLiteral("error")).toInt(), 1);
        // Wrong types and missing credentials behind a valid key are refused too.
        const QJsonObject refused = command(4, {}, {{QStringLiteral("phone_number"), QStringLiteral("[]")}});
        QCOMPARE(refused.value(QStringLiteral("error")).toInt(), 1);
        QVERIFY(!refused.contains(QStringLiteral("user_details")));
        // The good request comes last on purpose: it fails if any of the earlier ones left the
        // server stopped or confused.
        QVERIFY(command(5).contains(QStringLiteral("products")));
    }

    // A client may shut its sending side once its request is out; it still gets the reply.
    void answersAClientThatShutsItsSendingSide_data() {
        QTest::addColumn<bool>("api");
        QTest::addColumn<bool>("keepAlive");
        QTest::newRow("reachability, keep-alive") << false << true;
        QTest::newRow("reachability, close") << false << false;
        QTest::newRow("catalogue, keep-alive") << true << true;
        QTest::newRow("catalogue, close") << true << false;
    }

    // Uses a bare socket, as QNetworkAccessManager has no way to shut just one direction. The
    // waits don't run this thread's event loop, so the server has to answer without its help.
    void answersAClientThatShutsItsSendingSide() {
        QFETCH(bool, api);
        QFETCH(bool, keepAlive);
        const QByteArray body =
            form({{QStringLiteral("command"), QStringLiteral("5")}, {QStringLiteral("key"), key()}});
        QByteArray head;
        // The request is written by hand, so Content-Length must be the exact number of bytes in
        // body. Were it larger, the server would wait for bytes that can't come any more once the
        // sending side is shut.
        if (api)
            head = "POST " + server().settings().serverEndpoint.path().toUtf8() +
                   " HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                   QByteArray::number(body.size()) + "\r\n";
        else
            head = "GET " + server().settings().reachabilityUrl.path().toUtf8() + " HTTP/1.1\r\n";
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server().port());
        QVERIFY(socket.waitForConnected(5000));
        // HTTP/1.1 keeps a connection open unless told otherwise, so keep-alive needs no header.
        // The empty line at the end closes the headers in both cases.
        head += keepAlive ? "Host: 127.0.0.1\r\n\r\n" : "Host: 127.0.0.1\r\nConnection: close\r\n\r\n";
        socket.write(api ? head + body : head);
        // The bytes must have left Qt's buffer before the shutdown below; what was still waiting
        // there could not be sent any more.
        QVERIFY(socket.waitForBytesWritten(5000));
        // The system call is made on the socket's descriptor because it ends sending alone. Qt's
        // own disconnectFromHost() would close the receiving side too, and no reply could be read.
        QCOMPARE(::shutdown(int(socket.socketDescriptor()), SHUT_WR), 0);
        QByteArray reply;
        // Ends when the server closes the connection or when nothing arrives for 5 seconds; the
        // read after the loop picks up anything left in the buffer.
        while (socket.waitForReadyRead(5000))
            reply += socket.readAll();
        reply += socket.readAll();
        QVERIFY2(reply.startsWith("HTTP/1.1 200"), reply.left(100).constData());
        // The body starts after the empty line; the 4 skips the two line ends found by indexOf().
        const QByteArray content = reply.mid(reply.indexOf("\r\n\r\n") + 4);
        if (api)
            QVERIFY(QJsonDocument::fromJson(content).object().contains(QStringLiteral("products")));
        else
            QCOMPARE(content, QByteArray("pong"));
    }

    // Sets the faults one after another on one server and checks that the next request shows each
    // of them. Every setFault() takes the place of the fault before it, so the order of the pairs
    // matters.
    void faults() {
        const QStringList& tokens = server().settings().keyTokens;
        const auto keyOf = [](const Reply& reply) {
            return reply.json().value(QStringLiteral("key")).toString();
        };
        // The same fields, with the same key, are sent in each request, so differences between the
        // replies come from the faults.
        const Fields catalogue = request(5, {});

        QVERIFY(server().setFault(ReferenceServer::Fault::wrongKey().times(1)));
        // Limited to one use, the fault hits this request, and the same request right after it
        // gets a valid key again.
        QVERIFY(!RequestKey::unlockKey(keyOf(post(catalogue)), tokens));
        QVERIFY(RequestKey::unlockKey(keyOf(post(catalogue)), tokens));

        QVERIFY(server().setFault(ReferenceServer::Fault::notJson()));
        // Parsed from the raw body, because json() would turn text that isn't JSON and a JSON
        // array alike into an empty object.
        QVERIFY(QJsonDocument::fromJson(post(catalogue).body).isNull());
        QVERIFY(server().setFault(ReferenceServer::Fault::jsonArray()));
        QVERIFY(QJsonDocument::fromJson(post(catalogue).body).isArray());
        QVERIFY(server().setFault(ReferenceServer::Fault::error(0)));
        const QJsonObject withError = post(catalogue).json();
        // Compared as a JSON value, as toInt() would also give 0 for a missing field. The
        // catalogue comes along with the error, so a client can be tested against an error of 0.
        QCOMPARE(withError.value(QStringLiteral("error")), QJsonValue(0));
        QVERIFY(withError.contains(QStringLiteral("products")));
        QVERIFY(server().setFault(ReferenceServer::Fault::closeMidBody()));
        // The connection breaks after part of the body, so the status may be fine and the failure
        // shows in the network error.
        QVERIFY(post(catalogue).error != QNetworkReply::NoError);
        QVERIFY(server().setFault(ReferenceServer::Fault::delay(300)));
        QVERIFY(post(catalogue).json().contains(QStringLiteral("products")));
        QVERIFY(server().setFault(ReferenceServer::Fault::neverReply()));
        // The 500 ms limit makes this end soon; without it finish() would wait its full 30
        // seconds.
        QCOMPARE(post(catalogue, 500).error, QNetworkReply::OperationCanceledError);
        // Tied to one route and one use: the first picture is empty with status 200, the second is
        // normal.
        QVERIFY(server().setFault(
            ReferenceServer::Fault::emptyBody().on(ReferenceServer::Route::Image).times(1)));
        const QString item = QString::number(server()
                                                 .records(QStringLiteral("products"))
                                                 .first()[QStringLiteral("merchant_item_id")]
                                                 .toInteger());
        const QUrl picture =
            imageUrl(item, QStringLiteral("8"), QStringLiteral("8"), server().settings().imageKey);
        const Reply empty = get(picture);
        QVERIFY(empty.status == 200 && empty.body.isEmpty());
        QVERIFY(!get(picture).body.isEmpty());
        // Bound to the reachability address, so a client can be shown a service that seems down.
        QVERIFY(server().setFault(ReferenceServer::Fault::status(503).on(ReferenceServer::Route::Ping)));
        QCOMPARE(get(server().settings().reachabilityUrl).status, 503);

        // Clears the 503 that is still in force, and both routes must then answer normally.
        QVERIFY(server().resetFaults());
        QVERIFY(RequestKey::unlockKey(keyOf(post(catalogue)), tokens));
        QCOMPARE(get(server().settings().reachabilityUrl).status, 200);
        // A fault that was given no kind is refused instead of being taken as a fault that does
        // nothing.
        QVERIFY(!server().setFault(ReferenceServer::Fault{}));

        // The log lets a test see what the client really sent. A request for the catalogue must
        // hold the command and the key and nothing about a member; the names come in alphabetical
        // order.
        const QJsonArray received = server().receivedRequests();
        QVERIFY(!received.isEmpty());
        const QJsonObject fields = received.first()[QStringLiteral("fields")].toObject();
        QCOMPARE(fields.keys(), (QStringList{QStringLiteral("command"), QStringLiteral("key")}));
    }
};

// Creates the main function, which runs the private slots and pairs each with its _data function
// by name. The class is declared in a .cpp file, so the generated .moc file has to be included
// after it.
QTEST_MAIN(TestReferenceServer)
#include "tst_referenceserver.moc"
