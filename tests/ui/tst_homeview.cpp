// SPDX-License-Identifier: GPL-3.0-or-later
#include "HomeActions.h"
#include "HomeViewFixture.h"

#include <QSignalSpy>
#include <QTest>

#include <array>
#include <memory>
#include <optional>

// Start-up, tab switching, the history and the back key.
class TestHomeView : public QObject {
    Q_OBJECT

private slots:
    // Goes through the start by hand where the other tests call the fixture's startWithMember, so
    // that the time between creating the components and the decision can be checked as well.
    void startWithMember() {
        HomeViewFixture f;
        QSignalSpy lists(f.view->allDiscounts(), &ScreenHandle::updateDBSignal);
        QSignalSpy history(f.view->salesHistory(), &ScreenHandle::updateDBSignal);
        QSignalSpy settings(f.view->settingsComponent(), &ScreenHandle::updateDBSignal);
        f.view->creationCompleteHandler();
        QVERIFY(f.view->componentsAdded());
        QVERIFY(f.history().isEmpty()); // the update synchronisation is still running
        // Registering for push messages waits for the decision, since only that tells whether
        // there is a member.
        QCOMPARE(f.registrations, 0);
        // Answering with true stands for a member being found. Everything checked from here on is
        // the result of this one call.
        f.answerDecision(true);

        QCOMPARE(f.view->currentState(), KivoraHomeView::COMMON_STATE);
        QVERIFY(f.view->settingsButtonVisible());
        QVERIFY(!f.view->logoutButtonVisible());
        QCOMPARE(f.history(), QStringList{QStringLiteral("AllDiscounts")});
        // The spies were set before the components were created, so a count of one covers the
        // whole start: no screen may be read once at creation and again after the decision.
        QCOMPARE(lists.count(), 1);
        QCOMPARE(history.count(), 1);
        QCOMPARE(settings.count(), 1);
        // A member is registered and listened for; without one there is only the listening, as
        // startWithoutMember shows.
        QCOMPARE(f.registrations, 1);
        QCOMPARE(f.listenings, 1);
        QVERIFY(!f.app.isTheFirstTimeAppOpened());

        // Placing: tabs stacked by ring position at the left edge, overlays parked beyond the right.
        QCOMPARE(f.view->navigationButtonBar()->selectedIndex(), 0);
        // At rest the z value is 3 minus the ring position, giving 3, 2 and 1 for tabs 0, 1 and 2.
        // All three lie at x 0, so the order and the visibility decide which one is seen.
        for (int tab = 0; tab < 3; ++tab) {
            QCOMPARE(f.view->tab(tab)->x(), 0.0);
            QCOMPARE(f.view->tab(tab)->z(), 3 - tab);
            QCOMPARE(f.view->tab(tab)->isVisible(), tab == 0);
        }
        // The overlays keep fixed levels above the resting tabs: the login covers the settings,
        // and the settings cover the detail.
        QCOMPARE(f.view->loginComponent()->z(), 8);
        QCOMPARE(f.view->settingsComponent()->z(), 7);
        QCOMPARE(f.view->detailedDiscount()->z(), 6);
        // The casts give the list a single element type, as the login and settings accessors
        // return pointers to derived classes.
        for (ScreenHandle* overlay :
             {static_cast<ScreenHandle*>(f.view->loginComponent()),
              static_cast<ScreenHandle*>(f.view->settingsComponent()), f.view->detailedDiscount()}) {
            QCOMPARE(overlay->x(), HomeViewFixture::WIDTH);
            QVERIFY(!overlay->isVisible());
        }
    }

