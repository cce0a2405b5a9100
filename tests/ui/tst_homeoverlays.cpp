// SPDX-License-Identifier: GPL-3.0-or-later
#include "HomeActions.h"
#include "HomeViewFixture.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// These names are what f.history() returns for the screens, oldest entry first and the screen on
// top last. Opening the settings from the first tab therefore has to read {ALL, SETTINGS}.
const QString ALL = QStringLiteral("AllDiscounts");
const QString SMS = QStringLiteral("SMSDiscounts");
const QString SETTINGS = QStringLiteral("SettingsComponent");
const QString LOGIN = QStringLiteral("LoginComponent");
const QString DETAIL = QStringLiteral("DetailedDiscount");
const QString CARD = QStringLiteral("MemberCard");

// Parked needs both halves, position and visibility. An overlay midway through a slide is neither
// parked nor on screen, so one check is not the negation of the other and the tests often make
// both. It compares with the fixture's own width, so it no longer fits once a test has resized the
// view; resizeKeepsOverlaysParked compares x directly instead.
bool parked(const ScreenHandle* overlay) {
    return overlay->x() == HomeViewFixture::WIDTH && !overlay->isVisible();
}

// This says nothing about being on top: a detail lying under the member card still counts as on
// screen, because the card covers it without moving or hiding it.
bool onScreen(const ScreenHandle* overlay) {
    return overlay->x() == 0 && overlay->isVisible();
}
} // namespace

// Settings, login and detail over the tabs; the login skipped; push messages.
class TestHomeOverlays : public QObject {
    Q_OBJECT

private slots:
    // The same button serves twice: in the common state "a" opens the settings, and from then on
    // it is the log-out button. The back key must undo all of it: position, history entry, state
    // and the shown flag.
    void settingsOpenAndClose() {
        HomeViewFixture f;
        f.startWithMember();
        SettingsScreenHandle* settings = f.view->settingsComponent();
        // The spies are created after the start, which itself has the settings read once. The
        // single reload counted further down therefore belongs to closing the screen alone.
        QSignalSpy reload(settings, &ScreenHandle::updateDBSignal);
        QSignalSpy focus(f.view.get(), &KivoraHomeView::focusTabBarRequested);
        play(f, QStringLiteral("a"));
        QCOMPARE(f.view->currentState(), KivoraHomeView::SETTINGS_STATE);
        QVERIFY(f.view->logoutButtonVisible());
        QCOMPARE(f.history(), (QStringList{ALL, SETTINGS}));
        QVERIFY(onScreen(settings));
        QVERIFY(settings->setingsComponentShown());
        // Counted before the back key is played, so the one focus request comes from opening the
        // settings and not from closing them.
        QCOMPARE(focus.count(), 1);

        play(f, QStringLiteral("b"));
        QVERIFY(parked(settings));
        QCOMPARE(reload.count(), 1); // unsaved edits dropped
        QCOMPARE(f.view->currentState(), KivoraHomeView::COMMON_STATE);
        QCOMPARE(f.history(), QStringList{ALL});
        QVERIFY(!settings->setingsComponentShown());
    }

    // Here the settings screen itself asks to be closed, instead of the back key doing it. The
    // result has to be the same, with the settings read again and the discount lists left alone.
    void settingsFinishedWith() {
        HomeViewFixture f;
        f.startWithMember();
        QSignalSpy lists(f.view->allDiscounts(), &ScreenHandle::updateDBSignal);
        QSignalSpy settings(f.view->settingsComponent(), &ScreenHandle::updateDBSignal);
        play(f, QStringLiteral("a"));
        // The signal is emitted directly and not through play, so settle is needed to run the
        // closing slide to its end before the screen can be checked as parked.
        emit f.view->settingsComponent()->hideSettingsComponentSignal();
        f.settle();
        QCOMPARE(lists.count(), 0); // the settings screen was open: no list reload
        QCOMPARE(settings.count(), 1);
        QCOMPARE(f.history(), QStringList{ALL});
        QVERIFY(parked(f.view->settingsComponent()));
        QVERIFY(f.view->funcButtonClicked());
        QCOMPARE(f.view->currentState(), KivoraHomeView::COMMON_STATE);
    }

