// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccountFixture.h"
#include "ImagesNames.h"
#include "PictureNames.h"
#include "SalesHistory.h"
#include "SalesRenderer.h"
#include "ScreenHandle.h"
#include "SearchSortModule.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QUrlQuery>

#include <memory>

// The purchase history: what it reads, how a row reads, the messages, the panel over it and
// the pictures of its rows.
class TestSalesHistory : public QObject {
    Q_OBJECT

    static QString s(const char* text) { return QString::fromUtf8(text); }

    // Members are destroyed in reverse order of declaration, which matters here: the tester goes
    // first, then the model it watches, and only then the handle and the fixture the model was
    // built from. Moving `f` or `handle` below `history` would leave the model holding references
    // to objects that are already gone.
    struct History {
        AccountFixture f;
        ScreenHandle handle{s("salesHistory"), 2};
        std::unique_ptr<SalesHistory> history;
        std::unique_ptr<QAbstractItemModelTester> tester;

        // Sets the login flag before `make()` builds the model, so that the first reading already
        // sees it. It stores nothing in the database, which is why a test can combine "no member"
        // with stored purchases.
        explicit History(bool member = true) { f.app.setIsUserLogIn(member); }
        // The constructor of the model already reads the database, so rows must be added before
        // this call. Rows added later show up only after `updateDBSignal` or `read()`. The tester
        // stays attached for the rest of the test and reports a breach of the model rules, such as
        // a wrong row count around a reset, as a failure of the running test.
        SalesHistory& make() {
            history = std::make_unique<SalesHistory>(f.context(), f.app, &handle, &f.texts, nullptr);
            tester = std::make_unique<QAbstractItemModelTester>(
                history.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
            return *history;
        }
        // A `merchantItemId` of 0 means "not given" and becomes 1000 + id, so product 2 is stored
        // with 1002. The texts go into the statement between plain quotes, so they must not
        // contain an apostrophe. Title and author are filled in by one `arg` call, which keeps a
        // `%1` inside a title from being taken as a place marker.
        void addProduct(int id, const QString& title, const QString& author, qint64 merchantItemId = 0) {
            QVERIFY(f.db.exec(QStringLiteral("INSERT INTO products (id, merchant_item_id, title, author) "
                                             "VALUES (%1, %2, '%3', '%4')")
                                  .arg(id)
                                  .arg(merchantItemId ? merchantItemId : 1000 + id)
                                  .arg(title, author)));
        }
        // An `oldPrice` of -1 stands for a purchase without an old price. `createdAt` is written
        // as year-month-day and time, the form whose text order is also its time order.
        void addSale(int saleId, int productId, double oldPrice, double newPrice, const QString& createdAt) {
            QVERIFY(
                f.db.exec(QStringLiteral("INSERT INTO history (sale_id, product_id, old_price, new_price, "
                                         "products_count, created_at) VALUES (%1, %2, %3, %4, 1, '%5')")
                              .arg(saleId)
                              .arg(productId)
                              .arg(oldPrice)
                              .arg(newPrice)
                              .arg(createdAt)));
        }
        // Three purchases of two books.
        void addSample() {
            addProduct(1, s("Под игото"), s("Иван Вазов"));
            addProduct(2, s("Тютюн"), s("Димитър Димов"));
            // Sales 10 and 11 share one time on purpose, so that only the sale id can decide their
            // order. The savings come to 25, 33 and 0 percent: 5 of 20, 1 of 3, and none for the
            // sale without an old price.
            addSale(10, 1, 20, 15, s("2024-03-05 13:45:10"));
            addSale(11, 2, 3, 2, s("2024-03-05 13:45:10"));
            addSale(12, 2, -1, 9.5, s("2023-12-01 08:00:00"));
        }
        // Gives the ids in the order the model shows its rows at this moment, so one comparison
        // checks both which rows a search left and how they are sorted.
        QList<int> saleIds() const {
            QList<int> ids;
            for (const QVariantMap& row : history->rows())
                ids.append(row.value(s("sale_id")).toInt());
            return ids;
        }
    };

private slots:
    // The server is a temporary that exists just for this check. When it is not running, Qt Test
    // runs none of the test functions, so one clear message replaces a failure in each of them.
    void initTestCase() { QVERIFY2(ReferenceServer().isRunning(), "the reference server does not start"); }