    // The update behind a decision says which lists it gave rows; only those read again,
    // both discount lists too once the day has changed since they were read (discounts end
    // by the day), the history too when it was read without a member (its total and message
    // come from its reading). The settings read again as always.
    void decisionReadsOnlyTheListsTheUpdateChanged_data() {
        QTest::addColumn<bool>("atStart"); // the lists were read before the member was known
        // An empty optional means that the view is told nothing at all, which differs from being
        // told that nothing changed: the first reads every list, the second none.
        QTest::addColumn<std::optional<ListChanges>>("changes");
        // Moves the fixture's date forward between the earlier reading and the decision.
        QTest::addColumn<int>("daysLater");
        QTest::addColumn<QList<bool>>("read"); // mass, personal, history
        const QList<bool> none{false, false, false};
        const QList<bool> all{true, true, true};
        // The cautious case: without word from the update, every list has to count as changed.
        QTest::newRow("not told: every list") << false << std::optional<ListChanges>() << 0 << all;
        QTest::newRow("nothing changed") << false << std::optional(ListChanges::none()) << 0 << none;
        QTest::newRow("personal only") << false << std::optional(ListChanges{false, true, false}) << 0
                                       << QList<bool>{false, true, false};
        QTest::newRow("history only") << false << std::optional(ListChanges{false, false, true}) << 0
                                      << QList<bool>{false, false, true};
        // The new day alone is enough to read both discount lists. The history does not depend on
        // the day and stays as it is.
        QTest::newRow("nothing changed, next day")
            << false << std::optional(ListChanges::none()) << 1 << QList<bool>{true, true, false};
        QTest::newRow("history only, next day")
            << false << std::optional(ListChanges{false, false, true}) << 1 << all;
        // The history has to be read although the update brought it nothing, because its earlier
        // reading knew no member. The discount lists do not need one and are left alone.
        QTest::newRow("at start, nothing changed")
            << true << std::optional(ListChanges::none()) << 0 << QList<bool>{false, false, true};
        QTest::newRow("at start, mass only")
            << true << std::optional(ListChanges{true, false, false}) << 0 << QList<bool>{true, false, true};
    }
    // Answers three decisions in a row. The first follows the row; the other two show that what it
    // was told, the new day and the missing member are each used up and do not cause further
    // readings.
    void decisionReadsOnlyTheListsTheUpdateChanged() {
        QFETCH(bool, atStart);
        QFETCH(std::optional<ListChanges>, changes);
        QFETCH(int, daysLater);
        QFETCH(QList<bool>, read);
        HomeViewFixture f;
        // With atStart the decision of the start itself is still open and is the one answered
        // below. Otherwise the start is complete and a push has to open a new decision.
        if (atStart)
            f.view->creationCompleteHandler();
        else
            f.startWithMember();
        f.today = f.today.addDays(daysLater);
        std::array<std::unique_ptr<QSignalSpy>, 3> reads;
        // The spies come after the start so that they count from zero. They are held by pointer
        // because a QSignalSpy can be neither copied nor moved into the array.
        for (int tab = 0; tab < 3; ++tab)
            reads[tab] = std::make_unique<QSignalSpy>(f.view->tab(tab), &ScreenHandle::updateDBSignal);
        QSignalSpy settings(f.view->settingsComponent(), &ScreenHandle::updateDBSignal);
        // A message without components navigates nowhere and only runs the decision again.
        if (!atStart)
            f.view->pushNotificationReceived({}, {});
        // Has to come before the answer, since finishing the decision is what uses the changes.
        if (changes)
            f.view->setDecisionChanges(*changes);
        f.answerDecision(true);
        for (int tab = 0; tab < 3; ++tab)
            QCOMPARE(reads[tab]->size(), read.at(tab) ? 1 : 0);
        // The settings are read with every decision, whatever the update said about the lists.
        QCOMPARE(settings.size(), 1);
        QCOMPARE(f.history(), QStringList{QStringLiteral("AllDiscounts")});

        // What one decision was told does not carry over to the next.
        f.view->pushNotificationReceived({}, {});
        // This decision is told nothing, so each list is read once more: those already read reach
        // 2 and the others 1.
        f.answerDecision(true);
        for (int tab = 0; tab < 3; ++tab)
            QCOMPARE(reads[tab]->size(), read.at(tab) ? 2 : 1);

        // Nor the day or the member once read.
        f.view->pushNotificationReceived({}, {});
        f.view->setDecisionChanges(ListChanges::none());
        // Told that nothing changed, the view must leave every count as it was. In the "nothing
        // changed, next day" row the mass list goes 1, 2, 2 and the history 0, 1, 1.
        f.answerDecision(true);
        for (int tab = 0; tab < 3; ++tab)
            QCOMPARE(reads[tab]->size(), read.at(tab) ? 2 : 1);
    }

