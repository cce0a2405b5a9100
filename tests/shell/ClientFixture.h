// SPDX-License-Identifier: GPL-3.0-or-later
// The whole client on a reference server of its own, for tests of whole user paths.
#pragma once

#include "DiscountScreens.h"
#include "Kivora.h"
#include "KivoraHomeView.h"
#include "ReferenceServer.h"
#include "SlideClock.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>
#include <memory>

inline const QString ALL = QStringLiteral("AllDiscounts");
inline const QString DETAIL = QStringLiteral("DetailedDiscount");

// The whole client on a reference server of its own, without a window; slides move only
// when the test steps the clock.
struct Client {
    ReferenceServer server;
    TestDatabase db{server.settings()};
    SlideClock clock;
    KivoraSetup setup;
    std::unique_ptr<Kivora> kivora;
    QUrl defaultCover;

    Client() {
        // The built language file, so that the screens have their texts.
        const QDir from(QStringLiteral(KIVORA_BIN_DIR "/languages"));
        const QDir to(db.applicationDir() + QStringLiteral("/languages"));
        QDir().mkpath(to.path());
        for (const QString& name : from.entryList(QDir::Files))
            QFile::copy(from.filePath(name), to.filePath(name));
        setup.settings = db.context().settings;
        setup.paths = db.context().paths;
        setup.timeouts.serverReply = std::chrono::milliseconds(10000);
        kivora = std::make_unique<Kivora>(setup);
        kivora->resize(480, 800);
        defaultCover = detail()->pictureSource();
        kivora->start();
    }

    // The client closed and started again on the same storage; beforeStart runs once its
    // objects exist (and the lists have read what is stored), before it starts.
    void restart(const std::function<void()>& beforeStart = {}) {
        kivora.reset();
        kivora = std::make_unique<Kivora>(setup);
        kivora->resize(480, 800);
        if (beforeStart)
            beforeStart();
        kivora->start();
    }

    // Another client on the same storage that has only read what is stored, never started.
    std::unique_ptr<Kivora> unstartedCopy() const { return std::make_unique<Kivora>(setup); }

    KivoraHomeView* view() const { return kivora->homeView(); }
    KivoraAppState* app() const { return kivora->appState(); }
    LoginComponent* login() const { return kivora->accountScreens()->loginComponent(); }
    SettingsComponent* settings() const { return kivora->accountScreens()->settingsComponent(); }
    DetailedDiscount* detail() const { return kivora->discountScreens()->detailedDiscount(); }
    QStringList history() const { return view()->historyNames(); }

    // Runs the event loop, time moving on, until done() holds.
    bool waitFor(const std::function<bool()>& done) {
        return QTest::qWaitFor(
            [&] {
                clock.step(10);
                return done();
            },
            30000);
    }
    bool settle() {
        return waitFor(
            [this] { return !kivora->busy() && !view()->isSliding() && !kivora->lang()->loading(); });
    }

    // Signs member `index` in through the login screen shown at a first start.
    bool signIn(int index) {
        if (!settle() || !view()->loginComponent()->isVisible())
            return false;
        login()->setPhoneNumber(server.member(index).phoneNumber);
        login()->setPin(server.member(index).pin);
        login()->sendRequest();
        return waitFor([this] { return !login()->connecting(); }) && settle() &&
               history() == QStringList{ALL} && app()->isUserLogIn();
    }

    void pushFromBackground(const QStringList& components, const QVariantMap& record = {}) {
        app()->setIsAppInForeground(false);
        emit app()->pushNotificationSignal(components, record);
        app()->setIsAppInForeground(true);
    }

    // A discount of the all-discounts list, shown in the detail.
    QVariantMap firstDiscount() const {
        const DiscountRows rows = kivora->discountScreens()->allDiscounts()->rows();
        return rows.empty() ? QVariantMap() : rows.front().toMap();
    }

    // The newest overlay entry stands on screen, and no overlay shows without an entry.
    QString brokenScreen() const {
        const QList<ScreenHandle*> history = view()->historyManagement();
        const QList<const ScreenHandle*> overlays{view()->loginComponent(), view()->settingsComponent(),
                                                  view()->detailedDiscount()};
        for (const ScreenHandle* overlay : overlays) {
            if (overlay->isVisible() && !history.contains(overlay))
                return overlay->name() + QStringLiteral(" shown without an entry");
        }
        if (!history.isEmpty() && history.last()->isOverlay() &&
            !(history.last()->isVisible() && history.last()->x() == 0))
            return history.last()->name() + QStringLiteral(" is newest but not on screen");
        return {};
    }
};

inline QString s(const char* text) {
    return QString::fromUtf8(text);
}