    // The expected value is (old - new) / old * 100, rounded to a whole number and given as text.
    // From 3 to 1 that is 66.67, hence "67". Without a usable old price, meaning -1, zero or an
    // absent value, the answer is "0", which also avoids a division by zero.
    void discountValue_data() {
        QTest::addColumn<QVariant>("oldPrice");
        QTest::addColumn<QVariant>("newPrice");
        QTest::addColumn<QString>("value");
        QTest::newRow("a quarter off") << QVariant(20.0) << QVariant(15.0) << s("25");
        QTest::newRow("no old price") << QVariant(-1.0) << QVariant(15.0) << s("0");
        QTest::newRow("nothing saved") << QVariant(15.0) << QVariant(15.0) << s("0");
        QTest::newRow("a third, rounded") << QVariant(3.0) << QVariant(2.0) << s("33");
        QTest::newRow("two thirds, rounded up") << QVariant(3.0) << QVariant(1.0) << s("67");
        QTest::newRow("old price zero") << QVariant(0.0) << QVariant(5.0) << s("0");
        QTest::newRow("absent old price") << QVariant() << QVariant(5.0) << s("0");
        QTest::newRow("prices as text") << QVariant(s("20")) << QVariant(s("15")) << s("25");
        // A price above the old one is not cut off at zero: (20 - 25) / 20 gives -25.
        QTest::newRow("paid above the old price") << QVariant(20.0) << QVariant(25.0) << s("-25");
        // The quotient would be about 1e600, beyond the range of a double, so the calculation
        // overflows to infinity. Such a result has to come out as "0" and not reach the conversion
        // to a whole number.
        QTest::newRow("a tiny old price, a huge new one") << QVariant(1e-300) << QVariant(1e300) << s("0");
        // Here the percentage is a finite double, about 1e22, but a 64-bit integer ends near
        // 9.2e18. A check for infinity alone would let this one through.
        QTest::newRow("beyond any whole number") << QVariant(1e-10) << QVariant(1e10) << s("0");
    }
    void discountValue() {
        QFETCH(QVariant, oldPrice);
        QFETCH(QVariant, newPrice);
        QFETCH(QString, value);
        QCOMPARE(SalesHistory::discountValue(oldPrice, newPrice), value);
    }

    // The formatters are static, so they are checked without a model or a database. Prices always
    // get two decimals here, whether they arrive as a number or as text. The date loses its
    // seconds, and an absent date gives an empty text without the leading words. The badge puts
    // its minus sign before a zero as well.
    void rowFormats() {
        QCOMPARE(SalesRenderer::priceText(15.0), s("15.00лв."));
        QCOMPARE(SalesRenderer::priceText(9.5), s("9.50лв."));
        QCOMPARE(SalesRenderer::priceText(s("2")), s("2.00лв."));
        QCOMPARE(SalesRenderer::dateText(s("2024-03-05 13:45:10")), s("Закупена на 2024-03-05 13:45"));
        QCOMPARE(SalesRenderer::dateText(QVariant()), QString());
        QCOMPARE(SalesRenderer::badgeText(s("25")), s("-25%"));
        QCOMPARE(SalesRenderer::badgeText(s("0")), s("-0%"));
    }

    // Checks that one row joins the sale with its product and adds derived values:
    // `discount_value` from the two prices and `en_title` from the title.
    void readsThePurchasesNewestFirst() {
        History h;
        h.addSample();
        SalesHistory& history = h.make();
        // Equal times: the higher sale id first.
        QCOMPARE(h.saleIds(), (QList<int>{11, 10, 12}));
        QCOMPARE(history.count(), 3);
        const QVariantMap first = history.rows().constFirst();
        QCOMPARE(first.value(s("title")).toString(), s("Тютюн"));
        QCOMPARE(first.value(s("author")).toString(), s("Димитър Димов"));
        QCOMPARE(first.value(s("created_at")).toString(), s("2024-03-05 13:45:10"));
        // Product 2 was added without an item id of its own, so it carries the default 1000 + 2.
        QCOMPARE(first.value(s("merchant_item_id")).toInt(), 1002);
        // The rows are sales 11, 10 and 12, in that order: 3 to 2 saves 33 percent, 20 to 15 saves
        // 25, and the sale with old price -1 saves 0.
        QCOMPARE(first.value(s("discount_value")).toString(), s("33"));
        QCOMPARE(history.rows().at(1).value(s("discount_value")).toString(), s("25"));
        QCOMPARE(history.rows().at(2).value(s("discount_value")).toString(), s("0"));
        // The panel's Latin forms, for the search.
        QCOMPARE(first.value(s("en_title")).toString(), s("tyutyun"));

        const QModelIndex index = history.index(0);
        // `SaleRole` hands over the whole row as one map, while the other roles pick single fields
        // out of it, so both ways of reading must agree on sale 11.
        QCOMPARE(history.data(index, SalesHistory::SaleRole).toMap(), first);
        QCOMPARE(history.data(index, SalesHistory::TitleRole).toString(), s("Тютюн"));
        QCOMPARE(history.data(index, SalesHistory::SaleIdRole).toInt(), 11);
    }