    // A database that cannot be opened is handled like one without a member; the flag only decides
    // whether the login screen shows the error.
    void startWithoutMember_data() {
        QTest::addColumn<bool>("databaseError");
        QTest::newRow("no member stored") << false;
        QTest::newRow("database cannot be opened") << true;
    }

    void startWithoutMember() {
        QFETCH(bool, databaseError);
        HomeViewFixture f;
        f.startWithoutMember(databaseError);
        QCOMPARE(f.view->currentState(), KivoraHomeView::LOGIN_STATE);
        QVERIFY(!f.view->settingsButtonVisible());
        QVERIFY(!f.view->logoutButtonVisible());
        // The login stands alone, with no tab entry beneath it, so the back key quits here instead
        // of uncovering the lists.
        QCOMPARE(f.history(), QStringList{QStringLiteral("LoginComponent")});
        QCOMPARE(f.view->loginComponent()->x(), 0.0); // at once, no slide
        QVERIFY(f.view->loginComponent()->isVisible());
        QCOMPARE(f.view->loginComponent()->dbError(), databaseError);
        QVERIFY(f.app.isTheFirstTimeAppOpened());
        QVERIFY(!f.app.isUserLogIn());
        // There is no member to register, but messages are listened for all the same.
        QCOMPARE(f.registrations, 0);
        QCOMPARE(f.listenings, 1);
        // The tab bar and lists are there behind the login screen.
        QVERIFY(f.view->componentsAdded());
        QVERIFY(f.view->allDiscounts()->isVisible());
    }

    void noSecondPushSubscriptionOnceAMessageArrived() {
        HomeViewFixture f;
        // Has to be set before the start, because the start is where the view decides whether to
        // subscribe.
        f.alreadyReceivedPush = true;
        f.startWithMember();
        QCOMPARE(f.registrations, 0);
        QCOMPARE(f.listenings, 0);
        emit f.app.pushNotificationSignal({QStringLiteral("mass_discounts")}, {});
        QCOMPARE(f.decisions, 1); // not subscribed: the decision does not run again
    }

