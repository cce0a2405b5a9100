// SPDX-License-Identifier: GPL-3.0-or-later
#include "DetailedDiscount.h"
#include "DeviceSizes.h"
#include "DiscountFixture.h"
#include "DiscountScreenContext.h"
#include "GetLocalDBDiscounts.h"
#include "ImagesNames.h"
#include "KivoraAppState.h"
#include "LocalDBQueries.h"
#include "PictureQueue.h"
#include "ReferenceServer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

namespace {

// Where the picture recorded for a product in a view is kept; empty while none is.
QString recordedPicture(TestDatabase& db, qint64 product, int flag, const QString& view) {
    // A failed query and a query without rows both give the empty string, so a caller can't tell
    // them apart.
    const RowList rows = db.select(LocalDBQueries::selectFromImages(product, flag, view));
    if (!rows || rows->isEmpty())
        return QString();
    // The image column holds a bare file name, which is joined to the pictures folder under the
    // storage directory. If several rows match, the last one counts.
    return QDir(db.storageDir())
        .filePath(QStringLiteral("pictures/") + rows->last().value(QStringLiteral("image")).toString());
}

} // namespace

using namespace DiscountFixture;

namespace {

// Gathers the seven texts so that one comparison covers the whole overlay. The expected lists in
// the tests rely on this order: title, author, discount value, old price, new price, end date,
// description.
QStringList texts(const DetailedDiscount& d) {
    return {d.title(),    d.author(),  d.discountValue(), d.oldPrice(),
            d.newPrice(), d.endDate(), d.description()};
}

// The id is a QVariant because push messages may carry it as a number or as text, and the tests
// also pass values that are no integer. The default item id 501 is the one init() gives its
// product.
QVariantMap pushRecord(const QString& table, const QVariant& id, const QVariant& itemId = 501) {
    return {{QStringLiteral("discounts_db"), table},
            {QStringLiteral("discount_id"), id},
            {QStringLiteral("merchant_item_id"), itemId}};
}

} // namespace

// The detail overlay: what it shows for a list's row and for a push message's record,
// its picture and its layout.
class TestDetailedDiscount : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> _db;
    // Built from the database's context, so it has to be rebuilt whenever a test replaces _db.
    std::unique_ptr<DiscountScreenContext> _screen;
    // Lives through all the tests, unlike the database. Each test makes its own local
    // DetailedDiscount, so the overlay of an earlier test is gone before the next one emits
    // through this object.
    KivoraAppState _app;
    // Also shared by all the tests; init() sets it back to 480 × 800 so that a turn made in one
    // test does not reach the next.
    DeviceSizes _sizes;
    // The local id answered by addProduct(), not the merchant's item id 501. It is renewed for
    // every test.
    qint64 _product = 0;
    // Used only by the endpoint test, which puts its address into the database's context.
    // cleanup() drops that database while this object still exists.
    QNetworkAccessManager _network;

    // A picture of the given size in the detail's cache for the product.
    void cachePicture(qint64 product, const QSize& size) {
        // Writes both halves of a cached picture, the file and its row in the images table. Call
        // it before the showing that should find the picture. A QVERIFY failing in here leaves
        // only this helper, so the calling test runs on, although it is marked as failed.
        const QString folder = QDir(_db->storageDir()).filePath(QStringLiteral("pictures"));
        QVERIFY(QDir().mkpath(folder));
        const QString name = QStringLiteral("detail%1.jpg").arg(product);
        // A real image is encoded because the detail takes the size for its picture box from the
        // decoded picture.
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(QDir(folder).filePath(name), "JPG"));
        // Flag 1 and the detail view are what recordedPicture() is asked for in the endpoint test
        // too.
        QVERIFY(_db->insert(LocalDBQueries::insertInImages(),
                            {{{QStringLiteral("product_id"), product},
                              {QStringLiteral("image"), name},
                              {QStringLiteral("flag"), 1},
                              {QStringLiteral("view"), ImagesNames::VIEW_DETAIL}}}));
    }

    // The prices, value and end date differ from those init() stores for discount 7: new price 10
    // against 15, 20 percent against 2.5 leva. The expected texts therefore show whether the row
    // itself or the database was read.
    QVariantMap listRow(qint64 discountId) {
        return {{QStringLiteral("discount_id"), discountId},
                {QStringLiteral("product_id"), _product},
                {QStringLiteral("merchant_item_id"), 501},
                {QStringLiteral("title"), QStringLiteral("Под игото")},
                {QStringLiteral("author"), QStringLiteral("Иван Вазов")},
                {QStringLiteral("description"), QStringLiteral("Роман.")},
                {QStringLiteral("old_price"), 12.5},
                {QStringLiteral("new_price"), 10},
                {QStringLiteral("discount_value"), 20},
                {QStringLiteral("discount_type"), 0},
                {QStringLiteral("discount_type_id"), 2},
                {QStringLiteral("end_date"), QStringLiteral("2024-03-31")},
                {QStringLiteral("infinite"), 0}};
    }