    // The first "a" opens the settings; the second one presses what is now the log-out button and
    // brings the login screen over them.
    void logoutOverSettings() {
        HomeViewFixture f;
        f.startWithMember();
        QSignalSpy clear(f.view->loginComponent(), &LoginScreenHandle::clearFieldsSignal);
        QSignalSpy settingsReload(f.view->settingsComponent(), &ScreenHandle::updateDBSignal);
        play(f, QStringLiteral("a a"));
        QCOMPARE(f.view->currentState(), KivoraHomeView::LOGIN_STATE);
        QCOMPARE(f.history(), (QStringList{ALL, SETTINGS, LOGIN}));
        QVERIFY(onScreen(f.view->loginComponent()));
        // The covered settings screen leaves the display but keeps its history entry, so what the
        // history holds and what is visible have to be checked separately.
        QVERIFY(parked(f.view->settingsComponent()));
        QVERIFY(!f.view->settingsComponent()->setingsComponentShown());

        // One back key takes away two entries: {ALL, SETTINGS, LOGIN} becomes {ALL}, without a
        // stop at the settings. Both screens are tidied on the way, the login by clearing its
        // fields and the settings by reading again.
        play(f, QStringLiteral("b"));
        QCOMPARE(clear.count(), 1);
        QCOMPARE(settingsReload.count(), 1);
        QCOMPARE(f.history(), QStringList{ALL});
        QCOMPARE(f.view->currentState(), KivoraHomeView::COMMON_STATE);
        QVERIFY(parked(f.view->loginComponent()));
        QVERIFY(f.app.isUserLogIn()); // log-out only shows the login screen
        QVERIFY(!f.app.isTheFirstTimeAppOpened());
    }

    // The detail is parked as soon as the settings cover it, yet its entry stays until the
    // settings close; then both entries go at once and the tab is on top again.
    void settingsCoverTheDetail() {
        HomeViewFixture f;
        f.startWithMember();
        QSignalSpy hidden(&f.app, &KivoraAppState::detailedDiscountSignal_HIDDEN);
        play(f, QStringLiteral("d"));
        QCOMPARE(f.history(), (QStringList{ALL, DETAIL}));
        QVERIFY(onScreen(f.view->detailedDiscount()));
        // The detail has no state of its own, unlike the settings and the login. Only its history
        // entry and its position tell that it is open.
        QCOMPARE(f.view->currentState(), KivoraHomeView::COMMON_STATE);
        QVERIFY(f.view->settingsButtonVisible()); // still available over the detail

        play(f, QStringLiteral("a"));
        QVERIFY(parked(f.view->detailedDiscount()));
        QCOMPARE(f.history(), (QStringList{ALL, DETAIL, SETTINGS}));
        play(f, QStringLiteral("b"));
        QCOMPARE(f.history(), QStringList{ALL});
        QVERIFY(parked(f.view->detailedDiscount()));
        QVERIFY(parked(f.view->settingsComponent()));
        // HIDDEN reports the end of the detail's own closing slide, as
        // detailSlidesOutThenReportsHidden shows. A detail taken away by way of the settings must
        // not send it.
        QCOMPARE(hidden.count(), 0);
    }