    // The front column serves twice, for the tab on screen and for the button marked in the bar,
    // which must agree after each row.
    void navigation_data() {
        QTest::addColumn<QString>("actions");
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<int>("front");
        QTest::addColumn<int>("quits");

        const QString all = QStringLiteral("AllDiscounts");
        const QString sms = QStringLiteral("SMSDiscounts");
        const QString sales = QStringLiteral("SalesHistory");
        QTest::newRow("back on tab 0 closes the client") << "b" << QStringList{all} << 0 << 1;
        QTest::newRow("logo on tab 0 does nothing") << "l" << QStringList{all} << 0 << 0;
        QTest::newRow("tap keeps the first tab under the history")
            << "t2" << QStringList{all, sales} << 2 << 0;
        QTest::newRow("tapping the selected tab changes nothing") << "t0" << QStringList{all} << 0 << 0;
        // Five taps on top of the first tab make six entries. The history keeps five, so the
        // oldest, AllDiscounts, drops out.
        QTest::newRow("five newest entries")
            << "t1 t2 t1 t2 t1" << QStringList{sms, sales, sms, sales, sms} << 1 << 0;
        // The logo does not add an entry: {AllDiscounts, SMSDiscounts, SalesHistory} is replaced
        // by the first tab alone.
        QTest::newRow("logo from tab 2") << "t1 t2 l" << QStringList{all} << 0 << 0;
        QTest::newRow("logo from tab 1") << "t1 l" << QStringList{all} << 0 << 0;
        QTest::newRow("back after a tap") << "t1 b" << QStringList{all} << 0 << 0;
        // The two taps give three entries. Two presses take the history down to the first tab, and
        // the third finds nothing beneath and quits.
        QTest::newRow("back to the end") << "t2 t1 b b b" << QStringList{all} << 0 << 1;
        // The tabs form a ring, so the swipes go to 1, 2 and then round to 0 again. The first tab
        // gets a second entry, as the history records visits and not distinct screens.
        QTest::newRow("three leftward swipes") << "s- s- s-" << QStringList{all, sms, sales, all} << 0 << 0;
        // The ring also wraps the other way: the tab before 0 is 2.
        QTest::newRow("rightward swipe brings the previous tab") << "s+" << QStringList{all, sales} << 2 << 0;
        // Traced from tab 0: 2, then 1, then 2 again. A swipe back adds an entry like any other
        // and does not remove the one before it.
        QTest::newRow("swipes both ways") << "s+ s+ s-" << QStringList{all, sales, sms, sales} << 2 << 0;
        // Over the detail a rightward swipe acts as back and turns no tab.
        QTest::newRow("swipe right closes the detail") << "d s+" << QStringList{all} << 0 << 0;
        QTest::newRow("swipe left over the detail does nothing")
            << "d s-" << QStringList{all, QStringLiteral("DetailedDiscount")} << 0 << 0;
        // Six taps make seven entries, trimmed to sales, sms, sales, sms, sales. Four presses
        // leave the last of these, so the history can end on a tab other than the first.
        QTest::newRow("history entries after a trim")
            << "t1 t2 t1 t2 t1 t2 b b b b" << QStringList{sales} << 2 << 0;
        // A single entry does not mean that the first tab is in front. Here the lone entry is tab
        // 2, and the logo still has to replace it.
        QTest::newRow("logo on a lone tab 2 entry")
            << "t1 t2 t1 t2 t1 t2 b b b b l" << QStringList{all} << 0 << 0;
    }

    // Plays one row and then checks that the history, the front tab, the marked button and the
    // ring of tabs all tell the same story.
    void navigation() {
        QFETCH(QString, actions);
        QFETCH(QStringList, history);
        QFETCH(int, front);
        QFETCH(int, quits);
        HomeViewFixture f;
        f.startWithMember();
        QSignalSpy quit(f.view.get(), &KivoraHomeView::quitRequested);
        play(f, actions);
        QCOMPARE(f.history(), history);
        QCOMPARE(f.frontTab(), front);
        QCOMPARE(f.view->navigationButtonBar()->selectedIndex(), front);
        QCOMPARE(quit.count(), quits);
        QCOMPARE(brokenRing(*f.view), QString());
    }

    // Checks every step of the way back and not just its end. The history starts as tabs 1, 2, 1,
    // 2, 1.
    void backWalksTheTrimmedHistory() {
        HomeViewFixture f;
        f.startWithMember();
        QSignalSpy quit(f.view.get(), &KivoraHomeView::quitRequested);
        play(f, QStringLiteral("t1 t2 t1 t2 t1"));
        // Four presses show the earlier entries in turn, without quitting.
        for (int expected : {2, 1, 2, 1}) {
            play(f, QStringLiteral("b"));
            QCOMPARE(f.frontTab(), expected);
            QCOMPARE(f.view->navigationButtonBar()->selectedIndex(), expected);
            QCOMPARE(quit.count(), 0);
        }
        // The trim removed the entry for tab 0, so the last one is tab 1 and this press quits from
        // there without showing the first tab.
        play(f, QStringLiteral("b"));
        QCOMPARE(quit.count(), 1);
    }

