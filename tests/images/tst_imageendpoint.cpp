// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeleteImages.h"
#include "ImageCacheHelpers.h"
#include "ImagesNames.h"
#include "PictureNames.h"
#include "ReferenceServer.h"
#include "TestDatabase.h"

#include <QDir>
#include <QDirIterator>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QUrlQuery>

// The picture cache against a real image endpoint.
class TestImageEndpoint : public QObject {
    Q_OBJECT

private:
    // Each context keeps only a pointer to it, so it has to outlive the databases, which are local
    // to the test functions.
    QNetworkAccessManager _network;
    // One server runs for all cases. It is started in initTestCase and not on construction, so
    // that a failed start can be reported as a test failure.
    std::unique_ptr<ReferenceServer> _server;
    // Both ids are read from the server at the start. The product ids 57 and 58 in the cases are
    // local numbers that the server is not sent.
    qint64 _itemId = 0;      // a product of the sample data
    qint64 _otherItemId = 0; // another one

    // An empty argument means the server's own image key; another value makes the requests carry a
    // key the server does not know. The settings are complete before the database is built from
    // them.
    std::unique_ptr<TestDatabase> database(const QString& imageKey = QString()) {
        DeploymentSettings settings = TestDatabase::testSettings();
        settings.imageEndpoint = _server->settings().imageEndpoint;
        settings.imageKey = imageKey.isEmpty() ? _server->settings().imageKey : imageKey;
        auto db = std::make_unique<TestDatabase>(settings);
        db->context().network = &_network;
        return db;
    }

    QJsonArray imageRequests() const {
        QJsonArray result;
        for (const QJsonValue& request : _server->receivedRequests()) {
            // The server's log covers its other routes too, so counting all entries would count
            // more than pictures. A missing field reads as an empty string and is passed over.
            if (request[QStringLiteral("route")].toString() == QLatin1String("image"))
                result.append(request);
        }
        return result;
    }

    // Goes to the endpoint without looking in the cache; a case that wants the cache first calls
    // lookUp itself.
    bool download(const AppContext& context, const QVariant& itemId, qint64 productId, int width = 80,
                  int height = 120) {
        return runDownload(context, itemId, productId, 0, ImagesNames::VIEW_DISCOUNTS, width, height,
                           ImagesNames::DISCOUNTS_RENDERER);
    }

    // The picture files in the storage folder, relative to it.
    static QStringList pictureFiles(const QString& storageDir) {
        QStringList result;
        // A missing folder yields no entries and so an empty list. The order of the files is not
        // defined, so callers compare counts, membership or a single name.
        QDirIterator it(QDir(storageDir).filePath(QStringLiteral("pictures")), QDir::Files | QDir::Hidden);
        while (it.hasNext())
            result.append(QDir(storageDir).relativeFilePath(it.next()));
        return result;
    }

private slots:
    // Runs once before the other functions. If a check fails here, Qt Test runs none of them, so
    // they can rely on the server and on two different item ids.
    void initTestCase() {
        _server = std::make_unique<ReferenceServer>();
        QVERIFY2(_server->isRunning(), qPrintable(_server->errorString()));
        const QJsonArray products = _server->records(QStringLiteral("products"));
        QVERIFY(products.size() >= 2);
        _itemId = products.at(0)[QStringLiteral("merchant_item_id")].toInteger();
        _otherItemId = products.at(1)[QStringLiteral("merchant_item_id")].toInteger();
        QVERIFY(_itemId != _otherItemId);
    }

    // Runs before each test function and each data row. The server lives on between them, and
    // without this the request counts would include those of earlier cases.
    void init() { QVERIFY(_server->clearReceivedRequests()); }

    void pictureInTheRequestedSizeOnceThenCached() {
        auto db = database();
        const AppContext& context = db->context();
        // The download runs only when the lookup finds nothing, so two calls must lead to one
        // request.
        const auto show = [&] {
            return lookUp(context, 57, 0, ImagesNames::VIEW_DISCOUNTS) ||
                   download(context, _itemId, 57, 80, 120);
        };
        QVERIFY(show());
        QVERIFY(show());

        const QJsonArray requests = imageRequests();
        QCOMPARE(requests.size(), 1);
        // Parsed and not compared as text, so the order of the parameters does not matter here.
        const QUrlQuery query(requests.at(0)[QStringLiteral("query")].toString());
        QCOMPARE(query.queryItemValue(QStringLiteral("id")), QString::number(_itemId));
        QCOMPARE(query.queryItemValue(QStringLiteral("width")), QStringLiteral("80"));
        QCOMPARE(query.queryItemValue(QStringLiteral("height")), QStringLiteral("120"));

        const std::optional<QUrl> url = lookUp(context, 57, 0, ImagesNames::VIEW_DISCOUNTS);
        QVERIFY(url && url->isLocalFile());
        QCOMPARE(url->toLocalFile(), *PictureNames::filePath(context, 57, 0, ImagesNames::VIEW_DISCOUNTS));
        QImageReader reader(url->toLocalFile());
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        // 80 x 120 is the size that was asked for. QImageReader can take it from the header
        // without decoding the picture.
        QCOMPARE(reader.size(), QSize(80, 120));
    }

