// SPDX-License-Identifier: GPL-3.0-or-later
// A member signs in through the real client: its window, screens, models, QML and rows, on
// the reference server with a generated catalogue. A 1 ms timer on the interface thread and
// the window's frames record the longest the thread went without its event loop, from the
// tap on the sign-in button to the first frame that shows the list with the signed-in
// member's rows and nothing left to read.
//
//   signin_50mb_max_stall: max_stall_ms, max_frame_gap_ms, tap_to_lists_ms, reply_mb
//   signin_scale: ratio (tap to lists at 50,000 products over 5,000), max_stall_ms at 20,000
//
// KIVORA_BENCH_SCALE (a factor, default 1) shrinks the catalogues, for the smoke run.

#include "AllDiscounts.h"
#include "ReferenceServer.h"
#include "ShellFixture.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cmath>

Q_IMPORT_QML_PLUGIN(KivoraPlugin)

namespace {

struct Catalogue {
    int products;
    int mass;
    int personal;
    int purchases;
};

// Products and discounts in the proportions of a large club: the list shows the mass
// discounts, which are about two thirds of the products.
Catalogue catalogueOf(int products) {
    const double scale = qEnvironmentVariableIsSet("KIVORA_BENCH_SCALE")
                             ? std::clamp(qEnvironmentVariable("KIVORA_BENCH_SCALE").toDouble(), 0.001, 1.0)
                             : 1.0;
    const int n = std::max(50, int(std::lround(products * scale)));
    return {n, n * 2 / 3, std::max(10, n / 20), std::max(10, n / 40)};
}

struct Outcome {
    bool ok = false;
    QString why;
    double tapToListsMs = 0;
    double maxStallMs = 0;
    double maxFrameGapMs = 0;
    int rows = 0;
};

Outcome signIn(const Catalogue& catalogue) {
    Outcome outcome;
    ReferenceServer server;
    if (!server.isRunning()) {
        outcome.why = QStringLiteral("no reference server: ") + server.errorString();
        return outcome;
    }
    const QJsonObject generated = server.control({{QStringLiteral("op"), QStringLiteral("generate")},
                                                  {QStringLiteral("products"), catalogue.products},
                                                  {QStringLiteral("mass_discounts"), catalogue.mass},
                                                  {QStringLiteral("personal_discounts"), catalogue.personal},
                                                  {QStringLiteral("history"), catalogue.purchases},
                                                  {QStringLiteral("user_id"), server.member(0).userId}});
    if (generated.value(QStringLiteral("products")).toInt() != catalogue.products) {
        outcome.why = QStringLiteral("the reference server did not generate the catalogue");
        return outcome;
    }
    ShellFixture shell(server.settings());
    if (!shell.start()) {
        outcome.why = QStringLiteral("the window did not load: ") + shell.error();
        return outcome;
    }
    Kivora& kivora = shell.kivora();
    LoginComponent* login = kivora.accountScreens()->loginComponent();
    if (!QTest::qWaitFor([&] { return shell.settled() && shell.homeView()->loginComponent()->isVisible(); },
                         60000)) {
        outcome.why = QStringLiteral("the login screen did not show");
        return outcome;
    }
    login->setPhoneNumber(server.member(0).phoneNumber);
    login->setPin(server.member(0).pin);
    AllDiscounts* list = kivora.discountScreens()->allDiscounts();
    const int before = list->count();

    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 stall = 0;
    qint64 lastFrame = -1;
    qint64 frameGap = 0;
    qint64 listsShown = -1;
    const auto tick = [&] {
        const qint64 now = clock.nsecsElapsed();
        stall = std::max(stall, now - lastTick);
        lastTick = now;
    };
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, tick);
    const auto done = [&] {
        return !login->connecting() && !kivora.busy() && kivora.appState()->isUserLogIn() &&
               list->count() > before && !shell.homeView()->isSliding();
    };
    QQuickWindow* window = shell.window();
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (lastFrame >= 0)
            frameGap = std::max(frameGap, now - lastFrame);
        lastFrame = now;
        if (listsShown < 0 && done())
            listsShown = now;
    });
    // The event loop runs as in the client: no test helper that sleeps between its passes.
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        if (listsShown >= 0)
            loop.quit();
        else if (done())
            window->update(); // the frame that shows it
    });
    clock.start();
    ticker.start();
    limit.start(300000);
    login->sendRequest();
    loop.exec();
    ticker.stop();
    tick();
    const bool shown = listsShown >= 0;
    if (!shown) {
        outcome.why = QStringLiteral("the signed-in list did not show");
        return outcome;
    }
    outcome.ok = true;
    outcome.tapToListsMs = double(listsShown) / 1e6;
    outcome.maxStallMs = double(stall) / 1e6;
    outcome.maxFrameGapMs = double(frameGap) / 1e6;
    outcome.rows = list->count();
    return outcome;
}

void signin_50mb_max_stall(benchmark::State& state) {
    double stall = 0;
    double frames = 0;
    double tap = 0;
    int rows = 0;
    for (auto _ : state) {
        // About 50 MB of reply: 45,000 products, 30,000 mass discounts and the member's own.
        const Outcome outcome = signIn(catalogueOf(45000));
        if (!outcome.ok) {
            state.SkipWithError(outcome.why.toStdString().c_str());
            return;
        }
        stall = std::max(stall, outcome.maxStallMs);
        frames = std::max(frames, outcome.maxFrameGapMs);
        tap = outcome.tapToListsMs;
        rows = outcome.rows;
    }
    state.counters["max_stall_ms"] = stall;
    state.counters["max_frame_gap_ms"] = frames;
    state.counters["tap_to_lists_ms"] = tap;
    state.counters["rows"] = rows;
}

void signin_scale(benchmark::State& state) {
    double small = 0;
    double large = 0;
    double stall = 0;
    for (auto _ : state) {
        const Outcome five = signIn(catalogueOf(5000));
        const Outcome twenty = signIn(catalogueOf(20000));
        const Outcome fifty = signIn(catalogueOf(50000));
        for (const Outcome* outcome : {&five, &twenty, &fifty}) {
            if (!outcome->ok) {
                state.SkipWithError(outcome->why.toStdString().c_str());
                return;
            }
        }
        small = five.tapToListsMs;
        large = fifty.tapToListsMs;
        stall = twenty.maxStallMs;
    }
    state.counters["ratio_50k_5k"] = small > 0 ? large / small : 0;
    state.counters["tap_to_lists_5k_ms"] = small;
    state.counters["tap_to_lists_50k_ms"] = large;
    state.counters["max_stall_ms_20k"] = stall;
}

} // namespace

BENCHMARK(signin_50mb_max_stall)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(signin_scale)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