    // Back first closes what stands open on the screen on top, or only takes the focus out
    // of a text field; a press that finds neither navigates.
    void backClosesWhatStandsOpenFirst_data() {
        QTest::addColumn<QString>("before");
        // The index of the tab with an open drop-down, or -1 for none.
        QTest::addColumn<int>("openOnTab");
        QTest::addColumn<bool>("textFocus");
        QTest::addColumn<QStringList>("afterFirst");
        QTest::addColumn<int>("closedByFirst");
        QTest::addColumn<QStringList>("afterSecond");
        QTest::addColumn<int>("closedBySecond");
        const QStringList all{QStringLiteral("AllDiscounts")};
        const QStringList sales = all + QStringList{QStringLiteral("SalesHistory")};
        // The first press closes the drop-down and leaves the history alone; the second finds
        // nothing open and goes back.
        QTest::newRow("drop-down on the tab on screen") << "t2" << 2 << false << sales << 1 << all << 0;
        // Taking the focus out of the field uses up the press although nothing was closed, hence
        // the count of 0 with an unchanged history.
        QTest::newRow("text field focused") << "t2" << -1 << true << sales << 0 << all << 0;
        // One press deals with both, so the second already navigates.
        QTest::newRow("both at once") << "t2" << 2 << true << sales << 1 << all << 0;
        // Left open on a tab beneath: it counts once that tab is on screen again.
        QTest::newRow("drop-down on a tab not on screen") << "t2" << 0 << false << all << 0 << all << 1;
        // The detail is on top, so the first press closes it and leaves the tab's drop-down alone.
        // The second press closes the drop-down and therefore does not quit.
        QTest::newRow("drop-down beneath the detail") << "d" << 0 << false << all << 0 << all << 1;
    }

    void backClosesWhatStandsOpenFirst() {
        QFETCH(QString, before);
        QFETCH(int, openOnTab);
        QFETCH(bool, textFocus);
        QFETCH(QStringList, afterFirst);
        QFETCH(int, closedByFirst);
        QFETCH(QStringList, afterSecond);
        QFETCH(int, closedBySecond);
        HomeViewFixture f;
        f.startWithMember();
        play(f, before);
        // The drop-down is opened only after the first actions have been played. Set up earlier,
        // it would already be closed by the tab change, see leavingTheScreenClosesItsDropDown.
        bool open = openOnTab >= 0;
        int closed = 0;
        // Each tab gets a callback that returns true only when it closed something, which tells
        // the view that the press is used up. The tab number is captured by value because the loop
        // variable changes, while open and closed are shared by all three.
        for (int tab = 0; tab < 3; ++tab)
            f.view->tab(tab)->setCloseTransient([&, tab] {
                if (tab != openOnTab || !open)
                    return false;
                open = false;
                ++closed;
                return true;
            });
        QSignalSpy quit(f.view.get(), &KivoraHomeView::quitRequested);
        // Called directly because the text focus is an argument here. The key counts as handled
        // whether it closed something, took the focus away or navigated.
        QVERIFY(f.view->backKeyPressedHandler(textFocus));
        f.settle();
        QCOMPARE(f.history(), afterFirst);
        QCOMPARE(closed, closedByFirst);
        play(f, QStringLiteral("b"));
        QCOMPARE(f.history(), afterSecond);
        QCOMPARE(closed, closedByFirst + closedBySecond);
        // In the last two rows the history is down to one entry at the second press, which would
        // quit if the drop-down did not take it.
        QCOMPARE(quit.count(), 0);
    }

    // A drop-down does not outlive its screen: it closes when another screen comes on top.
    void leavingTheScreenClosesItsDropDown_data() {
        QTest::addColumn<QString>("leave");
        QTest::newRow("tab tap") << QStringLiteral("t1");
        QTest::newRow("swipe") << QStringLiteral("s+");
        QTest::newRow("detail opened") << QStringLiteral("d");
        QTest::newRow("settings opened") << QStringLiteral("a");
    }