    // The suffix is appended to an id that exists, so in the refused rows the number in front is
    // valid and only the added text can be the reason.
    void merchantItemIdAsText_data() {
        QTest::addColumn<QString>("suffixToId");
        QTest::addColumn<bool>("downloaded");
        QTest::newRow("decimal text") << QString() << true;
        QTest::newRow("text with a path") << QStringLiteral("/../x") << false;
        QTest::newRow("text with a query") << QStringLiteral("&skey=x") << false;
    }

    void merchantItemIdAsText() {
        QFETCH(QString, suffixToId);
        QFETCH(bool, downloaded);
        auto db = database();
        // The explicit QString makes sure that the variant holds text, whatever type the +
        // expression has.
        QCOMPARE(download(db->context(), QString(QString::number(_itemId) + suffixToId), 57), downloaded);
        QCOMPARE(imageRequests().size(), downloaded ? 1 : 0);
        QCOMPARE(lookUp(db->context(), 57, 0, ImagesNames::VIEW_DISCOUNTS).has_value(), downloaded);
        QCOMPARE(download(db->context(), QStringLiteral("abc"), 58), false);
        // The count has not moved since the check above: "abc" was refused before a request was
        // sent.
        QCOMPARE(imageRequests().size(), downloaded ? 1 : 0);
    }

    // Each row has a single reason for getting no picture; its other values are good.
    void endpointHasNoPicture_data() {
        QTest::addColumn<bool>("unknownItem");
        QTest::addColumn<bool>("wrongKey");
        QTest::addColumn<int>("width");
        QTest::newRow("unknown item") << true << false << 80;
        QTest::newRow("wrong image key") << false << true << 80;
        QTest::newRow("no width") << false << false << 0;
    }

    void endpointHasNoPicture() {
        QFETCH(bool, unknownItem);
        QFETCH(bool, wrongKey);
        QFETCH(int, width);
        auto db = database(wrongKey ? QStringLiteral("ffffffffffffffffffffffffffffffff") : QString());
        qint64 itemId = _itemId;
        if (unknownItem) {
            // One more than the highest id in the records is an id that no product has: with 3, 9
            // and 5 it would be 10.
            for (const QJsonValue& product : _server->records(QStringLiteral("products")))
                itemId = std::max(itemId, product[QStringLiteral("merchant_item_id")].toInteger());
            ++itemId;
        }
        QVERIFY(!download(db->context(), itemId, 57, width, 120));
        // The request did go out, a width of 0 included, so in these rows it is the server's
        // answer that yields no picture.
        QCOMPARE(imageRequests().size(), 1);
        QCOMPARE(db->count(QStringLiteral("images")), qint64(0));
        QCOMPARE(pictureFiles(db->storageDir()), QStringList());
        QCOMPARE(lookUp(db->context(), 57, 0, ImagesNames::VIEW_DISCOUNTS), std::nullopt);
    }

    void emptyBodyIsNoPicture() {
        auto db = database();
        // Limited to one image request, so the second download below gets a normal reply.
        QVERIFY(_server->setFault(
            ReferenceServer::Fault::emptyBody().on(ReferenceServer::Route::Image).times(1)));
        QVERIFY(!download(db->context(), _itemId, 57));
        QCOMPARE(db->count(QStringLiteral("images")), qint64(0));
        QVERIFY(download(db->context(), _itemId, 57)); // the next display tries again
    }

    void brokenTransferIsNoPicture() {
        auto db = database();
        // The connection ends in the middle of the body, so some bytes have already arrived; they
        // must not be left behind as a file.
        QVERIFY(_server->setFault(
            ReferenceServer::Fault::closeMidBody().on(ReferenceServer::Route::Image).times(1)));
        QVERIFY(!download(db->context(), _itemId, 57));
        QCOMPARE(db->count(QStringLiteral("images")), qint64(0));
        QCOMPARE(pictureFiles(db->storageDir()), QStringList());
    }

