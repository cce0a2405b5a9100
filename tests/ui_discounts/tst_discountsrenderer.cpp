// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiscountFixture.h"
#include "DiscountScreenContext.h"
#include "DiscountsRenderer.h"
#include "ImagesNames.h"
#include "LocalDBQueries.h"
#include "PictureQueue.h"
#include "ReferenceServer.h"
#include "UiTexts.h"

#include <QDir>
#include <QImageReader>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

namespace {

// Where the picture recorded for a product in a view is kept; empty while none is.
QString recordedPicture(TestDatabase& db, qint64 product, int flag, const QString& view) {
    // A failed query (no list) and a query without rows both count as no picture, so this can be
    // polled while a download is still under way. If there are several records, the last one is
    // taken.
    const RowList rows = db.select(LocalDBQueries::selectFromImages(product, flag, view));
    if (!rows || rows->isEmpty())
        return QString();
    // The table holds only a file name; the folder is added here.
    return QDir(db.storageDir())
        .filePath(QStringLiteral("pictures/") + rows->last().value(QStringLiteral("image")).toString());
}

} // namespace

using namespace DiscountFixture;

namespace {

// Builds a row as the database would give it. A column left out is not in the map at all, while
// QVariant() stands for a column that is there but holds nothing; the tests use both.
QVariantMap fields(std::initializer_list<std::pair<const char*, QVariant>> values) {
    QVariantMap row;
    for (const auto& [name, value] : values)
        row.insert(QLatin1String(name), value);
    return row;
}

} // namespace

// One discount row: its texts, pictures and sizes.
class TestDiscountsRenderer : public QObject {
    Q_OBJECT

    QNetworkAccessManager _network;

    // Keeps only the calls to the image route, in the order received, so other traffic to the
    // server does not disturb the counts.
    QJsonArray imageRequests(const ReferenceServer& server) const {
        QJsonArray result;
        for (const QJsonValue& request : server.receivedRequests()) {
            if (request[QStringLiteral("route")].toString() == QLatin1String("image"))
                result.append(request);
        }
        return result;
    }

private slots:
    void texts_data() {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QStringList>("texts"); // title, author, old price, new price, end date, value
        // Prices get two decimals, so 12.5 becomes 12.50, while the discount value is shown
        // without padding. Type 0 is a percentage.
        QTest::newRow("percent, prices, end date")
            << fields({{"title", QStringLiteral("Под игото")},
                       {"author", QStringLiteral("Иван Вазов")},
                       {"old_price", 12.5},
                       {"new_price", 10},
                       {"discount_value", 20},
                       {"discount_type", 0},
                       {"end_date", QStringLiteral("2024-03-31")},
                       {"infinite", 0}})
            << QStringList{QStringLiteral("Под игото"),          QStringLiteral("Иван Вазов"),
                           QStringLiteral("12.50лв."),           QStringLiteral("10.00лв."),
                           QStringLiteral("Важи до 2024-03-31"), QStringLiteral("-20%")};
        // Type 1 is an amount in leva. 7.499 rounds to 7.50 as a price, but the value 2.5 stays
        // 2.5.
        QTest::newRow("leva, fractional value")
            << fields({{"discount_value", 2.5}, {"discount_type", 1}, {"new_price", 7.499}})
            << QStringList{QString(), QString(),
                           QString(), QStringLiteral("7.50лв."),
                           QString(), QStringLiteral("-2.5лв.")};
        QTest::newRow("value as stored text, a few digits")
            << fields({{"discount_value", QStringLiteral("0.3")}, {"discount_type", QVariant()}})
            << QStringList{QString(), QString(), QString(), QString(), QString(), QStringLiteral("-0.3%")};
        // A whole number stored as a floating value loses its fraction: 15.0 is shown as 15.
        QTest::newRow("type not stored: a percentage")
            << fields({{"discount_value", 15.0}, {"discount_type", QVariant()}})
            << QStringList{QString(), QString(), QString(), QString(), QString(), QStringLiteral("-15%")};
        // Zero means no price, whether it comes as an integer or as a floating value.
        QTest::newRow("zero prices show nothing")
            << fields({{"old_price", 0}, {"new_price", 0.0}, {"discount_value", 5}})
            << QStringList{QString(), QString(), QString(), QString(), QString(), QStringLiteral("-5%")};
        // The infinite flag wins over an end date that is still stored.
        QTest::newRow("infinite: no end date")
            << fields({{"end_date", QStringLiteral("2024-03-31")}, {"infinite", 1}, {"discount_value", 5}})
            << QStringList{QString(), QString(), QString(), QString(), QString(), QStringLiteral("-5%")};
        QTest::newRow("no end date")
            << fields({{"end_date", QVariant()}, {"infinite", 0}, {"discount_value", 5}})
            << QStringList{QString(), QString(), QString(), QString(), QString(), QStringLiteral("-5%")};
        QTest::newRow("absent title and author")
            << fields({{"title", QVariant()}, {"author", QVariant()}, {"discount_value", 1}})
            << QStringList{QString(), QString(), QString(), QString(), QString(), QStringLiteral("-1%")};
    }
    void texts() {
        QFETCH(QVariantMap, row);
        QFETCH(QStringList, texts);
        DiscountsRenderer renderer;
        // No screen is set, so these texts must not depend on one.
        renderer.setDiscount(DiscountRow::fromMap(row));
        // Compared as one list, so a failure names the index of the differing text in the order
        // given above the data.
        QCOMPARE((QStringList{renderer.title(), renderer.author(), renderer.oldPrice(), renderer.newPrice(),
                              renderer.endDate(), renderer.discountValue()}),
                 texts);
        // Index 2 is the old price. It is struck through exactly when there is one to show.
        QCOMPARE(renderer.oldPriceStruck(), !texts.at(2).isEmpty());
    }