private slots:
    // Runs before every test. The product must come before the discounts because they refer to its
    // local id. Discount 7 is a mass one; 8 and 9 are personal, 8 being infinite although it has
    // an end date, and 9 having no product.
    void init() {
        _db = std::make_unique<TestDatabase>();
        _db->setNow(TODAY);
        _screen = std::make_unique<DiscountScreenContext>(_db->context());
        QVERIFY(addDiscountTypes(*_db));
        _product = addProduct(*_db, 501, QStringLiteral("Под игото"), QStringLiteral("Иван Вазов"), 12.5,
                              QStringLiteral("Роман."));
        QVERIFY(_product > 0);
        QVERIFY(addDiscounts(*_db, DiscountTable::Mass,
                             {discount(7, _product, 1, 2.5, QStringLiteral("2024-03-01 10:00:00"))}));
        QVERIFY(addDiscounts(*_db, DiscountTable::Personal,
                             {discount(8, _product, 2, 30, QStringLiteral("2024-03-01 10:00:00"),
                                       QStringLiteral("2024-04-01"), 1),
                              discount(9, QVariant(), 2, 5, QStringLiteral("2024-03-01 10:00:00"))}));
        _sizes.resize(480, 800);
    }
    // Takes things down in the reverse order of init(), as the screen context was made from the
    // database's context.
    void cleanup() {
        _screen.reset();
        _db.reset();
    }

    // The checks follow the emit directly, without waiting, so a list's row has to be shown
    // synchronously. Each showing must announce itself once through READY and ask once for a
    // scroll to the top.
    void fromAListRow() {
        DetailedDiscount detail(_screen.get(), _app, &_sizes);
        QSignalSpy ready(&_app, &KivoraAppState::detailedDiscountSignal_READY);
        QSignalSpy top(&detail, &DetailedDiscount::scrollToTopRequested);
        emit _app.detailedDiscountSignal_SHOW(listRow(7));
        QCOMPARE(ready.size(), 1);
        QCOMPARE(top.size(), 1);
        // Every value comes from the row: 12.5 is written with two decimals as "12.50лв.", and
        // discount_type 0 turns 20 into "-20%".
        QCOMPARE(texts(detail),
                 (QStringList{QStringLiteral("Под игото"), QStringLiteral("Автор: Иван Вазов"),
                              QStringLiteral("-20%"), QStringLiteral("12.50лв."), QStringLiteral("10.00лв."),
                              QStringLiteral("Важи до 2024-03-31"), QStringLiteral("Роман.")}));
        QVERIFY(detail.oldPriceStruck());

        // Infinite, without author: no end date and no "Автор: " alone.
        QVariantMap row = listRow(7);
        // The row keeps its end_date, so the empty end text can only come from the infinite flag.
        // Likewise discount_type 1 turns the same 20 into "-20лв.", and an old price of 0 gives an
        // empty text rather than "0.00лв.".
        row.insert(QStringLiteral("infinite"), 1);
        row.insert(QStringLiteral("author"), QVariant());
        row.insert(QStringLiteral("discount_type"), 1);
        row.insert(QStringLiteral("old_price"), 0);
        emit _app.detailedDiscountSignal_SHOW(row);
        QCOMPARE(ready.size(), 2);
        QCOMPARE(top.size(), 2);
        QCOMPARE(texts(detail),
                 (QStringList{QStringLiteral("Под игото"), QString(), QStringLiteral("-20лв."), QString(),
                              QStringLiteral("10.00лв."), QString(), QStringLiteral("Роман.")}));
    }

    // The lists leave the description out of their rows; a tapped row's detail reads its
    // product's.
    void fromARowAsTheListReadsIt() {
        // The list's own reader is used instead of listRow(), so the test notices if the keys it
        // delivers stop matching those the detail expects. The result is checked right after the
        // call, so the callback must have run by then.
        DiscountList rows;
        GetLocalDBDiscounts(_db->context(), DiscountTable::Mass, [&rows](DiscountList read) { rows = read; });
        // init() stores one mass discount, number 7; the personal ones must not appear here.
        QVERIFY(rows && rows->size() == 1);
        const QVariantMap tapped = rows->front().toMap();
        QVERIFY(!tapped.contains(QStringLiteral("description")));
        DetailedDiscount detail(_screen.get(), _app, &_sizes);
        emit _app.detailedDiscountSignal_SHOW(tapped);
        QCOMPARE(detail.title(), QStringLiteral("Под игото"));
        QCOMPARE(detail.description(), QStringLiteral("Роман."));
    }

    void fromAPushRecord_data() {
        QTest::addColumn<QVariantMap>("record");
        QTest::addColumn<QStringList>("shown");
        // For a record that leads to no discount, the title carries the message and the other six
        // texts are empty.
        const QStringList notFound{
            DetailedDiscount::NOT_FOUND, QString(), QString(), QString(), QString(), QString(), QString()};
        // The record holds only ids, so the texts are put together from the stored data: old price
        // 12.5 from the product, value 2.5 and new price 15 from the discount.
        QTest::newRow("mass discount")
            << pushRecord(QStringLiteral("mass_discounts"), 7)
            << QStringList{QStringLiteral("Под игото"), QStringLiteral("Автор: Иван Вазов"),
                           QStringLiteral("-2.5лв."),   QStringLiteral("12.50лв."),
                           QStringLiteral("15.00лв."),  QStringLiteral("Важи до 2030-01-01"),
                           QStringLiteral("Роман.")};
        // Discount 8 has the end date 2024-04-01, yet no end text is shown because it is infinite.
        // The text "8" must find the same row as the number 8.
        QTest::newRow("personal discount, id as text, infinite")
            << pushRecord(QStringLiteral("personal_discounts"), QStringLiteral("8"))
            << QStringList{QStringLiteral("Под игото"), QStringLiteral("Автор: Иван Вазов"),
                           QStringLiteral("-30%"),      QStringLiteral("12.50лв."),
                           QStringLiteral("15.00лв."),  QString(),
                           QStringLiteral("Роман.")};
        // Id 8 exists only among the personal discounts, so finding it shows which table was
        // searched.
        QTest::newRow("any other table name is the personal one")
            << pushRecord(QStringLiteral("whatever"), 8)
            << QStringList{QStringLiteral("Под игото"), QStringLiteral("Автор: Иван Вазов"),
                           QStringLiteral("-30%"),      QStringLiteral("12.50лв."),
                           QStringLiteral("15.00лв."),  QString(),
                           QStringLiteral("Роман.")};
        // The discount is found but its product is not. What belongs to the product stays empty
        // (title, author, old price, description), while the discount's own value, price and end
        // date are still shown.
        QTest::newRow("product not stored") << pushRecord(QStringLiteral("personal_discounts"), 9)
                                            << QStringList{QString(),
                                                           QString(),
                                                           QStringLiteral("-5%"),
                                                           QString(),
                                                           QStringLiteral("15.00лв."),
                                                           QStringLiteral("Важи до 2030-01-01"),
                                                           QString()};
        // Id 8 is stored, but as a personal discount; the search must not go over to the other
        // table.
        QTest::newRow("not stored") << pushRecord(QStringLiteral("mass_discounts"), 8) << notFound;
        // The whole text has to be an integer. Taking just the leading 7 would show mass discount
        // 7 instead of the message.
        QTest::newRow("id not an integer")
            << pushRecord(QStringLiteral("mass_discounts"), QStringLiteral("7 OR 1=1")) << notFound;
        // Cutting 7.5 down to 7 would find a stored discount, so a fraction has to be refused, not
        // converted.
        QTest::newRow("id fractional") << pushRecord(QStringLiteral("mass_discounts"), 7.5) << notFound;
        QTest::newRow("id missing") << QVariantMap{{QStringLiteral("discounts_db"),
                                                    QStringLiteral("mass_discounts")}}
                                    << notFound;
    }
    // A full list row is shown first, so any text the push record fails to replace or clear would
    // remain visible. The spy is made after that showing and therefore counts only the record's
    // own READY.
    void fromAPushRecord() {
        QFETCH(QVariantMap, record);
        QFETCH(QStringList, shown);
        DetailedDiscount detail(_screen.get(), _app, &_sizes);
        emit _app.detailedDiscountSignal_SHOW(listRow(7)); // something shown before
        QSignalSpy ready(&_app, &KivoraAppState::detailedDiscountSignal_READY);
        emit _app.detailedDiscountSignal_SHOW(record);
        QCOMPARE(ready.size(), 1);
        QCOMPARE(texts(detail), shown);
        // The rows that find the product also check that the record was completed with the local
        // product id, which the push message doesn't contain.
        if (shown.constFirst() == QLatin1String("Под игото"))
            QCOMPARE(detail.record().value(QStringLiteral("product_id")).toLongLong(), _product);
    }

    // Where to buy it: the stores of the product's merchant (merchant 1), by name; another
    // merchant's stores never; nothing for a discount without a stored product.
    void storesOfTheMerchant_data() {
        QTest::addColumn<QVariantMap>("record");
        QTest::addColumn<bool>("withStores");
        QTest::addColumn<QStringList>("stores");
        // The order expected is by name. The rows are inserted with София before Варна, so
        // insertion order would fail the comparison.
        const QStringList both{QStringLiteral("Варна, ул. „Преслав“ 41"),
                               QStringLiteral("София, бул. „Витоша“ 62")};
        QTest::newRow("a list's row") << listRow(7) << true << both;
        QTest::newRow("a push record") << pushRecord(QStringLiteral("mass_discounts"), 7) << true << both;
        // Without its own stores, merchant 1 is left beside a store of merchant 2, which must not
        // be listed for it.
        QTest::newRow("merchant without stores") << listRow(7) << false << QStringList();
        QTest::newRow("product not stored")
            << pushRecord(QStringLiteral("personal_discounts"), 9) << true << QStringList();
        QTest::newRow("discount not stored")
            << pushRecord(QStringLiteral("mass_discounts"), 8) << true << QStringList();
    }
    // The merchant name is expected to be empty whenever the list of stores is, even where
    // merchant 1 itself is stored. The list, its visibility and the name thus change together.
    void storesOfTheMerchant() {
        QFETCH(QVariantMap, record);
        QFETCH(bool, withStores);
        QFETCH(QStringList, stores);
        QVERIFY(_db->insert(LocalDBQueries::insertInMerchants(),
                            {{{QStringLiteral("merchant_id"), 1},
                              {QStringLiteral("merchant_name"), QStringLiteral("Хеликон")}},
                             {{QStringLiteral("merchant_id"), 2},
                              {QStringLiteral("merchant_name"), QStringLiteral("Сиела")}}}));
        // The store of merchant 2 is always present, so each data row also checks that stores are
        // filtered by merchant.
        QList<QVariantMap> rows{
            {{QStringLiteral("store_id"), 3},
             {QStringLiteral("store_name"), QStringLiteral("Пловдив, ул. „Княз Александър I“ 23")},
             {QStringLiteral("merchant_id"), 2}}};
        if (withStores)
            rows << QVariantMap{{QStringLiteral("store_id"), 2},
                                {QStringLiteral("store_name"), QStringLiteral("София, бул. „Витоша“ 62")},
                                {QStringLiteral("merchant_id"), 1}}
                 << QVariantMap{{QStringLiteral("store_id"), 1},
                                {QStringLiteral("store_name"), QStringLiteral("Варна, ул. „Преслав“ 41")},
                                {QStringLiteral("merchant_id"), 1}};
        QVERIFY(_db->insert(LocalDBQueries::insertInStores(), rows));

        DetailedDiscount detail(_screen.get(), _app, &_sizes);
        // Where withStores is true, this showing fills the list, so a following record without a
        // product or discount must empty it again.
        emit _app.detailedDiscountSignal_SHOW(listRow(7)); // another showing before
        emit _app.detailedDiscountSignal_SHOW(record);
        QCOMPARE(detail.stores()->stores(), stores);
        QCOMPARE(detail.stores()->shown(), !stores.isEmpty());
        QCOMPARE(detail.stores()->merchantName(), stores.isEmpty() ? QString() : QStringLiteral("Хеликон"));
    }

    // The overlay is built while the database still exists; then both the working and the shipped
    // file are removed, so that a later opening finds neither.
    void databaseThatCannotBeOpened() {
        DetailedDiscount detail(_screen.get(), _app, &_sizes);
        QVERIFY(QFile::remove(_db->workingFile()));
        QVERIFY(QFile::remove(_db->shippedFile()));
        QSignalSpy ready(&_app, &KivoraAppState::detailedDiscountSignal_READY);
        emit _app.detailedDiscountSignal_SHOW(listRow(7));
        // A list's row brings its own title and stays readable without the database. The push
        // record below has to be looked up, so it ends in the not-found text. READY is emitted for
        // both.
        QCOMPARE(detail.title(), QStringLiteral("Под игото"));
        emit _app.detailedDiscountSignal_SHOW(pushRecord(QStringLiteral("mass_discounts"), 7));
        QCOMPARE(detail.title(), DetailedDiscount::NOT_FOUND);
        QCOMPARE(ready.size(), 2);
    }

    // The picture is cached beforehand, so it is in place as soon as SHOW returns and no waiting
    // is needed.
    void hiddenPutsTheDefaultCoverBack() {
        cachePicture(_product, QSize(200, 310));
        DetailedDiscount detail(_screen.get(), _app, &_sizes);
        const QUrl cover = detail.pictureSource();
        QCOMPARE(cover.fileName(), QStringLiteral("default_detail.png"));
        emit _app.detailedDiscountSignal_SHOW(listRow(7));
        QCOMPARE(detail.pictureSource().fileName(), QStringLiteral("detail%1.jpg").arg(_product));
        QCOMPARE(detail.pictureBox(), QSize(200, 310));
        emit _app.detailedDiscountSignal_HIDDEN();
        // Hiding resets the source but not the box: it keeps 200 × 310 instead of going back to
        // the 215 × 300 it has before any showing.
        QCOMPARE(detail.pictureSource(), cover);
        QCOMPARE(detail.pictureBox(), QSize(200, 310));        // no longer follows
        QCOMPARE(detail.title(), QStringLiteral("Под игото")); // texts stay

        // Only once per showing: a second HIDDEN leaves a new showing's picture alone.
        emit _app.detailedDiscountSignal_SHOW(listRow(7));
        // After a complete show and hide, the next showing must be able to display the picture
        // again, which the comparison with the cover confirms.
        emit _app.detailedDiscountSignal_HIDDEN();
        emit _app.detailedDiscountSignal_SHOW(listRow(7));
        QVERIFY(detail.pictureSource() != cover);
        QSignalSpy changed(&detail, &DetailedDiscount::pictureChanged);
        emit _app.detailedDiscountSignal_HIDDEN();
        // The first HIDDEN ends the showing and changes the picture once; the second finds no
        // showing to end, so the count stays at 1.
        emit _app.detailedDiscountSignal_HIDDEN();
        QCOMPARE(changed.size(), 1);
    }

    // In class 320 a picture sets the box only if it fits into 396 × 640 and reaches 215 in width
    // or 300 in height; otherwise the box stays 215 × 300. So 200 × 320 is accepted for its height
    // and 250 × 280 for its width, while 100 × 120 is not.
    void pictureBox_data() {
        QTest::addColumn<int>("density");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("box");
        // 720 × 1280 portrait: the largest picture is 396 × 640.
        QTest::newRow("320, small") << 320 << QSize(100, 120) << QSize(215, 300);
        QTest::newRow("320, higher than the largest") << 320 << QSize(300, 700) << QSize(215, 300);
        QTest::newRow("320, wider than the largest") << 320 << QSize(400, 500) << QSize(215, 300);
        QTest::newRow("320, narrow but tall enough") << 320 << QSize(200, 320) << QSize(200, 320);
        QTest::newRow("320, low but wide enough") << 320 << QSize(250, 280) << QSize(250, 280);
        QTest::newRow("240 follows the picture") << 240 << QSize(100, 120) << QSize(100, 120);
        // The height is the tighter limit: 400 × 640 / 700 is 365.7, cut to 365, so the box
        // becomes 365 × 640.
        QTest::newRow("160, larger than the largest: fitted into it")
            << 160 << QSize(400, 700) << QSize(365, 640);
    }
    // Density, screen size and cached picture are all set before the detail is made, and the box
    // is checked before and after the showing. pictureSize() must report the picture's real size
    // even where the box differs from it.
    void pictureBox() {
        QFETCH(int, density);
        QFETCH(QSize, picture);
        QFETCH(QSize, box);
        _screen->setDensityClass(density);
        _sizes.resize(720, 1280);
        cachePicture(_product, picture);
        DetailedDiscount detail(_screen.get(), _app, &_sizes);
        QCOMPARE(detail.largestPictureSize(), QSize(396, 640));
        QCOMPARE(detail.pictureBox(), QSize(215, 300));
        emit _app.detailedDiscountSignal_SHOW(listRow(7));
        QCOMPARE(detail.pictureSize(), picture);
        QCOMPARE(detail.pictureBox(), box);
    }

    // A picture fetched upright and shown again turned stays inside the narrower column, and
    // takes its own size back when the screen turns upright again.
    void pictureBoxFollowsTheOrientation() {
        // In portrait the largest picture is 55 percent of the width by half the height: 480 × 800
        // gives 264 × 400, just the size of the cached picture.
        _screen->setDensityClass(160);
        _sizes.resize(480, 800);
        cachePicture(_product, QSize(264, 400));
        DetailedDiscount detail(_screen.get(), _app, &_sizes);
        emit _app.detailedDiscountSignal_SHOW(listRow(7));
        QCOMPARE(detail.pictureBox(), QSize(264, 400));
        _sizes.resize(800, 480);
        // In landscape the limits are 25 percent of the width and 45 percent of the height, so 800
        // × 480 gives 200 × 216.
        QCOMPARE(detail.largestPictureSize(), QSize(200, 216));
        QVERIFY(detail.pictureBox().width() <= 200 && detail.pictureBox().height() <= 216);
        // Fitting 264 × 400 into 200 × 216 is limited by the height: 216 × 264 / 400 is 142.56,
        // which makes the box 142 × 216.
        QCOMPARE(detail.pictureBox(), QSize(264, 400).scaled(QSize(200, 216), Qt::KeepAspectRatio));
        _sizes.resize(480, 800);
        // The full size returns only if the box is worked out from the picture's own size each
        // time, not from the box already shrunk.
        QCOMPARE(detail.pictureBox(), QSize(264, 400));
    }

    // The row and the file both exist, so the cache lookup succeeds and only decoding fails. The
    // detail must then keep the cover and the default box instead of pointing at an unreadable
    // file.
    void undecodablePictureKeepsTheCover() {
        const QString folder = QDir(_db->storageDir()).filePath(QStringLiteral("pictures"));
        QVERIFY(QDir().mkpath(folder));
        const QString name = QStringLiteral("detail%1.jpg").arg(_product);
        QFile file(QDir(folder).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        file.close();
        QVERIFY(_db->insert(LocalDBQueries::insertInImages(),
                            {{{QStringLiteral("product_id"), _product},
                              {QStringLiteral("image"), name},
                              {QStringLiteral("flag"), 1},
                              {QStringLiteral("view"), ImagesNames::VIEW_DETAIL}}}));
        DetailedDiscount detail(_screen.get(), _app, &_sizes);
        const QUrl cover = detail.pictureSource();
        emit _app.detailedDiscountSignal_SHOW(listRow(7));
        QCOMPARE(detail.pictureSource(), cover);
        QCOMPARE(detail.pictureBox(), QSize(215, 300));
    }

    // The odd sizes check rounding to the nearest whole number: 55 percent of 721 is 396.55,
    // giving 397, and half of 1281 is 640.5, giving 641. In landscape, 45 percent of 722 is 324.9,
    // giving 325.
    void layout_data() {
        QTest::addColumn<int>("density");
        QTest::addColumn<QSize>("device");
        QTest::addColumn<QSize>("largest");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<bool>("portrait");
        // Sizes in dp: the price's size is the same in every class.
        QTest::newRow("320 portrait") << 320 << QSize(721, 1281) << QSize(397, 641) << 27 << true;
        QTest::newRow("320 landscape") << 320 << QSize(1282, 722) << QSize(321, 325) << 20 << false;
        QTest::newRow("240 portrait") << 240 << QSize(480, 800) << QSize(264, 400) << 27 << true;
        QTest::newRow("240 landscape") << 240 << QSize(800, 480) << QSize(200, 216) << 20 << false;
        QTest::newRow("160 portrait") << 160 << QSize(320, 480) << QSize(176, 240) << 27 << true;
        // Portrait needs a height greater than the width, so 500 × 500 takes the landscape shares:
        // 125 × 225.
        QTest::newRow("other, square is landscape")
            << 120 << QSize(500, 500) << QSize(125, 225) << 20 << false;
    }
    void layout() {
        QFETCH(int, density);
        QFETCH(QSize, device);
        QFETCH(QSize, largest);
        QFETCH(int, fontSize);
        QFETCH(bool, portrait);
        _screen->setDensityClass(density);
        // Without a DeviceSizes the detail gets its size from resize() alone, and until then its
        // largest picture is 215 × 300.
        DetailedDiscount detail(_screen.get(), _app, nullptr);
        QCOMPARE(detail.largestPictureSize(), QSize(215, 300));
        detail.resize(device.width(), device.height());
        QCOMPARE(detail.largestPictureSize(), largest);
        QCOMPARE(detail.priceFontSize(), fontSize);
        QCOMPARE(detail.portrait(), portrait);
        QCOMPARE(detail.pictureColumnPercent(), portrait ? 55 : 25);
        // The badge is always drawn with a side of 75; the density class only selects which image
        // file is used for it.
        QCOMPARE(detail.badgeSide(), 75);
        QCOMPARE(detail.badgeSource().fileName(),
                 QStringLiteral("discount_bg_%1px.png").arg(perDensityBadge(density)));
    }

    // Against the reference server's image endpoint.
    void picturesFromTheEndpoint() {
        ReferenceServer server;
        QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
        const QJsonArray products = server.records(QStringLiteral("products"));
        QVERIFY(!products.isEmpty());
        const qint64 itemId = products.at(0)[QStringLiteral("merchant_item_id")].toInteger();
        DeploymentSettings settings = TestDatabase::testSettings();
        settings.imageEndpoint = server.settings().imageEndpoint;
        settings.imageKey = server.settings().imageKey;
        // Replaces the database from init() with one that knows the server's endpoint. It starts
        // without init()'s rows, so the product and discount are added again, and the network must
        // be set before the screen context is built from this context.
        _db = std::make_unique<TestDatabase>(settings);
        _db->context().network = &_network;
        _screen = std::make_unique<DiscountScreenContext>(_db->context(), 240);
        const qint64 product = addProduct(*_db, itemId, QStringLiteral("Книга"));
        QVERIFY(addDiscounts(*_db, DiscountTable::Mass,
                             {discount(7, product, 2, 10, QStringLiteral("2024-03-01 10:00:00"))}));
        const QVariantMap record = pushRecord(QStringLiteral("mass_discounts"), 7, QString::number(itemId));
        // Looks the path up anew at each call, since the recorded row appears only once a download
        // has been stored.
        const auto file = [this, product] {
            return recordedPicture(*_db, product, 1, ImagesNames::VIEW_DETAIL);
        };
        // Lists the sizes asked of the image route in the order received, leaving out requests to
        // other routes.
        const auto imageSizes = [&server] {
            QList<QSize> sizes;
            for (const QJsonValue& request : server.receivedRequests()) {
                if (request[QStringLiteral("route")].toString() != QLatin1String("image"))
                    continue;
                const QUrlQuery query(request[QStringLiteral("query")].toString());
                sizes << QSize(query.queryItemValue(QStringLiteral("width")).toInt(),
                               query.queryItemValue(QStringLiteral("height")).toInt());
            }
            return sizes;
        };

        // Begun in landscape, turned to portrait: fetched once more in the portrait size, once.
        _sizes.resize(800, 480);
        DetailedDiscount detail(_screen.get(), _app, &_sizes);
        emit _app.detailedDiscountSignal_SHOW(record);
        // QTRY_COMPARE evaluates both sides again on each try. Until the picture is recorded,
        // file() is empty and gives an empty URL, which the cover doesn't equal.
        QTRY_COMPARE_WITH_TIMEOUT(detail.pictureSource(), QUrl::fromLocalFile(file()), 10000);
        QCOMPARE(detail.pictureSize(), QSize(200, 216));
        QCOMPARE(detail.pictureBox(), QSize(200, 216));
        _sizes.resize(480, 800);
        QTRY_COMPARE_WITH_TIMEOUT(detail.pictureSize(), QSize(264, 400), 10000);
        QCOMPARE(detail.pictureBox(), QSize(264, 400));
        // Both sizes have now been fetched, so another turn each way must add no request to the
        // two listed below.
        _sizes.resize(800, 480);
        _sizes.resize(480, 800);
        QCOMPARE(imageSizes(), (QList<QSize>{QSize(200, 216), QSize(264, 400)}));
        emit _app.detailedDiscountSignal_HIDDEN();

        // Shown again: from the cache; begun in portrait, turning fetches nothing.
        emit _app.detailedDiscountSignal_SHOW(record);
        QCOMPARE(detail.pictureSource(), QUrl::fromLocalFile(file()));
        _sizes.resize(800, 480);
        _sizes.resize(480, 800);
        emit _app.detailedDiscountSignal_HIDDEN();
        QCOMPARE(imageSizes().size(), 2);

        // A download still under way when its showing ends is dropped: nothing replaces the
        // cover, nothing is stored, and the connection is free at once.
        QVERIFY(QFile::remove(file()));
        QVERIFY(server.setFault(ReferenceServer::Fault::delay(300).on(ReferenceServer::Route::Image)));
        emit _app.detailedDiscountSignal_SHOW(record);
        const QUrl cover = detail.pictureSource();
        QCOMPARE(PictureQueue::of(_network).running(), 1);
        emit _app.detailedDiscountSignal_HIDDEN();
        // Checked before the event loop runs again, so the download must leave the queue within
        // the HIDDEN signal itself.
        QCOMPARE(PictureQueue::of(_network).running() + PictureQueue::of(_network).waiting(), 0);
        QTest::qWait(0);
        QCOMPARE(_db->count(QStringLiteral("images")),
                 1); // the one row of the detail's picture, stored at each size
        QCOMPARE(detail.pictureSource(), cover);
    }

private:
    // Gives the number in the badge's file name: 155 for class 320, 115 for 240 and 75 for every
    // other one.
    static int perDensityBadge(int density) { return density == 320 ? 155 : density == 240 ? 115 : 75; }
};

// Runs with a QCoreApplication, without a GUI application object. QImage works under it, but code
// needing QPixmap or a window would not.
QTEST_GUILESS_MAIN(TestDetailedDiscount)
#include "tst_detaileddiscount.moc"
