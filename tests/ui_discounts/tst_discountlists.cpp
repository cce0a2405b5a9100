// SPDX-License-Identifier: GPL-3.0-or-later
#include "AllDiscounts.h"
#include "DeviceSizes.h"
#include "DiscountFixture.h"
#include "DiscountScreenContext.h"
#include "DiscountsReadAhead.h"
#include "KivoraAppState.h"
#include "SMSDiscounts.h"
#include "ScreenHandle.h"
#include "UiTexts.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace DiscountFixture;

namespace {

// Both messages go into UiTexts in init() and are compared against the same constants later, so
// the tests check which message is chosen and not how it is worded.
const QString NO_USER =
    QStringLiteral("За да видите дали имате налични индивидуални отстъпки, моля използвайте "
                   "екрана за вход в приложението!");
const QString NO_DISCOUNTS = QStringLiteral("В момента нямате налични идвивидуални отстъпки!");

// Reads the ids through the model's own data() in row order, as a view would, so a comparison with
// {2, 1} checks the sorting as well as the content.
QList<qint64> ids(const DiscountsListModel& list) {
    QList<qint64> result;
    for (int i = 0; i < list.rowCount(); ++i)
        result << list.data(list.index(i), DiscountsListModel::DiscountIdRole).toLongLong();
    return result;
}

} // namespace

// The two discount lists over a real local database.
class TestDiscountLists : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> _db;
    // Built on the context that _db owns, so it has to go before _db does. The declaration order
    // gives that at destruction, and cleanup() does it between tests.
    std::unique_ptr<DiscountScreenContext> _screen;
    // The members from here to the handles live as long as the test object and are shared by all
    // tests. A test that changes them leaves the change behind unless init() sets it back.
    KivoraAppState _app;
    UiTexts _texts;
    DeviceSizes _sizes;
    ScreenHandle _allHandle{QStringLiteral("AllDiscounts"), 0};
    ScreenHandle _smsHandle{QStringLiteral("SMSDiscounts"), 1};
    // What addProduct() returned for item 501 in the current database; the discounts refer to
    // their product through it. It is set anew for each test because the database is new too.
    qint64 _product = 0;

    // Replaces both messages in a single setCurrentLang() call, so a test sees one language
    // change. expiredDiscountsAndANewLanguage() counts on exactly one notification from it.
    void setTexts(const QString& noUser, const QString& noDiscounts) {
        _texts.setCurrentLang({{QStringLiteral("noUserPersonalDiscount"), noUser},
                               {QStringLiteral("noPersonalDiscounts"), noDiscounts}});
    }