    // Today is the context clock's day (2024-03-15): the mark shows from three days before the
    // end date to the end date itself, never for a discount whose end date is not shown.
    void endingSoon_data() {
        QTest::addColumn<QVariant>("endDate");
        QTest::addColumn<QVariant>("infinite");
        QTest::addColumn<bool>("marked");
        QTest::newRow("ends today") << QVariant(QStringLiteral("2024-03-15")) << QVariant(0) << true;
        QTest::newRow("tomorrow") << QVariant(QStringLiteral("2024-03-16")) << QVariant(0) << true;
        // The last marked day and the first unmarked one, 18 and 19 March, fix the limit at three
        // days, inclusive.
        QTest::newRow("in three days") << QVariant(QStringLiteral("2024-03-18")) << QVariant(0) << true;
        QTest::newRow("in four days") << QVariant(QStringLiteral("2024-03-19")) << QVariant(0) << false;
        // A time after the date must not spoil the parsing; 17 March is two days away.
        QTest::newRow("a date-time") << QVariant(QStringLiteral("2024-03-17 23:59:59")) << QVariant(0)
                                     << true;
        // 1 April is 17 days away although its day number is below 15, so the days must be counted
        // between full dates and not between days of the month.
        QTest::newRow("over a month's end") << QVariant(QStringLiteral("2024-04-01")) << QVariant(0) << false;
        QTest::newRow("past") << QVariant(QStringLiteral("2024-03-14")) << QVariant(0) << false;
        QTest::newRow("infinite") << QVariant(QStringLiteral("2024-03-16")) << QVariant(1) << false;
        QTest::newRow("no end date") << QVariant() << QVariant(0) << false;
        QTest::newRow("not a date") << QVariant(QStringLiteral("soon")) << QVariant(0) << false;
    }
    // The mark needs three things: the clock from the database context, the word from the texts
    // and the dates from the row. The first two reach the renderer through the screen.
    void endingSoon() {
        QFETCH(QVariant, endDate);
        QFETCH(QVariant, infinite);
        QFETCH(bool, marked);
        TestDatabase db;
        // TODAY is the same day that the data rows are worked out from; with the real clock they
        // would all be long past.
        db.setNow(TODAY);
        DiscountScreenContext screen(db.context());
        UiTexts texts;
        texts.setCurrentLang({{QStringLiteral("endingSoonTitle"), QStringLiteral("Изтича скоро")}});
        screen.setTexts(&texts);
        DiscountsRenderer renderer;
        renderer.setScreen(&screen);
        // The value 5 is only there to make a plausible row; the mark does not depend on it.
        renderer.setDiscount(DiscountRow::fromMap(
            fields({{"end_date", endDate}, {"infinite", infinite}, {"discount_value", 5}})));
        QCOMPARE(renderer.endingSoon(), marked ? QStringLiteral("Изтича скоро") : QString());

        // A new language reaches the mark of a row on screen.
        QSignalSpy changed(&renderer, &DiscountsRenderer::discountChanged);
        texts.setCurrentLang({{QStringLiteral("endingSoonTitle"), QStringLiteral("Ends soon")}});
        // The change is announced for unmarked rows too, since the renderer reports the language
        // change whether or not this row shows the word.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(renderer.endingSoon(), marked ? QStringLiteral("Ends soon") : QString());
    }