    void removedWhenItsProductLeaves() {
        auto db = database();
        QVERIFY(download(db->context(), _itemId, 57));
        QVERIFY(download(db->context(), _otherItemId, 58));

        QList<bool> outcomes;
        // The set holds the products to keep, so 57 goes and 58 stays.
        DeleteImages(db->context(), {58},
                     {ImagesNames::VIEW_DISCOUNTS, ImagesNames::VIEW_SALES, ImagesNames::VIEW_DETAIL},
                     [&outcomes](bool ok) { outcomes.append(ok); });
        QCOMPARE(outcomes, QList<bool>{true});
        QCOMPARE(lookUp(db->context(), 57, 0, ImagesNames::VIEW_DISCOUNTS), std::nullopt);
        QCOMPARE(pictureFiles(db->storageDir()).size(), 1);
        QVERIFY(lookUp(db->context(), 58, 0, ImagesNames::VIEW_DISCOUNTS));
    }

    void namesTellNothingOfWhatTheyShow() {
        auto db = database();
        QVERIFY(download(db->context(), _itemId, 57));
        QVERIFY(runDownload(db->context(), _itemId, 57, 0, ImagesNames::VIEW_SALES, 80, 120,
                            ImagesNames::SALES_RENDERER));
        QVERIFY(runDownload(db->context(), _otherItemId, 58, 1, ImagesNames::VIEW_DETAIL, 300, 400,
                            ImagesNames::DETAIL_IMG));
        const QStringList files = pictureFiles(db->storageDir());
        QCOMPARE(files.size(), 3);
        // Anchored at both ends: a name is 64 hex digits and .jpg, directly in the pictures
        // folder. A product id, view name or further folder in the path would not match.
        static const QRegularExpression keyedName(QStringLiteral("^pictures/[0-9a-f]{64}\\.jpg$"));
        for (const QString& file : files)
            QVERIFY2(keyedName.match(file).hasMatch(), qPrintable(file));
        // Another installation names the same picture otherwise.
        auto other = database();
        // Product, flag and view are the same as in the first database, so only the installation
        // can make the names differ.
        QVERIFY(download(other->context(), _itemId, 57));
        const QStringList otherFiles = pictureFiles(other->storageDir());
        QCOMPARE(otherFiles.size(), 1);
        QVERIFY(!files.contains(otherFiles.first()));
    }

    void olderLayoutIsDroppedOnce() {
        auto db = database();
        // A copy of an older version: pictures in product folders, named in its rows.
        QCOMPARE(db->count(QStringLiteral("images")), qint64(0));
        // Without this table the copy counts as one of the older layout the next time the cache
        // uses it. The working copy has to exist first, which the count above takes care of.
        QVERIFY(db->exec(QStringLiteral("DROP TABLE IF EXISTS picture_key")));
        QVERIFY(db->exec(QStringLiteral("INSERT INTO images (product_id, image, flag, view) "
                                        "VALUES (57, '57_discounts_cache.jpg', 0, 'discounts')")));
        const QDir storage(db->storageDir());
        QVERIFY(storage.mkpath(QStringLiteral("57")));
        QVERIFY(storage.mkpath(QStringLiteral("58")));
        // Folder 57 holds the file named in the row, folder 58 only a file that no row knows. This
        // is what tells a picture folder from someone else's. Each file is closed at the end of
        // its turn.
        for (const QString& old :
             {QStringLiteral("57/57_discounts_cache.jpg"), QStringLiteral("58/notes.txt")}) {
            QFile file(storage.filePath(old));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("jpeg");
        }

        // Both the row and its file exist, but the old place no longer counts, so the picture has
        // to be downloaded again.
        QCOMPARE(lookUp(db->context(), 57, 0, ImagesNames::VIEW_DISCOUNTS), std::nullopt);
        QVERIFY(download(db->context(), _itemId, 57));
        QVERIFY(!storage.exists(QStringLiteral("57")));
        QVERIFY(storage.exists(QStringLiteral("58/notes.txt"))); // not a picture folder: left alone
        // The old row is gone and the new download has added its own, so one is left and not two.
        QCOMPARE(db->count(QStringLiteral("images")), qint64(1));
        const std::optional<QUrl> url = lookUp(db->context(), 57, 0, ImagesNames::VIEW_DISCOUNTS);
        QVERIFY(url && url->toLocalFile().startsWith(storage.filePath(QStringLiteral("pictures/"))));

        // Once: a picture stored later stays where it is.
        QVERIFY(download(db->context(), _otherItemId, 58));
        // A second clearing would have removed the picture of product 57 and left one file and one
        // row.
        QCOMPARE(pictureFiles(db->storageDir()).size(), 2);
        QCOMPARE(db->count(QStringLiteral("images")), qint64(2));
    }
};

// A QCoreApplication is enough: the downloads need its event loop, and reading pictures needs no
// display.
QTEST_GUILESS_MAIN(TestImageEndpoint)
#include "tst_imageendpoint.moc"