    // The login state is decided before the purchases are looked at: without a member the message
    // is the same whether or not purchases are stored. Only a member with purchases gets no
    // message.
    void message_data() {
        QTest::addColumn<bool>("member");
        QTest::addColumn<bool>("purchases");
        QTest::addColumn<QString>("message");
        QTest::newRow("member with purchases") << true << true << QString();
        QTest::newRow("member without purchases") << true << false << s("text:noSales");
        QTest::newRow("no member, purchases stored") << false << true << s("text:noSuchUserSales");
        QTest::newRow("no member, nothing stored") << false << false << s("text:noSuchUserSales");
    }
    void message() {
        QFETCH(bool, member);
        QFETCH(bool, purchases);
        QFETCH(QString, message);
        History h(member);
        if (purchases)
            h.addSample();
        SalesHistory& history = h.make();
        QCOMPARE(history.message(), message);
        // The visible flag has to follow the text, so that an empty message is never shown as an
        // empty label.
        QCOMPARE(history.messageShown(), !message.isEmpty());
    }

    // The total over every stored purchase, each saving as its row's badge reckons it: no
    // old price, or the same price, saves nothing; the search does not change it.
    void totalSaved_data() {
        QTest::addColumn<bool>("member");
        QTest::addColumn<bool>("purchases");
        QTest::addColumn<QString>("total");
        // The sum is 5.00 for sale 10 and 1.00 for sale 11. Sale 12 has no old price and adds
        // nothing; without that rule its -1 - 9.50 would pull the total down by 10.50.
        QTest::newRow("member with purchases") << true << true << s("text:totalSavedTitle 6.00лв.");
        QTest::newRow("member without purchases") << true << false << QString();
        // Purchases are stored in this case, yet without a member the total stays empty, just as
        // the message ignores them.
        QTest::newRow("no member") << false << true << QString();
    }
    void totalSaved() {
        QFETCH(bool, member);
        QFETCH(bool, purchases);
        QFETCH(QString, total);
        History h(member);
        if (purchases) {
            h.addSample(); // 5.00 + 1.00, and -1 → 9.50 saves nothing
            h.addSale(13, 1, 7.25, 7.25, s("2024-01-01 10:00:00")); // nothing saved
        }
        SalesHistory& history = h.make();
        QCOMPARE(history.totalSaved(), total);
        // The search leaves only sales 11 and 12, which together save 1.00. A total taken from the
        // visible rows would therefore differ from the expected 6.00.
        history.searchSortModule()->setSearchText(s("тютюн"));
        QCOMPARE(history.totalSaved(), total);
    }

    // Follows one model through several readings: an empty start, a reload by signal and a direct
    // `read()`. The message and the rows stay as the last reading left them until the next one.
    void reloadSignalReadsAgain() {
        History h;
        SalesHistory& history = h.make();
        QCOMPARE(history.count(), 0);
        QCOMPARE(history.message(), s("text:noSales"));

        h.addSample();
        // A change of language reaches the message at the next reading.
        h.f.setTexts(s("new:"));
        QCOMPARE(history.message(), s("text:noSales"));
        // The spy is attached after the first reading, so it counts only the reset caused by the
        // signal. Exactly one is expected, since a second would make the views rebuild twice for a
        // single reload.
        QSignalSpy reset(&history, &QAbstractItemModel::modelReset);
        emit h.handle.updateDBSignal();
        QCOMPARE(reset.size(), 1);
        QCOMPARE(history.count(), 3);
        QVERIFY(history.message().isEmpty());

        // The new text set is visible only now: the reading before this one found purchases and so
        // had no message to take from it.
        h.f.app.setIsUserLogIn(false);
        history.read();
        QCOMPARE(history.message(), s("new:noSuchUserSales"));
    }