    // Uses four ways to bring another screen on top: two change the tab and two open an overlay.
    // The drop-down has to close in each without the back key.
    void leavingTheScreenClosesItsDropDown() {
        QFETCH(QString, leave);
        HomeViewFixture f;
        f.startWithMember();
        bool open = true;
        // std::exchange returns the old value and clears the flag, so the callback reports a
        // closing the first time and nothing on later calls.
        f.view->tab(0)->setCloseTransient([&open] { return std::exchange(open, false); });
        play(f, leave);
        QVERIFY(!open);
    }

    // After the two taps the ring no longer starts with tab 0. The logo has to put all three tabs
    // back to positions 0, 1 and 2, not just bring the first one to the front; otherwise later
    // swipes would go to the wrong neighbour.
    void logoRestoresTheRing() {
        HomeViewFixture f;
        f.startWithMember();
        play(f, QStringLiteral("t1 t2 l"));
        for (int tab = 0; tab < 3; ++tab)
            QCOMPARE(f.view->tabPosition(tab), tab);
    }

    // Where a tab enters, and how long it takes.
    void slideIn_data() {
        QTest::addColumn<QString>("actions");
        // A tab number, or -1 for the detail and -2 for the settings, which slideIn turns into the
        // screen to watch.
        QTest::addColumn<int>("tab");
        QTest::addColumn<qreal>("startX");
        QTest::addColumn<int>("durationMs");

        QTest::newRow("tab tapped forwards") << "t1" << 1 << HomeViewFixture::WIDTH << 200;
        // A tap brings the tab in from the right whichever way round it lies; only a rightward
        // swipe starts at the left edge, with a negative x.
        QTest::newRow("tab tapped backwards still from the right")
            << "t2" << 2 << HomeViewFixture::WIDTH << 200;
        QTest::newRow("leftward swipe") << "s-" << 1 << HomeViewFixture::WIDTH << 200;
        QTest::newRow("rightward swipe from the left") << "s+" << 2 << -HomeViewFixture::WIDTH << 200;
        QTest::newRow("detail") << "d" << -1 << HomeViewFixture::WIDTH << 400;
        QTest::newRow("settings") << "a" << -2 << HomeViewFixture::WIDTH << 200;
    }

    // Follows a single slide from its first position to its end and checks direction, length and
    // that it never moves backwards.
    void slideIn() {
        QFETCH(QString, actions);
        QFETCH(int, tab);
        QFETCH(qreal, startX);
        QFETCH(int, durationMs);
        HomeViewFixture f;
        f.startWithMember();
        ScreenHandle* moving = tab >= 0    ? f.view->tab(tab)
                               : tab == -1 ? f.view->detailedDiscount()
                                           : static_cast<ScreenHandle*>(f.view->settingsComponent());
        QList<qreal> xs;
        // Connected before the action, so that every position is recorded, including those between
        // the steps looked at below.
        QObject::connect(moving, &ScreenHandle::xChanged, moving, [&] { xs << moving->x(); });

        const QString action = actions;
        // The handlers are called one by one here, not through play, because the checks need the
        // slide while it is still running. mid(1) cuts off the "t" and leaves the tab number.
        if (action == QLatin1String("t1") || action == QLatin1String("t2"))
            f.view->navigationButtonBar()->tap(action.mid(1).toInt());
        else if (action == QLatin1String("s-"))
            f.view->gestureSwipeHandler(-1);
        else if (action == QLatin1String("s+"))
            f.view->gestureSwipeHandler(1);
        else if (action == QLatin1String("d"))
            emit f.app.detailedDiscountSignal_READY();
        else
            f.view->actionContent_clickHandler();

        // The slide has to start within the call itself; no time has been stepped yet.
        QVERIFY(moving->isSliding());
        // A tab is lifted above its neighbours while it slides. Overlays are left out because they
        // have fixed levels.
        if (tab >= 0)
            QCOMPARE(moving->z(), KivoraHomeView::LEVEL_SLIDING_TAB);
        QCOMPARE(moving->x(), startX);
        // Brackets the duration by 30 ms on either side: a slide of 200 ms must still run at 170
        // and be over at 230, one of 400 ms at 370 and 430.
        f.step(durationMs - 30);
        QVERIFY(moving->isSliding());
        QVERIFY(std::abs(moving->x()) < std::abs(startX)); // under way, linearly towards 0
        QVERIFY(std::abs(moving->x()) > 0);
        f.step(60);
        QVERIFY(!moving->isSliding());
        QCOMPARE(moving->x(), 0.0);
        // Distances from 0 are compared, not the positions, so the same check serves slides from
        // the left, where x is negative and rises.
        for (int i = 1; i < xs.size(); ++i)
            QVERIFY(std::abs(xs[i]) <= std::abs(xs[i - 1]));
    }