    // The member card covers what shows without changing the state; the settings screen
    // covers it and, when closed, takes it (and a detail beneath it) away too.
    void memberCard_data() {
        // Each row starts on tab 0 with a member and plays its actions in turn. The two flags are
        // independent, since the card can lie over a detail that is itself still on screen.
        QTest::addColumn<QString>("actions");
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<bool>("cardOnScreen");
        QTest::addColumn<bool>("detailOnScreen");
        QTest::newRow("opened") << QStringLiteral("c") << QStringList{ALL, CARD} << true << false;
        // The second press finds the card already on top and must not add another CARD entry, or
        // one back key would no longer be enough to leave it.
        QTest::newRow("opened once") << QStringLiteral("c c") << QStringList{ALL, CARD} << true << false;
        QTest::newRow("back") << QStringLiteral("c b") << QStringList{ALL} << false << false;
        // With the card on top a rightward swipe closes it; it does not also turn to another tab,
        // so the history goes back to {ALL} without a tab being added.
        QTest::newRow("swipe") << QStringLiteral("c s+") << QStringList{ALL} << false << false;
        QTest::newRow("logo") << QStringLiteral("c l") << QStringList{ALL} << false << false;
        QTest::newRow("over tab 1") << QStringLiteral("t1 c") << QStringList{ALL, SMS, CARD} << true << false;
        QTest::newRow("over the detail")
            << QStringLiteral("d c") << QStringList{ALL, DETAIL, CARD} << true << true;
        // Back removes just the newest entry. The detail never left its place under the card, so
        // it is on screen without having to slide in again.
        QTest::newRow("back to the detail")
            << QStringLiteral("d c b") << QStringList{ALL, DETAIL} << false << true;
        // The settings park the card but leave its entry beneath their own, which is why the
        // history still lists CARD while cardOnScreen is false.
        QTest::newRow("under settings")
            << QStringLiteral("c a") << QStringList{ALL, CARD, SETTINGS} << false << false;
        // Traced: "d" gives {ALL, DETAIL}, "c" adds CARD, "a" adds SETTINGS, and the one "b" drops
        // all three down to {ALL}.
        QTest::newRow("settings closed") << QStringLiteral("d c a b") << QStringList{ALL} << false << false;
        // The second "a" is the log-out button, so the login lies over the settings and the card.
        // Closing it clears every entry above the tab, just as closing the settings does.
        QTest::newRow("login closed") << QStringLiteral("c a a b") << QStringList{ALL} << false << false;
    }

    // Runs one row of memberCard_data and compares the final position of card and detail with the
    // history that the actions left behind.
    void memberCard() {
        QFETCH(QString, actions);
        QFETCH(QStringList, history);
        QFETCH(bool, cardOnScreen);
        QFETCH(bool, detailOnScreen);
        HomeViewFixture f;
        f.startWithMember();
        QVERIFY(f.view->cardButtonVisible());
        play(f, actions);
        QCOMPARE(f.history(), history);
        QCOMPARE(onScreen(f.view->memberCard()), cardOnScreen);
        // Checked besides onScreen because a card stuck midway, or at x 0 but hidden, would fail
        // both; this makes sure that it came to rest.
        QCOMPARE(parked(f.view->memberCard()), !cardOnScreen);
        QCOMPARE(onScreen(f.view->detailedDiscount()), detailOnScreen);
        // isShowing follows the history entry and not the position: in the "under settings" row it
        // is true although the card is parked.
        QCOMPARE(f.view->memberCard()->isShowing(), history.contains(CARD));
        // The card itself does not change the state, so its button stays visible with the card
        // open. It goes once the settings or the login bring their own state.
        QCOMPARE(f.view->cardButtonVisible(), f.view->currentState() == KivoraHomeView::COMMON_STATE);
    }

    // A visitor has no card: the button is hidden and does nothing.
    void noCardWithoutMember() {
        HomeViewFixture f;
        f.startWithoutMember();
        // On the login screen the logo skips the login and starts the catalogue download, as in
        // skipLogin. The download is left unanswered here.
        play(f, QStringLiteral("l"));
        QVERIFY(!f.view->cardButtonVisible());
        // Compared with itself and not with a fixed list, because all that matters is that
        // pressing the card button changes nothing.
        const QStringList before = f.history();
        play(f, QStringLiteral("c"));
        QCOMPARE(f.history(), before);
        QVERIFY(parked(f.view->memberCard()));
    }