    void databaseThatCannotBeOpenedGivesAnEmptyList() {
        History h;
        h.addSample();
        SalesHistory& history = h.make();
        QCOMPARE(history.count(), 3);
        // Logging out makes the final check meaningful. If the coming reading succeeded, it would
        // set the message for a missing member, so a message that stays empty shows that the
        // failed reading stopped before that step.
        h.f.app.setIsUserLogIn(false);

        QFile working(h.f.db.workingFile());
        // Truncating and filling the file with plain bytes leaves something that is no database at
        // all, so the next reading cannot use it. The file is closed before `read()` so that the
        // bytes are really on disk by then.
        QVERIFY(working.open(QIODevice::WriteOnly | QIODevice::Truncate));
        working.write(QByteArray(4096, 'x'));
        working.close();
        history.read();
        // The three rows of the earlier reading must not survive the failure: the list becomes
        // empty and does not go on showing old data.
        QCOMPARE(history.count(), 0);
        // The message is set only by a reading that succeeded.
        QVERIFY(history.message().isEmpty());
    }

    void searchAndSortThroughThePanel() {
        History h;
        h.addSample();
        h.addProduct(3, s("Щастие"), s("Автор"));
        // This fourth sale saves 1 of 10, so the percentages are now 25, 33, 0 and 10, all
        // different, and each sort has exactly one right order.
        h.addSale(13, 3, 10, 9, s("2024-01-01 10:00:00"));
        SalesHistory& history = h.make();
        SearchSortModule* panel = history.searchSortModule();
        QVERIFY(panel);

        // The text is in lower case and matches the author "Иван Вазов", so the search ignores
        // case and looks beyond the title.
        panel->setSearchText(s("вазов"));
        QCOMPARE(h.saleIds(), QList<int>{10});
        // No stored text contains these Latin letters. The match comes from the Latin form of
        // "Щастие" that the panel adds to the rows.
        panel->setSearchText(s("sch"));
        QCOMPARE(h.saleIds(), QList<int>{13});
        panel->setSearchText(QString());
        QCOMPARE(history.count(), 4);

        // The saving is text here, and still sorts as a number: 0, 10, 25, 33.
        panel->chooseSortOption(SearchSortModule::ByDiscountValue);
        QCOMPARE(h.saleIds(), (QList<int>{12, 13, 10, 11}));
        // Choosing the option that is already active turns the direction round, so the same four
        // rows come back in reverse.
        panel->chooseSortOption(SearchSortModule::ByDiscountValue);
        QCOMPARE(h.saleIds(), (QList<int>{11, 10, 13, 12}));
        // Price, then the older purchase first among equal prices.
        panel->chooseSortOption(SearchSortModule::ByPrice);
        // A newly chosen option starts ascending, although the previous one was last descending.
        // The prices paid are 2, 9, 9.50 and 15.
        QCOMPARE(h.saleIds(), (QList<int>{11, 13, 12, 10}));

        panel->setSearchText(s("тютюн"));
        QCOMPARE(h.saleIds(), (QList<int>{11, 12}));
        // A new reading shows every row in the reading's order; the search text stays.
        emit h.handle.updateDBSignal();
        // This is the order by time again, with neither the price sort nor the filter applied:
        // sales 11 and 10 from March, 13 from January, and 12 from the December before.
        QCOMPARE(h.saleIds(), (QList<int>{11, 10, 13, 12}));
        QCOMPARE(panel->searchText(), s("тютюн"));
    }

