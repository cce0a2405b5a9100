// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccountScreens.h"
#include "ClientFixture.h"
#include "DataFreshness.h"
#include "LocalDBQueries.h"
#include "LocalDBRequests.h"
#include "SMSDiscounts.h"
#include "SalesHistory.h"

#include <QAbstractItemModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include <array>

// After an update the lists read again only where the merge wrote, changed or deleted rows
// they show; whatever reads again or not, each shows what a client started afresh on the
// same storage reads.
class TestUpdateReloads : public QObject {
    Q_OBJECT

    enum List { Mass, Personal, History };

    // The order matches enum List (Mass 0, Personal 1, History 2), so the result can be indexed by
    // those names or by a loop counter. The same order is used for the tabs, the spies and the
    // readAgain column below.
    static std::array<QAbstractItemModel*, 3> lists(const Kivora& kivora) {
        return {kivora.discountScreens()->allDiscounts(), kivora.discountScreens()->smsDiscounts(),
                kivora.accountScreens()->salesHistory()};
    }

    // What a list shows: each row's key and title, in order.
    static QStringList shown(const QAbstractItemModel* model) {
        // The role numbers differ by model, so the key's role is looked up by name: the discount
        // lists and the sales history name theirs differently.
        int key = -1;
        const QHash<int, QByteArray> roles = model->roleNames();
        for (auto it = roles.cbegin(); it != roles.cend(); ++it)
            if (it.value() == "discountId" || it.value() == "saleId")
                key = it.key();
        QStringList rows;
        // A row with key 17 and title "Bread" becomes "17 Bread". The key must stay first and be
        // followed by a space, because changeOnServer() cuts it off again at the first space.
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex index = model->index(r, 0);
            rows << index.data(key).toString() + QLatin1Char(' ') + index.data(Qt::DisplayRole).toString();
        }
        return rows;
    }

    // With the default userId of -1 the first record of the kind is taken whoever owns it. When
    // nothing matches, the result is an empty object, which callers can test with isEmpty().
    static QJsonObject firstOf(const ReferenceServer& server, const char* kind, qint64 userId = -1) {
        for (const QJsonValue& value : server.records(QLatin1String(kind))) {
            const QJsonObject record = value.toObject();
            if (userId < 0 || record.value(QLatin1String("user_id")).toInteger() == userId)
                return record;
        }
        return {};
    }

    // A copy of a stored record under the next free key.
    static bool addLike(ReferenceServer& server, const char* kind, const char* key, qint64 userId = -1) {
        QJsonObject record = firstOf(server, kind, userId);
        // Without this check an empty object would go to the server as if it were a record, and
        // the row would fail later and less clearly.
        if (record.isEmpty())
            return false;
        // With its key left in, the record would overwrite the one it was copied from instead of
        // adding another.
        record.remove(QLatin1String(key));
        record.remove(QStringLiteral("created_at"));
        return server.upsert(QLatin1String(kind), record);
    }

    // Makes one named change on the server, behind the client's back. The names are those of the
    // data rows below; an unknown one returns false, so a mistyped row stops the test instead of
    // passing as "nothing".
    static bool changeOnServer(Client& c, const QString& what) {
        ReferenceServer& server = c.server;
        const qint64 member = server.member(0).userId;
        if (what == QLatin1String("nothing"))
            return true;
        if (what == QLatin1String("mass discount"))
            return addLike(server, "mass_discounts", "discount_id");
        // The sale is copied from this member's own purchases; another user's sale would not
        // belong in the history under test.
        if (what == QLatin1String("purchase"))
            return addLike(server, "history", "sale_id", member);
        if (what == QLatin1String("personal discount gone")) {
            // One the list shows, so that its going shows.
            const QStringList rows = shown(lists(*c.kivora)[Personal]);
            // The first row's text up to its first space is the key of the record to delete: "17
            // Bread" gives 17. An empty list returns false before rows.first() is touched.
            return !rows.isEmpty() && server.remove(QStringLiteral("personal_discounts"),
                                                    rows.first().section(u' ', 0, 0).toLongLong());
        }
        if (what == QLatin1String("product title")) {
            QJsonObject product = firstOf(server, "products");
            // Unlike addLike(), the key stays in the record, so upsert changes the existing
            // product. Any product will do, since the expectation is about every list that shows
            // product data.
            product.insert(QStringLiteral("title"), QStringLiteral("Друго заглавие"));
            return server.upsert(QStringLiteral("products"), product);
        }
        if (what == QLatin1String("product price")) {
            QJsonObject product = firstOf(server, "products");
            // Adding to the present price makes the new one differ whatever the test data holds; a
            // fixed price could happen to equal the old one and change nothing.
            product.insert(QStringLiteral("price"), product.value(QStringLiteral("price")).toDouble() + 7.25);
            return server.upsert(QStringLiteral("products"), product);
        }
        if (what == QLatin1String("mass discount price")) {
            QJsonObject discount = firstOf(server, "mass_discounts");
            // Only the discount's own record changes here, not the product it is for, which is why
            // the personal list is expected to stay as it was.
            discount.insert(QStringLiteral("new_price"),
                            discount.value(QStringLiteral("new_price")).toDouble() + 0.5);
            return server.upsert(QStringLiteral("mass_discounts"), discount);
        }
        return false;
    }

    // Whether the stored row of the first server record of the kind holds the server's value.
    static bool storedAsOnServer(Client& c, const QString& kind, const QString& field) {
        // The kind picks both the key column and the query. Anything but "products" is looked up
        // among the mass discounts.
        const bool product = kind == QLatin1String("products");
        const QString key = product ? QStringLiteral("merchant_item_id") : QStringLiteral("discount_id");
        const QJsonObject record = firstOf(c.server, qPrintable(kind));
        bool failed = false;
        LocalDBRequests db(c.db.context(), [&failed](const QString&) { failed = true; });
        RowList rows;
        // The rows are used straight after this call, so the code relies on the callback having
        // run by the time selectRequest() returns.
        db.selectRequest(product ? LocalDBQueries::selectAllProductsFields()
                                 : LocalDBQueries::selectAllDiscountsFields(DiscountTable::Mass),
                         [&rows](const RowList& result) { rows = result; });
        // A failed query and one that handed over no rows both count as not stored.
        if (failed || !rows)
            return false;
        // The rows are matched by key, not by position, as the two sides may be ordered
        // differently. The values are compared as text, so a number held under different types on
        // the two sides can still match.
        for (const Row& row : *rows)
            if (row.value(key).toLongLong() == record.value(key).toInteger())
                return row.value(field).toString() == record.value(field).toVariant().toString();
        return false;
    }

    // Tells whether a request with command 4 is among those the server has kept. Going through
    // QVariant accepts the command as a number or as the text "4"; a request without the field
    // reads as 0 and does not match.
    static bool updateSent(const ReferenceServer& server) {
        for (const QJsonValue& request : server.receivedRequests())
            if (request[QLatin1String("fields")][QLatin1String("command")].toVariant().toInt() == 4)
                return true;
        return false;
    }