    // The swipe handler is called directly so that the slide can be looked at while it runs.
    // HIDDEN may come only after the detail has left the screen, not when the closing starts.
    void detailSlidesOutThenReportsHidden() {
        HomeViewFixture f;
        f.startWithMember();
        QSignalSpy hidden(&f.app, &KivoraAppState::detailedDiscountSignal_HIDDEN);
        play(f, QStringLiteral("d"));
        f.view->gestureSwipeHandler(1);
        // 300 of the 400 ms have passed, so the slide must still be running and nothing may have
        // been reported. A closing slide of 200 ms, the length used for tabs, would already be
        // over.
        f.step(300);
        QVERIFY(f.view->detailedDiscount()->isSliding()); // slides out in 0.4 s
        QCOMPARE(hidden.count(), 0);
        f.settle();
        QCOMPARE(hidden.count(), 1);
        QVERIFY(parked(f.view->detailedDiscount()));
    }

    // The second READY of a twice-tapped row re-slides the detail rather than stacking it twice.
    void detailReadyTwice() {
        HomeViewFixture f;
        f.startWithMember();
        emit f.app.detailedDiscountSignal_READY();
        // The second READY comes 100 ms into a 400 ms slide, while the first one is still under
        // way.
        f.step(100);
        emit f.app.detailedDiscountSignal_READY();
        f.settle();
        QCOMPARE(f.history(), (QStringList{ALL, DETAIL}));
        // A detail stacked twice would need two presses: after this one the history would still
        // read {ALL, DETAIL}.
        play(f, QStringLiteral("b"));
        QCOMPARE(f.history(), QStringList{ALL});
        QVERIFY(parked(f.view->detailedDiscount()));
    }

    // A READY that arrives while the settings are open is dropped, not kept for later. The detail
    // neither slides in beneath them nor appears when they close, so back leads straight to the
    // tab.
    void detailReadyUnderSettingsIsNotStacked() {
        HomeViewFixture f;
        f.startWithMember();
        play(f, QStringLiteral("a"));
        emit f.app.detailedDiscountSignal_READY();
        f.settle();
        QCOMPARE(f.history(), (QStringList{ALL, SETTINGS}));
        QVERIFY(parked(f.view->detailedDiscount()));
        play(f, QStringLiteral("b"));
        QVERIFY(parked(f.view->settingsComponent()));
        QCOMPARE(f.history(), QStringList{ALL});
    }

    // Back pressed while the login screen still slides in over the settings screen: the settings
    // screen must not stay on screen once its entry is dropped.
    void backDuringLoginSlideOverSettings() {
        HomeViewFixture f;
        f.startWithMember();
        play(f, QStringLiteral("a"));
        // The handler is called directly and followed by a short step, so the back key arrives
        // before the login slide has completed. logoutOverSettings covers the same press once that
        // slide is done.
        f.view->actionContent_clickHandler();
        f.step(100);
        f.view->backKeyPressedHandler();
        f.settle();
        QCOMPARE(f.history(), QStringList{ALL});
        // The history alone would not show the problem: it can read {ALL} while a screen without
        // an entry is still visible. Both overlays are therefore checked as parked.
        QVERIFY(parked(f.view->settingsComponent()));
        QVERIFY(parked(f.view->loginComponent()));
        QCOMPARE(f.view->currentState(), KivoraHomeView::COMMON_STATE);
    }