private slots:
    // Qt Test runs this before each test function and before each data row of one, so no stored
    // discount carries over. If a check fails here, the test function itself is skipped.
    void init() {
        _db = std::make_unique<TestDatabase>();
        // The clock is fixed before any list reads, because which discounts are still valid
        // depends on it: an end date of 2024-03-15 is already out of the list, 2024-12-31 is not.
        _db->setNow(TODAY);
        _screen = std::make_unique<DiscountScreenContext>(_db->context());
        QVERIFY(addDiscountTypes(*_db));
        _product = addProduct(*_db, 501, QStringLiteral("Под игото"), QStringLiteral("Иван Вазов"));
        QVERIFY(_product > 0);
        // personalMessage() logs the user out and _app is not rebuilt, so the state is put back
        // here.
        _app.setIsUserLogIn(true);
        setTexts(NO_USER, NO_DISCOUNTS);
    }
    // Runs after failed tests as well. The screen context goes first because it was made from the
    // database's context.
    void cleanup() {
        _screen.reset();
        _db.reset();
    }

    // The constructor reads once, and after that only the handle's signal brings in what has
    // changed in the database.
    void readsAtCreationAndOnEveryReload() {
        QVERIFY(addDiscounts(*_db, DiscountTable::Mass,
                             {discount(1, _product, 2, 20, QStringLiteral("2024-03-01 10:00:00")),
                              discount(2, _product, 1, 2.5, QStringLiteral("2024-03-02 10:00:00"))}));
        AllDiscounts list(_screen.get(), _app, &_texts, &_allHandle, &_sizes);
        // Listens to the model's signals for as long as it lives and fails the test when they do
        // not match the real row changes, so wrong insert, remove or reset calls show up even if
        // the final rows are right.
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The latest date comes first: id 2 is of 2 March, id 1 of 1 March.
        QCOMPARE(ids(list), (QList<qint64>{2, 1}));
        QCOMPARE(list.data(list.index(0), DiscountsListModel::TitleRole).toString(),
                 QStringLiteral("Под игото"));

        QVERIFY(addDiscounts(*_db, DiscountTable::Mass,
                             {discount(3, _product, 2, 10, QStringLiteral("2024-03-03 10:00:00"))}));
        QCOMPARE(ids(list), (QList<qint64>{2, 1})); // nothing read without the signal
        emit _allHandle.updateDBSignal();
        // No event loop runs between the signal and this check, so the reload has to be finished
        // by the time emit returns.
        QCOMPARE(ids(list), (QList<qint64>{3, 2, 1}));

        QVERIFY(_db->exec(QStringLiteral("DELETE FROM mass_discounts")));
        emit _allHandle.updateDBSignal();
        QCOMPARE(list.rowCount(), 0); // an absent list empties it
    }

    // A failed read must be told apart from an empty result: an empty table clears the list, as
    // the test above shows, while a read that cannot open the database leaves the shown rows
    // alone.
    void aFailedReadKeepsTheRows() {
        QVERIFY(addDiscounts(*_db, DiscountTable::Personal,
                             {discount(1, _product, 2, 20, QStringLiteral("2024-03-01 10:00:00"))}));
        SMSDiscounts list(_screen.get(), _app, &_texts, &_smsHandle, &_sizes);
        QCOMPARE(list.rowCount(), 1);
        // Both files have to go. With the shipped file still there, a missing working copy could
        // be made again and the read would succeed.
        QVERIFY(QFile::remove(_db->workingFile()));
        QVERIFY(QFile::remove(_db->shippedFile())); // nothing to open any more
        emit _smsHandle.updateDBSignal();
        QCOMPARE(list.rowCount(), 1);
        // The kept row also keeps the message away: a logged-in user with a row on screen is not
        // told that there are no discounts.
        QCOMPARE(list.noDiscountsText(), QString());
    }

    // The first read taken from a read on a thread of its own: nothing shows and the list
    // awaits it until it lands through the event loop; then the list holds what a read at
    // once gives, whatever is stored.
    void readAhead_data() {
        // The flag expire ends all the stored rows on the clock's day, while empty stores none at
        // all. The two give the same empty list by different ways.
        QTest::addColumn<QList<qint64>>("expected");
        QTest::addColumn<bool>("expire");
        QTest::addColumn<bool>("empty");
        // Id 1 is missing because it ends on 2024-03-15 in every case. Ids 3 and 4 share the same
        // date and time, and the higher id comes first.
        QTest::newRow("valid rows") << QList<qint64>{4, 3, 2} << false << false;
        QTest::newRow("none valid") << QList<qint64>{} << true << false;
        QTest::newRow("empty table") << QList<qint64>{} << false << true;
    }
    void readAhead() {
        QFETCH(QList<qint64>, expected);
        QFETCH(bool, expire);
        QFETCH(bool, empty);
        const qint64 other = addProduct(*_db, 502, QStringLiteral("Тютюн"), QStringLiteral("Димитър Димов"));
        // This end date is used by ids 2 to 4: 2024-03-15 leaves nothing valid, 2024-12-31 leaves
        // those three.
        const QString end = expire ? QStringLiteral("2024-03-15") : QStringLiteral("2024-12-31");
        if (!empty) {
            QVERIFY(addDiscounts(*_db, DiscountTable::Mass,
                                 {discount(1, _product, 2, 20, QStringLiteral("2024-03-01 10:00:00"),
                                           QStringLiteral("2024-03-15")),
                                  discount(2, other, 3, 5, QStringLiteral("2024-03-02 10:00:00"), end),
                                  discount(3, _product, 1, 2.5, QStringLiteral("2024-03-03 10:00:00"), end),
                                  discount(4, other, 2, 7, QStringLiteral("2024-03-03 10:00:00"), end)}));
        }
        // Created only after the rows are stored, since its thread may read at any moment from
        // here on.
        auto ahead = std::make_shared<DiscountsReadAhead>(_db->context(), DiscountTable::Mass);
        QVERIFY(ahead->started());
        AllDiscounts list(_screen.get(), _app, &_texts, &_allHandle, &_sizes, ahead);
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The spy can be attached after the read has started without missing anything, because the
        // result reaches the list only through the event loop, which has not run yet.
        QSignalSpy settled(&list, &DiscountsListModel::readAheadSettled);
        QVERIFY(list.awaitingReadAhead());
        QCOMPARE(list.rowCount(), 0);

        // wait() runs the event loop, which lets the result land, and returns false if the signal
        // does not come within its default five seconds.
        QVERIFY(settled.wait());
        QVERIFY(!list.awaitingReadAhead());
        QCOMPARE(ids(list), expected);
        // The yardstick: with no read ahead passed it reads in its constructor, and with no handle
        // it takes no reload signal. Comparing whole rows covers the fields that ids() does not
        // look at.
        const AllDiscounts atOnce(_screen.get(), _app, &_texts, nullptr, &_sizes);
        QCOMPARE(list.currentRows(), atOnce.currentRows());
        QCOMPARE(list.rows(), atOnce.rows());
        QCOMPARE(settled.size(), 1);
    }

    // A reload before the read ahead lands is newer: what it read stays. (The list's own
    // reads go to another database here, so the two reads' rows always differ.)
    void aReloadBeforeTheReadAheadLandsWins() {
        // Ids 1 and 2 are what the read ahead finds, id 7 in the other database is what the reload
        // finds. If the late result replaced the newer one, the list would show {2, 1} instead of
        // {7}.
        QVERIFY(addDiscounts(*_db, DiscountTable::Mass,
                             {discount(1, _product, 2, 20, QStringLiteral("2024-03-01 10:00:00")),
                              discount(2, _product, 2, 5, QStringLiteral("2024-03-02 10:00:00"))}));
        TestDatabase newer;
        newer.setNow(TODAY);
        QVERIFY(addDiscountTypes(newer));
        const qint64 product =
            addProduct(newer, 501, QStringLiteral("Тютюн"), QStringLiteral("Димитър Димов"));
        QVERIFY(addDiscounts(newer, DiscountTable::Mass,
                             {discount(7, product, 2, 20, QStringLiteral("2024-03-05 10:00:00"))}));
        // Declared after the database it is built on and before the list that uses it, so the
        // three are destroyed in the opposite, correct order.
        DiscountScreenContext screen(newer.context());

        auto ahead = std::make_shared<DiscountsReadAhead>(_db->context(), DiscountTable::Mass);
        AllDiscounts list(&screen, _app, &_texts, &_allHandle, &_sizes, ahead);
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy settled(&list, &DiscountsListModel::readAheadSettled);
        // Sent before the event loop has run, so the read ahead cannot have reached the list yet,
        // even if its thread is already done.
        emit _allHandle.updateDBSignal();
        QCOMPARE(ids(list), (QList<qint64>{7}));
        QVERIFY(!list.awaitingReadAhead());
        // The reload itself settles the wait. Whoever waits for this signal hears it once,
        // whichever read wins.
        QCOMPARE(settled.size(), 1);

        QSignalSpy landed(ahead.get(), &DiscountsReadAhead::landed);
        // The flag is asked first because waiting for a signal that has already been sent would
        // only time out.
        QVERIFY(ahead->hasLanded() || landed.wait());
        // Gives the list a chance to handle anything still queued from the landing, so that the
        // checks below would notice a late overwrite or a second settled signal.
        QCoreApplication::processEvents();
        QCOMPARE(ids(list), (QList<qint64>{7}));
        QCOMPARE(settled.size(), 1);
    }

    // A read ahead that cannot open the database leaves the list as a failed read does; on a
    // first run (no working copy yet) none starts and the list reads at once, making the copy.
    void aFailedOrAbsentReadAhead() {
        QVERIFY(addDiscounts(*_db, DiscountTable::Mass,
                             {discount(1, _product, 2, 20, QStringLiteral("2024-03-01 10:00:00"))}));
        {
            // The file stays in place but is no longer a database. It must exist, because without
            // a working copy no read ahead starts at all, which is the second half of this test.
            // The block closes the file, and so flushes it, before the read opens it.
            QFile working(_db->workingFile());
            QVERIFY(working.open(QIODevice::WriteOnly | QIODevice::Truncate));
            working.write(QByteArray(4096, 'x'));
        }
        auto ahead = std::make_shared<DiscountsReadAhead>(_db->context(), DiscountTable::Mass);
        QVERIFY(ahead->started());
        AllDiscounts list(_screen.get(), _app, &_texts, &_allHandle, &_sizes, ahead);
        QSignalSpy settled(&list, &DiscountsListModel::readAheadSettled);
        QVERIFY(settled.wait());
        // A direct read of the same broken file has to end in the same state, so the way the first
        // read is made does not matter to the screen.
        const AllDiscounts atOnce(_screen.get(), _app, &_texts, nullptr, &_sizes);
        QCOMPARE(list.rowCount(), atOnce.rowCount());
        QCOMPARE(list.rowCount(), 0);

        TestDatabase fresh;
        // Makes sure that the setup has not already made the working copy; otherwise the check at
        // the end would prove nothing.
        QVERIFY(!QFile::exists(fresh.workingFile()));
        auto none = std::make_shared<DiscountsReadAhead>(fresh.context(), DiscountTable::Mass);
        QVERIFY(!none->started());
        DiscountScreenContext screen(fresh.context());
        AllDiscounts first(&screen, _app, &_texts, nullptr, &_sizes, none);
        QVERIFY(!first.awaitingReadAhead());
        QVERIFY(QFile::exists(fresh.workingFile()));
    }

    // Search and sort work on the rows already read. A reload starts over with all rows, latest
    // first, but leaves the typed text in the field.
    void newReadShowsAllDespiteSearchText() {
        QVERIFY(addDiscounts(*_db, DiscountTable::Mass,
                             {discount(1, _product, 2, 20, QStringLiteral("2024-03-01 10:00:00")),
                              discount(2, _product, 3, 5, QStringLiteral("2024-03-02 10:00:00"))}));
        AllDiscounts list(_screen.get(), _app, &_texts, &_allHandle, &_sizes);
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Latin letters find the Cyrillic title "Под игото". Both discounts belong to that
        // product, yet only the one of type 2 is found by it, not the one of type 3.
        list.searchSortModule()->setSearchText(QStringLiteral("igoto"));
        QCOMPARE(ids(list), (QList<qint64>{1}));
        // Choosing option 4 once gives the latest first; choosing it again turns the order round.
        // Without the reload resetting the order, the list below would be {1, 2}.
        list.searchSortModule()->chooseSortOption(4);
        list.searchSortModule()->chooseSortOption(4); // oldest first
        emit _allHandle.updateDBSignal();
        QCOMPARE(ids(list), (QList<qint64>{2, 1}));
        QCOMPARE(list.searchSortModule()->searchText(), QStringLiteral("igoto"));
    }

    // A keystroke or a sort moves the rows the view shows without resetting it.
    void searchKeepsTheView() {
        const qint64 other = addProduct(*_db, 502, QStringLiteral("Тютюн"), QStringLiteral("Димитър Димов"));
        QVERIFY(addDiscounts(*_db, DiscountTable::Mass,
                             {discount(1, _product, 2, 20, QStringLiteral("2024-03-01 10:00:00")),
                              discount(2, other, 2, 5, QStringLiteral("2024-03-02 10:00:00")),
                              discount(3, _product, 2, 7, QStringLiteral("2024-03-03 10:00:00"))}));
        AllDiscounts list(_screen.get(), _app, &_texts, &_allHandle, &_sizes);
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Attached after the list is built, so whatever the first read signals is not counted. A
        // reset makes a view drop and rebuild its items, which must not happen on every keystroke.
        QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
        // Lower case finds "Под" too. Of {3, 2, 1} only id 2 in the middle drops out, so exactly
        // one removal is reported.
        list.searchSortModule()->setSearchText(QStringLiteral("под"));
        QCOMPARE(ids(list), (QList<qint64>{3, 1}));
        QCOMPARE(removed.count(), 1);
        list.searchSortModule()->chooseSortOption(4);
        QCOMPARE(ids(list), (QList<qint64>{3, 1}));
        list.searchSortModule()->chooseSortOption(4); // oldest first: a reorder
        QCOMPARE(ids(list), (QList<qint64>{1, 3}));
        // Clearing the search puts id 2 back between the other two, so the chosen order, oldest
        // first, holds for rows that return.
        list.searchSortModule()->setSearchText(QString());
        QCOMPARE(ids(list), (QList<qint64>{1, 2, 3}));
        // Id 2 is the only row of the second product, so the title shows that the returned row
        // brings its own data and not that of a neighbour.
        QCOMPARE(list.data(list.index(1), DiscountsListModel::TitleRole).toString(), QStringLiteral("Тютюн"));
        QCOMPARE(resets.count(), 0);
    }

    void personalMessage_data() {
        QTest::addColumn<bool>("member");
        QTest::addColumn<bool>("withRows");
        QTest::addColumn<QString>("message");
        // Being logged out outranks everything: the login message appears with or without rows.
        // For a logged-in user the message depends on whether there are rows.
        QTest::newRow("member, no rows") << true << false << NO_DISCOUNTS;
        QTest::newRow("member, rows") << true << true << QString();
        QTest::newRow("no member, no rows") << false << false << NO_USER;
        QTest::newRow("no member, rows") << false << true << NO_USER;
    }
    void personalMessage() {
        QFETCH(bool, member);
        QFETCH(bool, withRows);
        QFETCH(QString, message);
        _app.setIsUserLogIn(member);
        if (withRows) {
            QVERIFY(addDiscounts(*_db, DiscountTable::Personal,
                                 {discount(1, _product, 2, 20, QStringLiteral("2024-03-01 10:00:00"))}));
        }
        SMSDiscounts list(_screen.get(), _app, &_texts, &_smsHandle, &_sizes);
        // The rows are listed even when nobody is logged in; only the message differs.
        QCOMPARE(list.rowCount(), withRows ? 1 : 0);
        QCOMPARE(list.noDiscountsText(), message);
        list.setMessageTextHeight(40);
        // The area is 150 higher than its text, so a text of 40 gives 190. Without a message it
        // takes no room, whatever text height was last reported.
        QCOMPARE(list.messageAreaHeight(), message.isEmpty() ? 0 : 190);
    }

    // A stored but expired discount counts as none, so the message appears although the table is
    // not empty.
    void expiredDiscountsAndANewLanguage() {
        QVERIFY(addDiscounts(*_db, DiscountTable::Personal,
                             {discount(1, _product, 2, 20, QStringLiteral("2024-03-01 10:00:00"),
                                       QStringLiteral("2024-03-15"))}));
        SMSDiscounts list(_screen.get(), _app, &_texts, &_smsHandle, &_sizes);
        QCOMPARE(list.rowCount(), 0);
        QCOMPARE(list.noDiscountsText(), NO_DISCOUNTS);
        QSignalSpy changed(&list, &SMSDiscounts::noDiscountsTextChanged);
        // The message is on screen when the language changes, so the list must both return the new
        // text and announce it, once.
        setTexts(NO_USER, QStringLiteral("Нищо за вас днес."));
        QCOMPARE(list.noDiscountsText(), QStringLiteral("Нищо за вас днес."));
        QCOMPARE(changed.size(), 1);
    }

    void taps_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("opens");
        QTest::newRow("type 1") << 1 << true;
        QTest::newRow("type 2") << 2 << true;
        QTest::newRow("type 3") << 3 << false;
        QTest::newRow("type 4") << 4 << false;
    }
    // One stored discount, so row 0 is the only valid one. Its id is 7, which cannot be mistaken
    // for the row index.
    void taps() {
        QFETCH(int, type);
        QFETCH(bool, opens);
        QVERIFY(addDiscounts(*_db, DiscountTable::Personal,
                             {discount(7, _product, type, 20, QStringLiteral("2024-03-01 10:00:00"))}));
        SMSDiscounts list(_screen.get(), _app, &_texts, &_smsHandle, &_sizes);
        QSignalSpy shown(&_app, &KivoraAppState::detailedDiscountSignal_SHOW);
        list.tap(0);
        QCOMPARE(shown.size(), opens ? 1 : 0);
        // A tap that opens the details leaves nothing selected. A row that cannot be pressed opens
        // nothing and stays selected.
        QCOMPARE(list.selectedIndex(), opens ? -1 : 0);
        QCOMPARE(list.data(list.index(0), DiscountsListModel::PressableRole).toBool(), opens);
        if (opens) {
            // The first argument of the first emission: the whole row as a map. The item id 501
            // comes from the product, so the row holds more than the discount's own columns.
            const QVariantMap row = shown.constFirst().constFirst().toMap();
            QCOMPARE(row.value(QStringLiteral("discount_id")).toLongLong(), 7);
            QCOMPARE(row.value(QStringLiteral("merchant_item_id")).toLongLong(), 501);
        }
        // An index past the end must be ignored: no further signal, whichever type was tapped
        // before.
        list.tap(5); // no such row
        QCOMPARE(shown.size(), opens ? 1 : 0);
    }

    void geometry_data() {
        QTest::addColumn<int>("density");
        QTest::addColumn<int>("personalTop");
        QTest::addColumn<int>("panelHeight");
        QTest::addColumn<int>("allTop");
        // In dp: the same in every class.
        QTest::newRow("320") << 320 << 33 << 48 << 101;
        QTest::newRow("240") << 240 << 33 << 48 << 101;
        QTest::newRow("160") << 160 << 33 << 48 << 101;
        // 213 is none of the three named classes and stands for any other value.
        QTest::newRow("other") << 213 << 33 << 48 << 101;
    }
    void geometry() {
        QFETCH(int, density);
        QFETCH(int, personalTop);
        QFETCH(int, panelHeight);
        QFETCH(int, allTop);
        _screen->setDensityClass(density);
        _sizes.resize(480, 800);
        AllDiscounts all(_screen.get(), _app, &_texts, nullptr, &_sizes);
        SMSDiscounts sms(_screen.get(), _app, &_texts, nullptr, &_sizes);
        all.setActionBarHeight(50);
        sms.setActionBarHeight(50);
        QCOMPARE(sms.listTop(), personalTop);
        QCOMPARE(all.searchPanelHeight(), panelHeight);
        QCOMPARE(all.searchSortModule()->barHeight(), panelHeight);
        QCOMPARE(all.listTop(), allTop);
        // The list fills what is left under the action bar and its own top: 800 - 50 - 101 = 649.
        QCOMPARE(all.listHeight(), 800 - 50 - allTop);
        QSignalSpy resized(&sms, &DiscountsListModel::geometryChanged);
        // Turning the screen changes width and height together but must be announced once. The
        // height follows at once: 480 - 50 - 33 = 397.
        _sizes.resize(800, 480);
        QCOMPARE(resized.size(), 1);
        QCOMPARE(sms.listHeight(), 480 - 50 - personalTop);
    }
};

// No window system is needed: the lists are tested as models. The QCoreApplication made here still
// provides the event loop that the read-ahead tests depend on.
QTEST_GUILESS_MAIN(TestDiscountLists)
#include "tst_discountlists.moc"