    // The sizes are the same for every class listed here; only the image files differ. A class
    // without files of its own, such as 213, falls back to those of 160.
    void rowSizesPerDensityClass_data() {
        QTest::addColumn<int>("densityClass");
        QTest::addColumn<QList<int>>("sizes"); // picture width, height, badge, row
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("cover");
        QTest::newRow("320") << 320 << QList<int>{80, 111, 65, 141} << s("discount_bg_110px.png")
                             << s("default_320dpi.png");
        QTest::newRow("240") << 240 << QList<int>{80, 111, 65, 141} << s("discount_bg_90px.png")
                             << s("default_240dpi.png");
        QTest::newRow("160") << 160 << QList<int>{80, 111, 65, 141} << s("discount_bg_65px.png")
                             << s("default_160dpi.png");
        QTest::newRow("any other") << 213 << QList<int>{80, 111, 65, 141} << s("discount_bg_65px.png")
                                   << s("default_160dpi.png");
    }
    void rowSizesPerDensityClass() {
        QFETCH(int, densityClass);
        QFETCH(QList<int>, sizes);
        QFETCH(QString, badge);
        QFETCH(QString, cover);
        History h;
        SalesHistory& history = h.make();
        history.setDensityClass(densityClass);
        QCOMPARE((QList<int>{history.pictureWidth(), history.pictureHeight(), history.badgeSize(),
                             history.rowHeight()}),
                 sizes);
        // The expected addresses are built from the fixture's own application folder, because the
        // model has to find its images there and not relative to the working directory of the
        // test.
        const QString assets = QDir(h.f.db.applicationDir()).absoluteFilePath(s("assets/images/"));
        QCOMPARE(history.badgeSource(), QUrl::fromLocalFile(assets + badge));
        QCOMPARE(history.defaultPicture(), QUrl::fromLocalFile(assets + cover));
    }

    void rendererFormatsItsPurchase() {
        History h;
        h.addSample();
        SalesHistory& history = h.make();
        SalesRenderer row;
        // The history is given to the row before the sale, the order used throughout these tests,
        // since the row's picture depends on the model's default picture and density class.
        row.setHistory(&history);
        row.setSale(history.rows().at(1));
        QCOMPARE(row.titleText(), s("Под игото"));
        QCOMPARE(row.authorText(), s("Иван Вазов"));
        QCOMPARE(row.priceText(), s("15.00лв."));
        QCOMPARE(row.dateText(), s("Закупена на 2024-03-05 13:45"));
        QCOMPARE(row.badgeText(), s("-25%"));
        // The same row object takes a second sale, as a list does when it reuses its rows. Every
        // text has to be replaced, with nothing left over from sale 10.
        row.setSale(history.rows().at(2));
        QCOMPARE(row.badgeText(), s("-0%"));
        QCOMPARE(row.priceText(), s("9.50лв."));
    }

    void cachedPictureShowsAtOnce() {
        History h;
        h.addSample();
        const QString folder = QDir(h.f.db.storageDir()).absoluteFilePath(s("pictures"));
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + s("/a1.jpg");
        QFile picture(file);
        QVERIFY(picture.open(QIODevice::WriteOnly));
        // The content need not be a real picture, because the test compares addresses and never
        // decodes the file.
        picture.write("jpeg");
        picture.close();
        // This record ties the file to product 1 and to the sales view. The file alone would not
        // tell the row which product it belongs to.
        QVERIFY(h.f.db.exec(s("INSERT INTO images (product_id, image, flag, view) "
                              "VALUES (1, 'a1.jpg', 0, 'sales')")));
        SalesHistory& history = h.make();
        QVERIFY(h.f.server.clearReceivedRequests());
        SalesRenderer row;
        row.setHistory(&history);
        row.setSale(history.rows().at(1));
        // Compared straight after `setSale`, without running the event loop, so a cached picture
        // must be found during that call and not arrive later.
        QCOMPARE(row.pictureSource(), QUrl::fromLocalFile(file));
        // A product without a cached picture shows the default one.
        row.setSale(history.rows().at(0));
        QCOMPARE(row.pictureSource(), history.defaultPicture());
    }