    // Without a member the login is the only entry, so a successful login has to put the first tab
    // in its place and not merely uncover something beneath it.
    void firstLoginAtStartUp() {
        HomeViewFixture f;
        f.startWithoutMember();
        QSignalSpy lists(f.view->smsDiscounts(), &ScreenHandle::updateDBSignal);
        QSignalSpy clear(f.view->loginComponent(), &LoginScreenHandle::clearFieldsSignal);
        // The login screen sets the flags and reports success.
        f.app.setIsUserLogIn(true);
        f.app.setIsTheFirstTimeAppOpened(false);
        // The flags are set before the signal, in the order the login screen uses, so that the
        // view already finds a logged-in user when it handles the success.
        emit f.view->loginComponent()->showDiscountsSignal();
        QCOMPARE(f.history(), (QStringList{ALL})); // [all, login], login then closing
        f.settle();
        QCOMPARE(lists.count(), 1);
        QCOMPARE(clear.count(), 1);
        QVERIFY(parked(f.view->loginComponent()));
        QCOMPARE(f.view->currentState(), KivoraHomeView::COMMON_STATE);
        // A real login needs no separate catalogue download; that belongs to skipping the login,
        // as skipLogin shows.
        QCOMPARE(f.downloads, 0);
        // With a single entry left, back asks to quit and leaves the entry in place, so the
        // history does not become empty.
        play(f, QStringLiteral("b"));
        QCOMPARE(f.history(), QStringList{ALL});
    }

    // With the login as the only entry there is nothing to go back to, so the key asks to quit.
    // The download count shows that it is not taken for a skip, as the logo and the swipe are.
    void loginBackKeyClosesTheClient() {
        HomeViewFixture f;
        f.startWithoutMember();
        QSignalSpy quit(f.view.get(), &KivoraHomeView::quitRequested);
        play(f, QStringLiteral("b"));
        QCOMPARE(quit.count(), 1);
        QCOMPARE(f.downloads, 0);
    }

    // Logo and rightward swipe are two ways to skip the login. Each is played with both answers to
    // the download that the skip starts.
    void skipLogin_data() {
        QTest::addColumn<QString>("skip");
        QTest::addColumn<bool>("ok");
        QTest::newRow("logo, server reachable") << "l" << true;
        QTest::newRow("swipe, server reachable") << "s+" << true;
        QTest::newRow("logo, server unreachable") << "l" << false;
        QTest::newRow("swipe, server unreachable") << "s+" << false;
    }

    // Follows a skip through its two stages: waiting behind the preloader until the download is
    // answered, then either the first tab or the login screen with an error message.
    void skipLogin() {
        QFETCH(QString, skip);
        QFETCH(bool, ok);
        HomeViewFixture f;
        f.startWithoutMember();
        QSignalSpy lists(f.view->allDiscounts(), &ScreenHandle::updateDBSignal);
        QSignalSpy quit(f.view.get(), &KivoraHomeView::quitRequested);
        play(f, skip);
        QCOMPARE(f.downloads, 1);
        QVERIFY(f.view->loginComponent()->catalogueDownloading());
        QCOMPARE(f.view->currentState(), KivoraHomeView::UPLOADING_DATA);
        QVERIFY(f.view->preloaderVisible());
        QCOMPARE(f.view->preloader()->loadingText(), QStringLiteral("Зареждане..."));
        // Both ways to skip are tried again while the download is pending; neither may start a
        // second one.
        play(f, QStringLiteral("l s+"));
        QCOMPARE(f.downloads, 1); // one download at a time

        // The fixture holds the download open until this call, which is what lets the checks above
        // look at the waiting state.
        f.answerDownload(ok);
        f.settle();
        QVERIFY(!f.view->loginComponent()->catalogueDownloading());
        QVERIFY(!f.view->preloaderVisible());
        if (ok) {
            QCOMPARE(f.history(), QStringList{ALL});
            // No settings screen is open here, as the history shows. Without a member the view
            // rests in SETTINGS_STATE, so that the button offers the login instead of the
            // settings.
            QCOMPARE(f.view->currentState(), KivoraHomeView::SETTINGS_STATE);
            QVERIFY(f.view->logoutButtonVisible());
            QVERIFY(parked(f.view->loginComponent()));
            QCOMPARE(lists.count(), 1);
            // The log-out button is the way back to the login screen.
            play(f, QStringLiteral("a"));
            QCOMPARE(f.view->currentState(), KivoraHomeView::LOGIN_STATE);
            QVERIFY(onScreen(f.view->loginComponent()));
            play(f, QStringLiteral("b"));
            // Closing the login returns to the state it was opened from. That is SETTINGS_STATE
            // for a visitor, where a member in logoutOverSettings gets COMMON_STATE.
            QCOMPARE(f.view->currentState(), KivoraHomeView::SETTINGS_STATE);
            QCOMPARE(f.history(), QStringList{ALL});
        } else {
            // After a failed download the login remains the sole entry and stays on screen, so the
            // user can try again, and the back key still quits as it did before the skip.
            QCOMPARE(f.history(), QStringList{LOGIN});
            QCOMPARE(f.view->currentState(), KivoraHomeView::LOGIN_STATE);
            QCOMPARE(f.view->loginComponent()->errorMsgTxt(),
                     QStringLiteral("Възникна грешка: опитайте отново!"));
            QVERIFY(onScreen(f.view->loginComponent()));
            QCOMPARE(lists.count(), 0);
            play(f, QStringLiteral("b"));
            QCOMPARE(quit.count(), 1);
        }
    }

