// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "KivoraAppState.h"
#include "KivoraHomeView.h"
#include "SlideClock.h"
#include "UiTexts.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

// One home view over fake services whose completions the test answers when it likes.
struct HomeViewFixture {
    static constexpr qreal WIDTH = 480;

    // Declared first so that it is installed before the view exists and removed after the view is
    // gone. The app state and the texts, which the view is given by reference and pointer, outlive
    // it for the same reason.
    SlideClock clock;
    KivoraAppState app;
    UiTexts texts;
    std::unique_ptr<KivoraHomeView> view;

    // Holds the view's callback until the test answers it; empty means that no request is waiting.
    // The arguments are whether there is a user and whether the database failed.
    std::function<void(bool, bool)> pendingDecision;
    std::function<void(bool)> pendingDownload;
    int decisions = 0;
    int downloads = 0;
    int registrations = 0;
    int listenings = 0;
    // This and the date below are looked up at each call, so a test can change them after the view
    // has been built.
    bool alreadyReceivedPush = false;
    QDate today{2026, 12, 23};

    HomeViewFixture() {
        texts.setCurrentLang(
            {{QStringLiteral("tabNameMassDiscounts"), QStringLiteral("ВСИЧКИ")},
             {QStringLiteral("tabNamePersonalDiscounts"), QStringLiteral("ИНДИВИДУАЛНИ")},
             {QStringLiteral("tabNameSales"), QStringLiteral("ИСТОРИЯ")},
             {QStringLiteral("connecting"), QStringLiteral("Зареждане...")},
             {QStringLiteral("tryAgainError"), QStringLiteral("Възникна грешка: опитайте отново!")}});
        HomeViewServices services;
        // Answers within the call, so the start-up decision is already pending when
        // creationCompleteHandler returns.
        services.checkUserLogIn = [](std::function<void()> done) { done(); };
        services.runStartupDecision = [this](std::function<void(bool, bool)> done) {
            // A second request replaces an unanswered first one; the count is what reveals it.
            ++decisions;
            pendingDecision = std::move(done);
        };
        services.downloadPublicCatalogue = [this](std::function<void(bool)> done) {
            ++downloads;
            pendingDownload = std::move(done);
        };
        services.pushNotificationReceived = [this] { return alreadyReceivedPush; };
        services.registerForPushNotification = [this] { ++registrations; };
        services.receivePushNotification = [this] { ++listenings; };
        services.today = [this] { return today; };
        view = std::make_unique<KivoraHomeView>(app, &texts, services, Timeouts{});
        view->setDensityClass(240);
        view->resizeHandler(WIDTH);
    }

    void answerDecision(bool hasUser, bool databaseError = false) {
        // The callback is taken out before it runs, so a new request made during the answer is
        // kept. Answering twice finds nothing and fails. A failed check leaves this helper, not
        // the test that called it.
        auto done = std::exchange(pendingDecision, nullptr);
        QVERIFY(done);
        // The app state is set first, so that whatever the callback triggers already sees the
        // right login.
        app.setIsUserLogIn(hasUser);
        done(hasUser, databaseError);
    }

    void answerDownload(bool ok) {
        auto done = std::exchange(pendingDownload, nullptr);
        QVERIFY(done);
        done(ok);
    }

    void startWithMember() {
        view->creationCompleteHandler();
        answerDecision(true);
        settle();
    }

    void startWithoutMember(bool databaseError = false) {
        view->creationCompleteHandler();
        answerDecision(false, databaseError);
        settle();
    }

    // Lets every running slide end.
    void settle() {
        // At most 1000 steps of 10 ms, or ten seconds of clock time, so a slide that never ends
        // fails the check instead of hanging the test.
        for (int i = 0; i < 1000 && view->isSliding(); ++i)
            clock.step(10);
        QVERIFY(!view->isSliding());
    }

    void step(qint64 ms) {
        // Long times are cut into frames of at most 10 ms: step(25) moves the clock by 10, 10 and
        // 5.
        for (qint64 done = 0; done < ms; done += 10)
            clock.step(std::min<qint64>(10, ms - done));
    }

    // The detail fills itself on SHOW and reports ready, as the real one does.
    void detailAnswersShow() {
        // Not to be combined with openDetail, which sends READY itself and would then make it
        // arrive twice.
        QObject::connect(&app, &KivoraAppState::detailedDiscountSignal_SHOW, &app,
                         [this](const QVariantMap&) { emit app.detailedDiscountSignal_READY(); });
    }

    void openDetail() {
        emit app.detailedDiscountSignal_SHOW({});
        emit app.detailedDiscountSignal_READY();
        settle();
    }

    int frontTab() const { return view->tabAtPosition(0); }
    QStringList history() const { return view->historyNames(); }
};

// The invariants that no input may break.
inline QString brokenRing(const KivoraHomeView& view) {
    int seen = 0;
    for (int tab = 0; tab < 3; ++tab) {
        const int position = view.tabPosition(tab);
        if (position < 0 || position > 2)
            return QStringLiteral("tab %1 at position %2").arg(tab).arg(position);
        // One bit for each position: positions 2, 0, 1 give 4 + 1 + 2 = 7, while 0, 0, 1 give only
        // 3. The range check above keeps the shift valid.
        seen |= 1 << position;
    }
    if (seen != 7)
        return QStringLiteral("positions not 0, 1, 2 once each");
    // The tabs follow each other in a ring: with tab 2 in front, position 1 must hold (2 + 1) % 3
    // = 0. The third position then follows from the check before.
    if (view.tabAtPosition(1) != (view.tabAtPosition(0) + 1) % 3)
        return QStringLiteral("position 1 does not hold the next tab");
    return {};
}