    // The size asked of the server is not always the size shown: at class 320 the row still shows
    // 80 by 111 but requests 115 by 160. At 160 the two are equal.
    void missingPictureIsDownloadedInTheRowsSize_data() {
        QTest::addColumn<int>("densityClass");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("320") << 320 << 115 << 160;
        QTest::newRow("160") << 160 << 80 << 111;
    }
    void missingPictureIsDownloadedInTheRowsSize() {
        QFETCH(int, densityClass);
        QFETCH(int, width);
        QFETCH(int, height);
        History h;
        const QJsonArray products = h.f.server.records(s("products"));
        QVERIFY(!products.isEmpty());
        // The item id comes from the server's own records, because the server must know the
        // product to answer with a picture. The local id 7 is used only for the database and the
        // cached file.
        const qint64 itemId = products.at(0)[QLatin1String("merchant_item_id")].toInteger();
        h.addProduct(7, s("Книга"), s("Автор"), itemId);
        h.addSale(20, 7, 10, 8, s("2024-05-01 09:00:00"));
        SalesHistory& history = h.make();
        // The density class has to be set before a row shows its sale, since showing it starts the
        // download and fixes the requested size. Clearing the server's record afterwards leaves
        // only requests made by this row.
        history.setDensityClass(densityClass);
        QVERIFY(h.f.server.clearReceivedRequests());

        SalesRenderer row;
        row.setHistory(&history);
        row.setSale(history.rows().constFirst());
        // The default picture fills the gap while the download runs; the cached one replaces it
        // only once the event loop has delivered the answer.
        QCOMPARE(row.pictureSource(), history.defaultPicture());
        const QUrl cached = QUrl::fromLocalFile(
            QFileInfo(*PictureNames::filePath(h.f.db.context(), 7, 0, ImagesNames::VIEW_SALES))
                .absoluteFilePath());
        QTRY_COMPARE_WITH_TIMEOUT(row.pictureSource(), cached, 10000);
        QVERIFY(QFile::exists(cached.toLocalFile()));

        // Requests to other routes are skipped. If several pictures were requested, the last one
        // is the one examined.
        QJsonObject request;
        for (const QJsonValue& r : h.f.server.receivedRequests())
            if (r[QLatin1String("route")].toString() == QLatin1String("image"))
                request = r.toObject();
        const QUrlQuery query(request.value(QLatin1String("query")).toString());
        QCOMPARE(query.queryItemValue(s("id")), QString::number(itemId));
        QCOMPARE(query.queryItemValue(s("width")), QString::number(width));
        QCOMPARE(query.queryItemValue(s("height")), QString::number(height));

        // The next display finds it in the cache.
        SalesRenderer again;
        again.setHistory(&history);
        again.setSale(history.rows().constFirst());
        // No waiting here, unlike for the first row: the file and its record are already in place,
        // so the second row gets the picture immediately.
        QCOMPARE(again.pictureSource(), cached);
    }

    void reusedRowKeepsItsNewPurchasesPicture() {
        History h;
        const QJsonArray products = h.f.server.records(s("products"));
        const qint64 itemId = products.at(0)[QLatin1String("merchant_item_id")].toInteger();
        h.addProduct(7, s("Книга"), s("Автор"), itemId);
        h.addSale(20, 7, 10, 8, s("2024-05-01 09:00:00"));
        h.addProduct(8, s("Друга"), s("Автор"), 999999999); // the endpoint has no picture of it
        h.addSale(21, 8, 10, 8, s("2024-04-01 09:00:00"));
        // The delay keeps the first download running while the row is handed its second sale.
        // Without it the answer could arrive before the switch, and the test would not reach the
        // case it is about.
        QVERIFY(h.f.server.setFault(ReferenceServer::Fault::delay(200).on(ReferenceServer::Route::Image)));
        SalesHistory& history = h.make();

        SalesRenderer row;
        row.setHistory(&history);
        row.setSale(history.rows().at(0));
        // Row 0 is the May sale of product 7 and row 1 the April sale of product 8, so the row
        // changes its product while the picture of product 7 is still on its way.
        row.setSale(history.rows().at(1));
        // The first download still fills the cache, but the row shows the purchase it has now.
        QTRY_VERIFY_WITH_TIMEOUT(
            QFile::exists(*PictureNames::filePath(h.f.db.context(), 7, 0, ImagesNames::VIEW_SALES)), 10000);
        // The file may exist a moment before the row hears about it. One more pass of the event
        // loop delivers what is pending, so a row that wrongly accepted the late picture would
        // show it by the next line.
        QTest::qWait(0);
        QCOMPARE(row.pictureSource(), history.defaultPicture());
    }
};

// Runs with a core application and no GUI, which is enough because pictures are checked as
// addresses and never drawn. The `.moc` include below is needed because a class with `Q_OBJECT` is
// defined in this source file.
QTEST_GUILESS_MAIN(TestSalesHistory)
#include "tst_saleshistory.moc"