    void sizesAndFixedPictures_data() {
        // Here picture is the size asked of the server and badge the number in the badge's file
        // name. Neither is the size drawn on screen, which is the same for every class.
        QTest::addColumn<int>("density");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("badge");
        QTest::addColumn<int>("rowHeight");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("authorSingleLine");
        // The class picks the pictures and the pixels asked of the server; the row's sizes are dp.
        QTest::newRow("320") << 320 << QSize(130, 184) << 135 << 147 << QStringLiteral("320dpi.png") << true;
        QTest::newRow("240") << 240 << QSize(115, 160) << 115 << 147 << QStringLiteral("240dpi.png") << true;
        QTest::newRow("160") << 160 << QSize(80, 111) << 75 << 147 << QStringLiteral("160dpi.png") << true;
        // A class without pictures of its own, here 480, falls back to those of 160.
        QTest::newRow("other") << 480 << QSize(80, 111) << 75 << 147 << QStringLiteral("160dpi.png") << true;
    }
    void sizesAndFixedPictures() {
        QFETCH(int, density);
        QFETCH(QSize, picture);
        QFETCH(int, badge);
        QFETCH(int, rowHeight);
        QFETCH(QString, suffix);
        QFETCH(bool, authorSingleLine);
        TestDatabase db;
        DiscountScreenContext screen(db.context(), density);
        DiscountsRenderer renderer;
        renderer.setScreen(&screen);
        // The size to download differs from the size to draw: class 320 asks for 130 x 184 pixels
        // and shows them in a box of 80 x 111.
        QCOMPARE(renderer.requestSize(), picture);
        QCOMPARE(QSize(renderer.pictureWidth(), renderer.pictureHeight()), QSize(80, 111));
        QCOMPARE(renderer.badgeSide(), 75);
        QCOMPARE(renderer.rowHeight(), rowHeight);
        QCOMPARE(renderer.authorSingleLine(), authorSingleLine);
        // For class 320 this is discount_bg_135px.png, still drawn 75 wide.
        QCOMPARE(renderer.badgeSource().fileName(), QStringLiteral("discount_bg_%1px.png").arg(badge));
        // The badge is a file that comes with the application, not one from the storage folder
        // where downloads are kept.
        QVERIFY(renderer.badgeSource().toLocalFile().startsWith(db.applicationDir()));

        // Types 3 and 4 show their picture, wrap their title and cannot be pressed.
        renderer.setDiscount(DiscountRow::fromMap(
            fields({{"discount_type_id", 3}, {"product_id", 1}, {"merchant_item_id", 9}})));
        // The product is set and has an item id, so the fixed picture is chosen by the type alone
        // and not for want of a product.
        QCOMPARE(renderer.pictureSource().fileName(), QStringLiteral("product_discount_") + suffix);
        QVERIFY(renderer.fixedPicture());
        QVERIFY(!renderer.pressable());
        renderer.setDiscount(DiscountRow::fromMap(
            fields({{"discount_type_id", 4}, {"product_id", 1}, {"merchant_item_id", 9}})));
        QCOMPARE(renderer.pictureSource().fileName(), QStringLiteral("basket_discount_") + suffix);
        // Any other type: nothing cached, so the default picture while downloading.
        renderer.setDiscount(DiscountRow::fromMap(
            fields({{"discount_type_id", 1}, {"product_id", 1}, {"merchant_item_id", 9}})));
        QCOMPARE(renderer.pictureSource().fileName(), QStringLiteral("default_") + suffix);
        QVERIFY(renderer.pressable());
        QVERIFY(!renderer.fixedPicture());
        // No stored product: the default picture.
        renderer.setDiscount(
            DiscountRow::fromMap(fields({{"discount_type_id", 2}, {"product_id", QVariant()}})));
        // The type is one that normally has a cover, so it is the missing product that leads to
        // the default here.
        QCOMPARE(renderer.pictureSource().fileName(), QStringLiteral("default_") + suffix);
    }