private slots:
    // A failure here makes QtTest skip the other tests, so a missing server is reported once
    // rather than by every row.
    void initTestCase() { QVERIFY2(ReferenceServer().isRunning(), "the reference server does not start"); }

    void onlyTheListsAnUpdateChangedReadAgain_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("byPush");
        QTest::addColumn<QList<bool>>("readAgain"); // mass, personal, history
        // Each of the seven changes is tried both ways, giving fourteen rows. The prefix from
        // "how" keeps their names apart.
        for (const bool push : {false, true}) {
            const char* how = push ? "push" : "start";
            // At a start the history read before the member was known: it reads again.
            const bool history = !push;
            // "None" means none on account of the change: for a start the list is still {false,
            // false, true}, and for a push it is false throughout.
            const QList<bool> none{false, false, history};
            QTest::addRow("%s: nothing new", how) << QStringLiteral("nothing") << push << none;
            QTest::addRow("%s: a new mass discount", how)
                << QStringLiteral("mass discount") << push << QList<bool>{true, false, history};
            QTest::addRow("%s: a personal discount deleted", how)
                << QStringLiteral("personal discount gone") << push << QList<bool>{false, true, history};
            // Every list shows the products' titles and prices.
            QTest::addRow("%s: a product's title changed", how)
                << QStringLiteral("product title") << push << QList<bool>{true, true, true};
            QTest::addRow("%s: a product's price changed", how)
                << QStringLiteral("product price") << push << QList<bool>{true, true, true};
            QTest::addRow("%s: a mass discount's price changed", how)
                << QStringLiteral("mass discount price") << push << QList<bool>{true, false, history};
            // The history is expected to read again in both ways here, while the discount lists
            // must not notice a purchase.
            QTest::addRow("%s: a new purchase only", how)
                << QStringLiteral("purchase") << push << QList<bool>{false, false, true};
        }
    }

    void onlyTheListsAnUpdateChangedReadAgain() {
        QFETCH(QString, change);
        QFETCH(bool, byPush);
        QFETCH(QList<bool>, readAgain);
        Client c;
        QVERIFY2(c.server.isRunning(), qPrintable(c.server.errorString()));
        QVERIFY(c.signIn(0));
        // The lists must hold rows before the change; comparing two empty lists at the end would
        // prove nothing, and a deletion needs a row to delete.
        QVERIFY(!shown(lists(*c.kivora)[Personal]).isEmpty());
        QVERIFY(!shown(lists(*c.kivora)[History]).isEmpty());
        QVERIFY(changeOnServer(c, change));
        // The sign-in has sent requests of its own. Forgetting them makes updateSent() answer for
        // the coming update alone.
        QVERIFY(c.server.clearReceivedRequests());

        // The spies are made later, inside watch, hence the pointers. Declared after the client,
        // they are destroyed before it.
        std::array<std::unique_ptr<QSignalSpy>, 3> reads;
        // The handles are asked for when this runs, not when it is defined, so after a restart the
        // spies sit on the handles of the view then in use.
        const auto watch = [&c, &reads] {
            const std::array<ScreenHandle*, 3> tabs{c.view()->allDiscounts(), c.view()->smsDiscounts(),
                                                    c.view()->salesHistory()};
            for (int list = 0; list < 3; ++list)
                reads[list] = std::make_unique<QSignalSpy>(tabs[list], &ScreenHandle::updateDBSignal);
        };
        // The push names the mass discounts whatever was changed. The rows with a purchase or a
        // deleted personal discount thus also show that the update is not limited to the named
        // table.
        if (byPush) {
            watch();
            c.app()->setIsAppInForeground(true);
            emit c.app()->pushNotificationSignal({QStringLiteral("mass_discounts")}, {});
        } else {
            c.restart(watch);
        }
        // Waiting for the request first means that settle() is asked about a client that has
        // already begun its update, not one still idle.
        QVERIFY(c.waitFor([&c] { return updateSent(c.server); }));
        QVERIFY(c.settle());

        // A changed product or discount reaches the stored member.
        if (change.startsWith(QLatin1String("product ")))
            QVERIFY(storedAsOnServer(c, QStringLiteral("products"), change.section(u' ', 1)));
        if (change == QLatin1String("mass discount price"))
            QVERIFY(storedAsOnServer(c, QStringLiteral("mass_discounts"), QStringLiteral("new_price")));
        // How often a list read does not matter, only whether it did. On failure the message is
        // the list's number, 0 to 2.
        for (int list = 0; list < 3; ++list)
            QVERIFY2((reads[list]->size() > 0) == readAgain.at(list), qPrintable(QString::number(list)));
        // The comparison covers keys, titles and order. A changed price does not show in it; that
        // is left to the spies and to storedAsOnServer() above.
        const std::unique_ptr<Kivora> fresh = c.unstartedCopy();
        for (int list = 0; list < 3; ++list)
            QCOMPARE(shown(lists(*c.kivora)[list]), shown(lists(*fresh)[list]));
        // The freshness lines follow the stamps the update moved.
        const DataFreshness stamps(c.db.context(), c.kivora->texts());
        QCOMPARE(c.kivora->freshness()->allDiscounts(), stamps.allDiscounts());
        QCOMPARE(c.kivora->freshness()->smsDiscounts(), stamps.smsDiscounts());
        QCOMPARE(c.kivora->freshness()->salesHistory(), stamps.salesHistory());
        QVERIFY(!c.kivora->freshness()->stale());
        // The member's messages follow the sign-in, not the reading.
        const SMSDiscounts* personal = c.kivora->discountScreens()->smsDiscounts();
        // The text for an empty list and the rows exclude each other: exactly one of them is
        // present.
        QCOMPARE(personal->noDiscountsText().isEmpty(), personal->rowCount() > 0);
        QVERIFY(c.kivora->accountScreens()->salesHistory()->message().isEmpty());
        QVERIFY(!c.kivora->accountScreens()->salesHistory()->totalSaved().isEmpty());
    }

    // A visitor's download stored the catalogue and its mass discounts: the sign-in that
    // follows brings the same ones, so only the member's lists read again.
    void signInAfterTheVisitorsLookReadsOnlyTheMembersLists() {
        Client c;
        QVERIFY2(c.server.isRunning(), qPrintable(c.server.errorString()));
        QVERIFY(c.settle());
        c.view()->navigationContent_clickHandler(); // the logo: a visitor's look
        QVERIFY(c.settle());
        QCOMPARE(c.history(), QStringList{ALL});
        // The visitor's download must have filled this list, or the zero reads expected further
        // down would mean nothing.
        QVERIFY(!shown(lists(*c.kivora)[Mass]).isEmpty());
        // The spies start only now, so the reads made for the visitor are not counted.
        QSignalSpy massReads(c.view()->allDiscounts(), &ScreenHandle::updateDBSignal);
        QSignalSpy personalReads(c.view()->smsDiscounts(), &ScreenHandle::updateDBSignal);
        QSignalSpy historyReads(c.view()->salesHistory(), &ScreenHandle::updateDBSignal);

        c.view()->actionContent_clickHandler(); // the log-out button of a visitor: the login form
        QVERIFY(c.settle());
        QVERIFY(c.view()->loginComponent()->isVisible());
        c.login()->setPhoneNumber(c.server.member(0).phoneNumber);
        c.login()->setPin(c.server.member(0).pin);
        c.login()->sendRequest();
        // The end of the connection comes before the lists have finished with what it brought, so
        // both are awaited, in this order.
        QVERIFY(c.waitFor([&c] { return !c.login()->connecting(); }) && c.settle());
        QVERIFY(c.app()->isUserLogIn());

        // Exactly zero: the sign-in downloads the same mass discounts again, and a merge that
        // finds nothing different must not make their list read.
        QCOMPARE(massReads.size(), 0);
        QVERIFY(personalReads.size() > 0);
        QVERIFY(historyReads.size() > 0);
        const std::unique_ptr<Kivora> fresh = c.unstartedCopy();
        for (int list = 0; list < 3; ++list)
            QCOMPARE(shown(lists(*c.kivora)[list]), shown(lists(*fresh)[list]));
        QVERIFY(!shown(lists(*c.kivora)[Personal]).isEmpty());
    }
};

// The class is declared in a source file, so its moc output has to be included below it; without
// that its signal and slot tables would be undefined at link time.
QTEST_MAIN(TestUpdateReloads)
#include "tst_updatereloads.moc"
