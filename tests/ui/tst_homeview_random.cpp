// SPDX-License-Identifier: GPL-3.0-or-later
#include "HomeViewFixture.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

// Any input, at any speed and in the middle of any slide, keeps the view whole.
class TestHomeViewRandom : public QObject {
    Q_OBJECT

    static void checkAlways(const HomeViewFixture& f, const QString& where) {
        const KivoraHomeView& view = *f.view;
        QVERIFY2(brokenRing(view).isEmpty(), qPrintable(where + brokenRing(view)));
        QVERIFY2(view.historyManagement().size() <= KivoraHomeView::HISTORY_LIMIT, qPrintable(where));
        // Overlay levels stay fixed, with login over settings over detail. All three lie above the
        // 4 of a sliding tab, so no slide, however it is interrupted, can cover an overlay.
        QCOMPARE(view.loginComponent()->z(), 8);
        QCOMPARE(view.settingsComponent()->z(), 7);
        QCOMPARE(view.detailedDiscount()->z(), 6);
        for (int tab = 0; tab < 3; ++tab) {
            const ScreenHandle* component = view.tab(tab);
            // A resting tab's level follows its place in the ring: position 0 gives 3, position 1
            // gives 2 and position 2 gives 1. A sliding tab gets 4, so it passes over its
            // neighbours but stays under the overlays.
            const int expected = component->isSliding() ? 4 : 3 - view.tabPosition(tab);
            QVERIFY2(component->z() == expected, qPrintable(where));
        }
    }

    // These rules hold only once nothing moves. They tie position, visibility, tab bar and history
    // to each other, so a slide that was cut short and never finished shows up as a screen in the
    // wrong place.
    static void checkSettled(const HomeViewFixture& f, const QString& where) {
        const KivoraHomeView& view = *f.view;
        const qreal width = view.deviceWidth();
        QVERIFY2(!view.isSliding(), qPrintable(where));
        for (int tab = 0; tab < 3; ++tab) {
            // All tabs rest at x 0, in front or not; only visibility tells the front tab from the
            // other two.
            QVERIFY2(view.tab(tab)->x() == 0,
                     qPrintable(where + QStringLiteral(" tab %1 stranded").arg(tab)));
            QVERIFY2(view.tab(tab)->isVisible() == (view.tabPosition(tab) == 0), qPrintable(where));
        }
        // The bar keeps its own selected index beside the ring, so a change of tab by swipe, back
        // key or push message has to reach both.
        QVERIFY2(view.navigationButtonBar()->selectedIndex() == view.tabAtPosition(0),
                 qPrintable(where + QStringLiteral(" tab bar disagrees with the screen")));
        const QList<ScreenHandle*> history = view.historyManagement();
        const QList<const ScreenHandle*> overlays{view.loginComponent(), view.settingsComponent(),
                                                  view.detailedDiscount()};
        for (const ScreenHandle* overlay : overlays) {
            const QString name = where + QLatin1Char(' ') + overlay->name();
            // An overlay has two resting places: 0 when shown and one full width to the right when
            // hidden. The width is the current one, so after a resize from 480 to 800 a hidden
            // overlay has to be at 800.
            QVERIFY2(overlay->x() == 0 || overlay->x() == width,
                     qPrintable(name + QStringLiteral(" stranded")));
            QVERIFY2(overlay->isVisible() == (overlay->x() == 0), qPrintable(name));
            // The rule runs one way: a visible overlay needs a history entry, but an entry may
            // belong to a hidden overlay unless it is the newest.
            if (overlay->isVisible())
                QVERIFY2(history.contains(overlay),
                         qPrintable(name + QStringLiteral(" shown without an entry")));
        }
        // The newest overlay entry is what the user sees on top.
        if (!history.isEmpty() && history.last()->isOverlay())
            QVERIFY2(history.last()->isVisible(), qPrintable(where + QStringLiteral(" newest entry hidden")));
    }

private slots:
    void randomInput_data() {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("member");
        // Every third seed starts as a visitor: 3, 6 and so on up to 60 give 20 visitor runs
        // against 40 member runs.
        for (quint32 seed = 1; seed <= 60; ++seed)
            QTest::addRow("seed %u", seed) << seed << (seed % 3 != 0);
    }