    // Against the reference server's image endpoint, which draws covers in the asked size.
    void pictureDownloadedAtItsBoxSizeThenCached() {
        ReferenceServer server;
        QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
        const QJsonArray products = server.records(QStringLiteral("products"));
        QVERIFY(products.size() >= 2);
        // The item ids come from the server's own records, so that its image endpoint knows the
        // products being asked for.
        const qint64 itemId = products.at(0)[QStringLiteral("merchant_item_id")].toInteger();
        const qint64 otherItemId = products.at(1)[QStringLiteral("merchant_item_id")].toInteger();

        DeploymentSettings settings = TestDatabase::testSettings();
        // Only the image endpoint and its key are taken from the server; the other settings stay
        // those of the tests. They must be in place before the database is built from them.
        settings.imageEndpoint = server.settings().imageEndpoint;
        settings.imageKey = server.settings().imageKey;
        TestDatabase db(settings);
        // Set before the screen is made from this context, so that the renderers have something to
        // download with.
        db.context().network = &_network;
        const qint64 product = addProduct(db, itemId, QStringLiteral("Книга"));
        const qint64 otherProduct = addProduct(db, otherItemId, QStringLiteral("Друга"));
        DiscountScreenContext screen(db.context(), 320);

        const QVariantMap row =
            fields({{"discount_type_id", 2}, {"product_id", product}, {"merchant_item_id", itemId}});
        // Queries the table anew on each call: empty until the download is recorded, the path
        // afterwards.
        const auto file = [&db, product] {
            return recordedPicture(db, product, 0, ImagesNames::VIEW_DISCOUNTS);
        };
        {
            // The renderer lives only in this block. The one created later starts with no picture
            // of its own, so it can get it only from what was stored.
            DiscountsRenderer renderer;
            renderer.setScreen(&screen);
            renderer.setDiscount(DiscountRow::fromMap(row));
            QCOMPARE(renderer.pictureSource().fileName(), QStringLiteral("default_320dpi.png"));
            // Both sides are evaluated again on every try. Until the picture is recorded the right
            // side is an empty URL, which differs from the default picture, so the check cannot
            // pass too early.
            QTRY_COMPARE_WITH_TIMEOUT(renderer.pictureSource(), QUrl::fromLocalFile(file()), 10000);
        }
        QImageReader reader(file());
        // The size is read from the stored file itself, which shows that the picture was kept as
        // it was asked for and not scaled to the box on screen.
        QCOMPARE(reader.size(), QSize(130, 184));
        QJsonArray requests = imageRequests(server);
        // One picture, one request: showing the default in the meantime and then the cover must
        // not ask twice.
        QCOMPARE(requests.size(), 1);
        const QUrlQuery query(requests.at(0)[QStringLiteral("query")].toString());
        QCOMPARE(query.queryItemValue(QStringLiteral("id")), QString::number(itemId));
        QCOMPARE(query.queryItemValue(QStringLiteral("width")), QStringLiteral("130"));
        QCOMPARE(query.queryItemValue(QStringLiteral("height")), QStringLiteral("184"));

        // Shown again: straight from the cache.
        DiscountsRenderer again;
        again.setScreen(&screen);
        again.setDiscount(DiscountRow::fromMap(row));
        // Checked straight after setDiscount() without running the event loop, so no download
        // could have delivered it.
        QCOMPARE(again.pictureSource(), QUrl::fromLocalFile(file()));

        // A view given another row before its download ends shows only the new row's picture.
        QVERIFY(server.clearReceivedRequests());
        // The delay holds back the reply to the first of the two rows below, so it arrives when
        // the view already shows the second. Clearing the records first makes the count at the end
        // start from zero.
        QVERIFY(server.setFault(ReferenceServer::Fault::delay(300).on(ReferenceServer::Route::Image)));
        again.setDiscount(DiscountRow::fromMap(fields(
            {{"discount_type_id", 1}, {"product_id", otherProduct}, {"merchant_item_id", otherItemId}})));
        // A type with a fixed picture for the same product: if the late cover were accepted, it
        // would visibly replace product_discount_320dpi.png.
        again.setDiscount(
            DiscountRow::fromMap(fields({{"discount_type_id", 3}, {"product_id", otherProduct}})));
        const auto otherFile = [&db, otherProduct] {
            return recordedPicture(db, otherProduct, 0, ImagesNames::VIEW_DISCOUNTS);
        };
        // The file is written, recorded and reported in one go, so once its row is there the
        // completion has run.
        QTRY_COMPARE_WITH_TIMEOUT(db.count(QStringLiteral("images")), 2, 10000);
        QVERIFY(QFile::exists(otherFile()));
        QCOMPARE(again.pictureSource().fileName(), QStringLiteral("product_discount_320dpi.png"));
        // Types 3 and 4 never ask the endpoint.
        QCOMPARE(imageRequests(server).size(), 1);
    }