    void tapDuringASlide_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        // A tab slides for 200 ms, so 20 and 180 hit the first slide just after its start and just
        // before its end.
        QTest::addColumn<int>("afterMs");
        QTest::newRow("1 then 2, early") << 1 << 2 << 20;
        QTest::newRow("1 then 2, late") << 1 << 2 << 180;
        QTest::newRow("2 then back to 0") << 2 << 0 << 100;
        QTest::newRow("1 then 0") << 1 << 0 << 100;
    }

    // A second tap must neither wait for the running slide nor be lost. After both have finished,
    // the tab tapped last has to be in front with the ring intact.
    void tapDuringASlide() {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, afterMs);
        HomeViewFixture f;
        f.startWithMember();
        f.view->navigationButtonBar()->tap(first);
        f.step(afterMs);
        f.view->navigationButtonBar()->tap(second);
        QVERIFY(f.view->tab(second)->isSliding()); // starts at once
        f.settle();
        QCOMPARE(brokenRing(*f.view), QString());
        QCOMPARE(f.frontTab(), second);
        QCOMPARE(f.view->navigationButtonBar()->selectedIndex(), second);
        // 3 is the highest resting level, that of ring position 0, so the tab has come down from
        // the level it had while sliding.
        QCOMPARE(f.view->tab(second)->z(), 3);
        // The starting tab plus one entry for each tap: the slide that was overtaken is still
        // recorded.
        QCOMPARE(f.history().size(), 3);
    }

    // A tab tapped back while its own slide runs: the new slide replaces the old one and the old
    // completion never runs, so the tab is pushed once.
    void newSlideCancelsTheRunningOne() {
        HomeViewFixture f;
        f.startWithMember();
        f.view->navigationButtonBar()->tap(1);
        f.step(50);
        f.view->navigationButtonBar()->tap(0);
        f.step(50);
        f.view->navigationButtonBar()->tap(1);
        // The second slide begins again at the right edge and does not carry on from where the
        // first one had got to.
        QCOMPARE(f.view->tab(1)->x(), HomeViewFixture::WIDTH);
        f.settle();
        // Tab 1 is tapped at 0 ms, tab 0 at 50 and tab 1 again at 100. The first slide is
        // cancelled and adds nothing; that of tab 0 ends at 250 ms and the new one at 300, which
        // gives this order.
        QCOMPARE(f.history(), (QStringList{QStringLiteral("AllDiscounts"), QStringLiteral("AllDiscounts"),
                                           QStringLiteral("SMSDiscounts")}));
        QCOMPARE(f.frontTab(), 1);
        QCOMPARE(brokenRing(*f.view), QString());
    }

    // Going to the background and back must not navigate or touch the history. Tab 1 is opened
    // first, because a reset to the first tab would go unnoticed from tab 0.
    void activationChangesOnlyTheFlag() {
        HomeViewFixture f;
        f.startWithMember();
        play(f, QStringLiteral("t1"));
        const QStringList before = f.history();
        f.app.setIsAppInForeground(false);
        f.app.setIsAppInForeground(true);
        QCOMPARE(f.history(), before);
        QCOMPARE(f.frontTab(), 1);
    }
};

// As with the overlay tests, a QCoreApplication is enough. Time passes through the fixture's step
// and settle, so no window or display is needed.
QTEST_GUILESS_MAIN(TestHomeView)
#include "tst_homeview.moc"