    void randomInput() {
        QFETCH(quint32, seed);
        QFETCH(bool, member);
        // All random choices come from this seeded generator, so the seed in a failure message is
        // enough to repeat the run.
        QRandomGenerator random(seed);
        HomeViewFixture f;
        f.detailAnswersShow();
        if (member)
            f.startWithMember();
        else
            f.startWithoutMember();

        const QList<QStringList> messages{{},
                                          {QStringLiteral("mass_discounts")},
                                          {QStringLiteral("personal_discounts")},
                                          {QStringLiteral("personal_discounts"), QStringLiteral("DETAIL")},
                                          {QStringLiteral("mass_discounts"), QStringLiteral("DETAIL")}};
        const QVariantMap record{{QStringLiteral("discounts_db"), QStringLiteral("personal_discounts")},
                                 {QStringLiteral("discount_id"), 7}};
        QStringList done;
        for (int i = 0; i < 400; ++i) {
            const int action = random.bounded(14);
            done << QString::number(action);
            switch (action) {
            // Two of the 14 numbers tap the tab bar, so taps come up twice as often as any other
            // action.
            case 0:
            case 1:
                f.view->navigationButtonBar()->tap(random.bounded(3));
                break;
            case 2:
                f.view->gestureSwipeHandler(random.bounded(2) ? 1 : -1);
                break;
            case 3:
                f.view->backKeyPressedHandler();
                break;
            case 4:
                f.view->navigationContent_clickHandler();
                break;
            case 5:
                f.view->actionContent_clickHandler();
                break;
            case 6:
                emit f.app.detailedDiscountSignal_SHOW({});
                break;
            case 7:
                // Only a visible login screen can report a sign-in. The flag is set before the
                // signal, so whatever handles the signal already finds a member.
                if (f.view->loginComponent()->isVisible()) {
                    f.app.setIsUserLogIn(true);
                    emit f.view->loginComponent()->showDiscountsSignal();
                }
                break;
            case 8:
                if (f.view->settingsComponent()->isVisible())
                    emit f.view->settingsComponent()->hideSettingsComponentSignal();
                break;
            case 9:
                f.app.setIsAppInForeground(random.bounded(2));
                emit f.app.pushNotificationSignal(messages.at(random.bounded(messages.size())), record);
                break;
            case 10:
                if (f.pendingDecision)
                    f.answerDecision(f.app.isUserLogIn() || random.bounded(4) != 0);
                break;
            case 11:
                if (f.pendingDownload)
                    f.answerDownload(random.bounded(2));
                break;
            case 12:
                // The width flips between 480 and 800 even in the middle of a slide, so both the
                // slide and the hidden overlays have to follow it.
                f.view->resizeHandler(f.view->deviceWidth() == 480 ? 800 : 480);
                break;
            case 13:
                f.settle();
                break;
            }
            const QString where =
                QStringLiteral("seed %1 after [%2]:").arg(seed).arg(done.join(QLatin1Char(' ')));
            checkAlways(f, where);
            // A failed check inside a helper returns from the helper only. The loop has to ask for
            // the failure and stop, or it would go on from a broken state.
            if (QTest::currentTestFailed())
                return;
            // One draw in four forces a pause of 0, so the next input arrives at once. The others
            // last 0 to 259, which can leave a slide half done.
            const int pause = random.bounded(4) == 0 ? 0 : int(random.bounded(260));
            f.step(pause);
            checkAlways(f, where);
            if (QTest::currentTestFailed())
                return;
            // After settling, the view has to be at rest, so action 13 runs the check even if a
            // slide is still reported, and the check then fails on it.
            if (action == 13 || !f.view->isSliding())
                checkSettled(f, where);
            if (QTest::currentTestFailed())
                return;
        }
        f.settle();
        checkSettled(f, QStringLiteral("seed %1 at the end:").arg(seed));
    }
};

QTEST_GUILESS_MAIN(TestHomeViewRandom)
#include "tst_homeview_random.moc"