    // A row out of sight (a pooled delegate) stops its download and starts none; back in
    // sight it asks again.
    void rowOutOfSightStopsItsDownload() {
        ReferenceServer server;
        QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
        const QJsonArray products = server.records(QStringLiteral("products"));
        QVERIFY(products.size() >= 2);
        DeploymentSettings settings = TestDatabase::testSettings();
        settings.imageEndpoint = server.settings().imageEndpoint;
        settings.imageKey = server.settings().imageKey;
        TestDatabase db(settings);
        // A manager of its own gives this test a queue of its own, so the exact counts below are
        // not touched by downloads of other tests.
        QNetworkAccessManager network;
        db.context().network = &network;
        const qint64 itemId = products.at(0)[QStringLiteral("merchant_item_id")].toInteger();
        const qint64 otherItemId = products.at(1)[QStringLiteral("merchant_item_id")].toInteger();
        const qint64 product = addProduct(db, itemId, QStringLiteral("Книга"));
        const qint64 otherProduct = addProduct(db, otherItemId, QStringLiteral("Друга"));
        DiscountScreenContext screen(db.context(), 160);
        PictureQueue& queue = PictureQueue::of(network);
        // A request without a reply stays in progress until it is stopped, so the queue can be
        // counted without racing the server.
        QVERIFY(server.setFault(ReferenceServer::Fault::neverReply().on(ReferenceServer::Route::Image)));

        DiscountsRenderer renderer;
        renderer.setScreen(&screen);
        renderer.setDiscount(DiscountRow::fromMap(
            fields({{"discount_type_id", 2}, {"product_id", product}, {"merchant_item_id", itemId}})));
        QCOMPARE(queue.running(), 1);
        // Unlike a change of row, this drops the request itself: the running count falls at once,
        // with no event loop in between.
        renderer.setPictureWanted(false);
        QCOMPARE(queue.running(), 0);
        // A pooled delegate can be given a new row while hidden. Running and waiting are added up
        // so that a request merely put in line would be noticed too.
        renderer.setDiscount(DiscountRow::fromMap(fields(
            {{"discount_type_id", 2}, {"product_id", otherProduct}, {"merchant_item_id", otherItemId}})));
        QCOMPARE(queue.running() + queue.waiting(), 0);

        // The server has to answer again before the picture is wanted, or the new request would
        // hang like the first one.
        QVERIFY(server.resetFaults());
        // The request made now is for the row set while hidden, not for the one whose download was
        // stopped.
        renderer.setPictureWanted(true);
        QCOMPARE(queue.running(), 1);
        const auto otherFile = [&db, otherProduct] {
            return recordedPicture(db, otherProduct, 0, ImagesNames::VIEW_DISCOUNTS);
        };
        QTRY_COMPARE_WITH_TIMEOUT(renderer.pictureSource(), QUrl::fromLocalFile(otherFile()), 10000);
        // Only the second product has a picture; the stopped download left no record behind.
        QCOMPARE(db.count(QStringLiteral("images")), 1);
    }
};

// The renderer hands out texts, sizes and file URLs and draws nothing here, so a core application
// is enough. Its event loop carries the downloads.
QTEST_GUILESS_MAIN(TestDiscountsRenderer)
#include "tst_discountsrenderer.moc"