    // Parked overlays rest at the right edge, so they have to follow it when the width changes,
    // while an open one has to keep x 0. The widths are written out because parked() knows only
    // the fixture's.
    void resizeKeepsOverlaysParked() {
        HomeViewFixture f;
        f.startWithMember();
        play(f, QStringLiteral("d"));
        f.view->gestureSwipeHandler(1); // detail sliding out
        f.step(100);
        f.view->resizeHandler(800);
        QCOMPARE(f.view->settingsComponent()->x(), 800.0);
        QCOMPARE(f.view->loginComponent()->x(), 800.0);
        f.settle();
        // The resize came 100 ms into the closing slide, so the slide has to end at the new edge
        // and not at the one it was started for.
        QCOMPARE(f.view->detailedDiscount()->x(), 800.0);
        play(f, QStringLiteral("a"));
        QCOMPARE(f.view->settingsComponent()->x(), 0.0);
        // Now the other way round: the open settings stay at 0 while the parked detail moves from
        // 800 to 480.
        f.view->resizeHandler(480);
        QCOMPARE(f.view->settingsComponent()->x(), 0.0); // on screen: stays
        QCOMPARE(f.view->detailedDiscount()->x(), 480.0);
    }

    void pushInBackgroundOpensTabAndDetail() {
        HomeViewFixture f;
        f.startWithMember();
        f.detailAnswersShow();
        QSignalSpy shown(&f.app, &KivoraAppState::detailedDiscountSignal_SHOW);
        // The push is followed to its tab and record only when the application is in the
        // background; in the foreground it merely reruns the decision, see
        // pushOnlyRerunsTheDecision.
        f.app.setIsAppInForeground(false);
        const QVariantMap record{{QStringLiteral("discounts_db"), QStringLiteral("personal_discounts")},
                                 {QStringLiteral("discount_id"), 120},
                                 {QStringLiteral("merchant_item_id"), 55}};
        // The first list names the tab to show and, with DETAIL, asks for the record to be opened
        // on it. The map says which record that is.
        emit f.app.pushNotificationSignal({QStringLiteral("personal_discounts"), QStringLiteral("DETAIL")},
                                          record);
        // One decision comes from the start and the second from the push.
        QCOMPARE(f.decisions, 2);
        QCOMPARE(f.view->navigationButtonBar()->selectedIndex(), 1);
        QCOMPARE(shown.count(), 0); // after the tab has arrived
        f.settle();
        QCOMPARE(shown.count(), 1);
        // The record has to reach SHOW unchanged, as this map is all that tells which discount to
        // open.
        QCOMPARE(shown.first().first().toMap(), record);
        // The tab and the detail are stacked one after the other: {ALL}, then {ALL, SMS}, then
        // {ALL, SMS, DETAIL}. Back from the detail therefore ends on the tab the push chose.
        QCOMPARE(f.history(), (QStringList{ALL, SMS, DETAIL}));
        QVERIFY(onScreen(f.view->detailedDiscount()));
        QCOMPARE(f.frontTab(), 1);
        // Back closes the detail, and a leftward swipe then goes from tab 1 to tab 2, so the tabs
        // are still in their usual order after a switch made by a push.
        play(f, QStringLiteral("b s-"));
        QCOMPARE(f.frontTab(), 2);
    }

