// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellFixture.h"

#include "../ui_discounts/DiscountFixture.h"
#include "AccessibleItems.h"
#include "AccountScreens.h"
#include "AllDiscounts.h"
#include "DiscountScreens.h"
#include "KivoraAppState.h"
#include "KivoraHomeView.h"
#include "LocalDBQueries.h"
#include "MemberCard.h"
#include "SMSDiscounts.h"
#include "ScreenHandle.h"
#include "SettingsComponent.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KivoraPlugin)

using namespace DiscountFixture;

namespace {

ScreenHandle* handleNamed(KivoraHomeView* view, const QString& name) {
    const QList<ScreenHandle*> all{view->allDiscounts(),     view->smsDiscounts(), view->salesHistory(),
                                   view->detailedDiscount(), view->memberCard(),   view->settingsComponent(),
                                   view->loginComponent()};
    for (ScreenHandle* handle : all)
        if (handle->name() == name)
            return handle;
    return nullptr;
}

// A member, a mass discount and a personal one, so every screen has something to show.
void storeClub(TestDatabase& db) {
    QVERIFY(db.insert(LocalDBQueries::insertInUsers(),
                      {{{QStringLiteral("phone_number"), QStringLiteral("888000111")},
                        {QStringLiteral("pin"), QStringLiteral("4321")},
                        {QStringLiteral("first_name"), QStringLiteral("Мария")},
                        {QStringLiteral("last_name"), QStringLiteral("Демирева")}}}));
    QVERIFY(addDiscountTypes(db));
    const qint64 first = addProduct(db, 501, QStringLiteral("Под игото"), QStringLiteral("Иван Вазов"), 12.5);
    const qint64 second = addProduct(db, 502, QStringLiteral("Тютюн"), QStringLiteral("Димитър Димов"), 30);
    QVERIFY(first > 0 && second > 0);
    QVERIFY(addDiscounts(db, DiscountTable::Mass,
                         {discount(1, first, 2, 20, QStringLiteral("2024-03-01 10:00:00"))}));
    QVERIFY(addDiscounts(db, DiscountTable::Personal,
                         {discount(2, second, 1, 2.5, QStringLiteral("2024-03-02 10:00:00"))}));
}

// What a screen reader finds in the window, as text.
// Taken once a frame has been drawn: a view built in the background may still have its
// positioners' layout pending until the polish before the next frame.
QByteArray readOut(QQuickWindow* window) {
    QSignalSpy drawn(window, &QQuickWindow::frameSwapped);
    window->update();
    if (!drawn.wait(10000))
        qWarning("no frame was drawn");
    return QJsonDocument(AccessibleItems::of(window).toJson()).toJson();
}

} // namespace