    // Tapping the selected tab does nothing, but a push for it has to show something: whatever
    // covers the tab is closed and the tab enters once more.
    void pushForSelectedTabSlidesItInAgain() {
        HomeViewFixture f;
        f.startWithMember();
        play(f, QStringLiteral("d"));
        f.app.setIsAppInForeground(false);
        emit f.app.pushNotificationSignal({QStringLiteral("mass_discounts")}, {});
        QVERIFY(f.view->detailedDiscount()->isSliding()); // closing
        // The tab starts again from the right edge although it was already the front one.
        QCOMPARE(f.view->allDiscounts()->x(), HomeViewFixture::WIDTH);
        f.settle();
        // The repeated entrance leaves no second ALL: {ALL, DETAIL} shrinks to {ALL}.
        QCOMPARE(f.history(), QStringList{ALL});
        QVERIFY(parked(f.view->detailedDiscount()));
        QCOMPARE(f.view->allDiscounts()->x(), 0.0);
        QCOMPARE(f.frontTab(), 0);
        QCOMPARE(brokenRing(*f.view), QString());
    }

    // Either condition is enough to stop the navigation: the first row names a tab but is in the
    // foreground, the second is in the background but names none.
    void pushOnlyRerunsTheDecision_data() {
        QTest::addColumn<bool>("foreground");
        QTest::addColumn<QStringList>("components");
        QTest::newRow("in the foreground") << true << QStringList{QStringLiteral("personal_discounts")};
        QTest::newRow("empty component list") << false << QStringList{};
    }

    void pushOnlyRerunsTheDecision() {
        QFETCH(bool, foreground);
        QFETCH(QStringList, components);
        HomeViewFixture f;
        f.startWithMember();
        // An open detail makes unwanted navigation visible, since switching the tab would close it
        // and change the history.
        play(f, QStringLiteral("d"));
        f.app.setIsAppInForeground(foreground);
        emit f.app.pushNotificationSignal(components, {});
        f.settle();
        // The push has started a second decision, which stays unanswered until further down. Up to
        // then nothing on screen may have moved.
        QCOMPARE(f.decisions, 2);
        QCOMPARE(f.history(), (QStringList{ALL, DETAIL}));
        QVERIFY(onScreen(f.view->detailedDiscount()));
        // The rerun decision ends with the lists reloaded and nothing pushed.
        QSignalSpy lists(f.view->allDiscounts(), &ScreenHandle::updateDBSignal);
        f.answerDecision(true);
        QCOMPARE(lists.count(), 1);
        QCOMPARE(f.history(), (QStringList{ALL, DETAIL}));
    }

    void pushClosesTheSettingsScreenFirst() {
        HomeViewFixture f;
        f.startWithMember();
        // Leaves {ALL, SalesHistory} with the settings on top, so the push has both a screen to
        // close and a tab to change.
        play(f, QStringLiteral("t2 a"));
        f.app.setIsAppInForeground(false);
        emit f.app.pushNotificationSignal({QStringLiteral("mass_discounts")}, {});
        f.settle();
        QCOMPARE(f.view->currentState(), KivoraHomeView::COMMON_STATE);
        QVERIFY(parked(f.view->settingsComponent()));
        QCOMPARE(f.frontTab(), 0);
        // The SETTINGS entry is gone and tab 0 is added as a new entry, because tab 2 was in
        // front. Back would lead to the sales history again.
        QCOMPARE(f.history(), (QStringList{ALL, QStringLiteral("SalesHistory"), ALL}));
    }
};

// The guiless main creates only a QCoreApplication, so the tests run without a display and the
// screens used here must do without widgets and windows. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestHomeOverlays)
#include "tst_homeoverlays.moc"