// The screens' views are built on first use: the one on view with the window, the others
// when they first show, or in the background once the first screen has been drawn.
class TestLazyScreens : public QObject {
    Q_OBJECT

private slots:
    // Each screen by the handle's name, and an item that only its view has.
    void screens_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("item");
        QTest::newRow("all discounts")
            << QStringLiteral("AllDiscounts") << QStringLiteral("allDiscountsList");
        QTest::newRow("personal discounts")
            << QStringLiteral("SMSDiscounts") << QStringLiteral("smsDiscountsList");
        QTest::newRow("purchase history") << QStringLiteral("SalesHistory") << QStringLiteral("salesList");
        QTest::newRow("detail") << QStringLiteral("DetailedDiscount") << QStringLiteral("detailFlickable");
        QTest::newRow("member card") << QStringLiteral("MemberCard") << QStringLiteral("memberCardName");
        QTest::newRow("settings") << QStringLiteral("SettingsComponent")
                                  << QStringLiteral("updateUserDetailstBtn");
        QTest::newRow("login") << QStringLiteral("LoginComponent") << QStringLiteral("sendRequestBtn");
    }

    // The window loads with the view of the first tab alone; showing a screen builds its view
    // at once, before anything is drawn.
    void builtWhenFirstShown_data() { screens_data(); }
    void builtWhenFirstShown() {
        QFETCH(QString, screen);
        QFETCH(QString, item);
        ShellFixture shell;
        QVERIFY2(shell.start(160, {480, 800}, false), qPrintable(shell.error()));
        ScreenHandle* handle = handleNamed(shell.homeView(), screen);
        QVERIFY(handle);
        const bool onView = screen == QLatin1String("AllDiscounts");
        QCOMPARE(handle->isViewBuilt(), onView);
        QCOMPARE(shell.item(item) != nullptr, onView);

        handle->setVisible(true);
        QVERIFY(handle->isViewBuilt());
        QVERIFY(shell.item(item));
        // Only that one.
        for (const QString& other : {QStringLiteral("SMSDiscounts"), QStringLiteral("DetailedDiscount")})
            if (other != screen)
                QVERIFY(!handleNamed(shell.homeView(), other)->isViewBuilt());
    }

    // After the first frame without the splash the other views are built in the background,
    // and start-up counts as busy until they are; a screen that shows meanwhile has its view
    // finished at once.
    void builtAheadAfterTheFirstScreen() {
        ShellFixture shell;
        storeClub(shell.db());
        QVERIFY2(shell.start(), qPrintable(shell.error()));
        KivoraHomeView* view = shell.homeView();
        QVERIFY(!shell.kivora().splashVisible());
        QVERIFY(shell.kivora().busy());
        QVERIFY(!view->smsDiscounts()->isViewBuilt());

        shell.kivora().buildViewsAhead();
        QVERIFY(view->buildingViews());
        QVERIFY(!view->memberCard()->isViewBuilt());
        view->memberCard()->setVisible(true);
        QVERIFY(view->memberCard()->isViewBuilt());
        QCOMPARE(shell.item(QStringLiteral("memberCardName"))->property("text").toString(),
                 QStringLiteral("Мария Демирева"));
        view->memberCard()->setVisible(false);

        QTRY_VERIFY(shell.settled());
        QVERIFY(!view->buildingViews());
        for (const QString& item :
             {QStringLiteral("smsDiscountsList"), QStringLiteral("salesList"),
              QStringLiteral("detailFlickable"), QStringLiteral("updateUserDetailstBtn"),
              QStringLiteral("sendRequestBtn")})
            QVERIFY2(shell.item(item), qPrintable(item));
    }

    // A tab tapped before its view was built slides in with its list.
    void aTabShowsItsListOnFirstUse() {
        ShellFixture shell;
        storeClub(shell.db());
        QVERIFY2(shell.start(), qPrintable(shell.error()));
        KivoraHomeView* view = shell.homeView();
        QVERIFY(!view->smsDiscounts()->isViewBuilt());
        view->navigationTabs_changeHandler(0, 1);
        QVERIFY(view->smsDiscounts()->isViewBuilt());
        QVERIFY(!view->salesHistory()->isViewBuilt());
        QTRY_VERIFY(shell.settled());
        QCOMPARE(view->historyNames().last(), QStringLiteral("SMSDiscounts"));
        QQuickItem* list = shell.item(QStringLiteral("smsDiscountsList"));
        QVERIFY(list && list->isVisible());
        QTRY_COMPARE(list->property("count").toInt(), 1);
        QCOMPARE(list->mapToScene(QPointF(0, 0)).x(), 0.0);
    }

    // A detail opened by a push message before its view was built shows the discount.
    void aPushOpensTheDetailOnFirstUse() {
        ShellFixture shell;
        storeClub(shell.db());
        QVERIFY2(shell.start(), qPrintable(shell.error()));
        KivoraHomeView* view = shell.homeView();
        QTRY_COMPARE(shell.kivora().discountScreens()->allDiscounts()->count(), 1);
        QVERIFY(!view->detailedDiscount()->isViewBuilt());
        const QVariantMap row = shell.kivora().discountScreens()->allDiscounts()->rows().front().toMap();
        emit shell.kivora().appState()->detailedDiscountSignal_SHOW(row);
        QVERIFY(view->detailedDiscount()->isViewBuilt());
        QTRY_VERIFY(shell.settled());
        QCOMPARE(view->historyNames().last(), QStringLiteral("DetailedDiscount"));
        QCOMPARE(shell.item(QStringLiteral("detailTitle"))->property("text").toString(),
                 QStringLiteral("Под игото"));
        QCOMPARE(shell.item(QStringLiteral("detailFlickable"))->mapToScene(QPointF(0, 0)).x(), 0.0);
    }

    // The first read of a screen's view model: at once, or, where deferred, when the view is
    // first wanted; a reload meanwhile takes its place.
    void firstRead_data() {
        QTest::addColumn<bool>("deferred");
        QTest::addColumn<bool>("reloadFirst");
        QTest::addColumn<bool>("byShowing");
        QTest::addColumn<int>("readsAtOnce");
        QTest::addColumn<int>("readsWhenWanted");
        QTest::newRow("at once") << false << false << false << 1 << 1;
        QTest::newRow("deferred, built ahead") << true << false << false << 0 << 1;
        QTest::newRow("deferred, shown") << true << false << true << 0 << 1;
        QTest::newRow("deferred, reloaded first") << true << true << false << 1 << 1;
    }
    void firstRead() {
        QFETCH(bool, deferred);
        QFETCH(bool, reloadFirst);
        QFETCH(bool, byShowing);
        QFETCH(int, readsAtOnce);
        QFETCH(int, readsWhenWanted);
        ScreenHandle handle(QStringLiteral("SMSDiscounts"), 1);
        handle.setFirstReadWhenWanted(deferred);
        QObject model;
        int reads = 0;
        QObject::connect(&handle, &ScreenHandle::updateDBSignal, &model, [&reads] { ++reads; });
        handle.firstRead(&model, [&reads] { ++reads; });
        if (reloadFirst)
            emit handle.updateDBSignal();
        QCOMPARE(reads, readsAtOnce);
        if (byShowing)
            handle.setVisible(true);
        else
            handle.wantView();
        QCOMPARE(reads, readsWhenWanted);
        handle.setVisible(false);
        handle.setVisible(true);
        QCOMPARE(reads, readsWhenWanted);
    }

    // In the client what the screens not on view at start show (the lists, the member card,
    // the settings form) is read after the first frame, and shows what is stored.
    void hiddenListsReadAfterTheFirstScreen() {
        ShellFixture shell;
        shell.readHiddenListsOnFirstUse = true;
        storeClub(shell.db());
        QVERIFY2(shell.start(160, {480, 800}, false), qPrintable(shell.error()));
        DiscountScreens* discounts = shell.kivora().discountScreens();
        AccountScreens* account = shell.kivora().accountScreens();
        QCOMPARE(discounts->allDiscounts()->count(), 1);
        QCOMPARE(discounts->smsDiscounts()->count(), 0);
        QCOMPARE(account->memberCard()->name(), QString());
        QCOMPARE(account->settingsComponent()->phoneNumber(), QString());
        shell.kivora().start();
        QTRY_VERIFY(shell.settled());
        QCOMPARE(discounts->smsDiscounts()->count(), 1);
        QCOMPARE(account->memberCard()->name(), QStringLiteral("Мария Демирева"));
        QVERIFY(account->settingsComponent()->phoneNumber().contains(QStringLiteral("888000111")));
    }

    // In the client the first list is read on a thread of its own while the window loads:
    // the splash stays, and start-up counts as busy, until its rows are in the list, so the
    // first screen shows them.
    void theSplashWaitsForTheFirstList() {
        ShellFixture shell;
        shell.readFirstListAhead = true;
        storeClub(shell.db());
        QVERIFY2(shell.start(), qPrintable(shell.error()));
        AllDiscounts* all = shell.kivora().discountScreens()->allDiscounts();
        QVERIFY(all->awaitingReadAhead());
        QVERIFY(shell.homeView()->componentsAdded());
        QVERIFY(shell.kivora().splashVisible());
        QVERIFY(shell.kivora().busy());
        QCOMPARE(all->count(), 0);
        QSignalSpy splash(&shell.kivora(), &Kivora::splashVisibleChanged);
        QVERIFY(splash.wait());
        QVERIFY(!shell.kivora().splashVisible());
        QCOMPARE(all->count(), 1);
        QTRY_VERIFY(shell.settled());
        QCOMPARE(shell.item(QStringLiteral("allDiscountsList"))->property("count").toInt(), 1);
    }

    // The executable's start: the first list read and the window's files compiling while the
    // client is made, the hidden lists read on first use. The window it loads reads out as
    // the plain one.
    void theExecutablesStartShowsTheSame() {
        QByteArray shown[2];
        for (const bool prepared : {false, true}) {
            ShellFixture shell;
            shell.prepareEngine = prepared;
            shell.readHiddenListsOnFirstUse = prepared;
            shell.readFirstListAhead = prepared;
            storeClub(shell.db());
            QVERIFY2(shell.start(), qPrintable(shell.error()));
            QTRY_VERIFY(shell.settled());
            shell.homeView()->navigationTabs_changeHandler(0, 1);
            QTRY_VERIFY(shell.settled());
            shown[prepared ? 1 : 0] = readOut(shell.window());
        }
        QVERIFY(shown[0].contains("\"items\""));
        QCOMPARE(shown[1], shown[0]);
    }

    // A view built when its screen first shows reads out the same as one built ahead in the
    // background: the same items, names and places.
    void sameWhicheverWayBuilt_data() { screens_data(); }
    void sameWhicheverWayBuilt() {
        QFETCH(QString, screen);
        QByteArray shown[2];
        for (const bool ahead : {true, false}) {
            ShellFixture shell;
            storeClub(shell.db());
            QVERIFY2(shell.start(), qPrintable(shell.error()));
            ScreenHandle* handle = handleNamed(shell.homeView(), screen);
            // On top of everything, where it stands when it shows.
            const auto show = [handle] {
                handle->setZ(50);
                handle->setX(0);
                handle->setVisible(true);
            };
            if (!ahead)
                show();
            QTRY_VERIFY(shell.settled());
            if (ahead)
                show();
            QTRY_VERIFY(shell.settled());
            QVERIFY(handle->isViewBuilt());
            shown[ahead ? 0 : 1] = readOut(shell.window());
        }
        QVERIFY(shown[0].contains("\"items\""));
        QCOMPARE(shown[1], shown[0]);
    }
};

QTEST_MAIN(TestLazyScreens)
#include "tst_lazyscreens.moc"
