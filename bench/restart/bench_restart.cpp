// SPDX-License-Identifier: GPL-3.0-or-later
// restart_after_signin: a member signs in through the real client (kivora-tour --sign-in, a
// process of its own) against the reference server, the client is told to end (SIGTERM) once
// the signed-in list shows and nothing runs, and is started again on the same storage folder:
// its process start to the first frame of the list (--report-first-frame), against a process
// showing the empty Material window (bench/startup's baseline), started in turn. Ratios are of
// medians, at 5,000 and at 50,000 listed discounts.
//
// The client talks to the server endpoint compiled into it, so the benchmark moves into a
// network namespace of its own, where that loopback port is free; where none can be made it
// says so and measures nothing.
//
// KIVORA_BENCH_SCALE (a factor, default 1) shrinks the catalogues and KIVORA_BENCH_RESTART_RUNS
// (default 3) sets the sign-ins per size, for the smoke run.

#include "LoopbackServer.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QString BIN = QStringLiteral(KIVORA_BIN_DIR);
const QString PHONE_AND_PIN = QStringLiteral("888123456:1234"); // the server's member 1

// The reference server, generating a catalogue in the proportions of a large club.
class Server : public LoopbackServer {
public:
    Server()
        : LoopbackServer(BIN, QStringLiteral(KIVORA_DEMO_CA)) {}
    // A catalogue of that many listed discounts, in the proportions of a large club.
    bool generate(int listed) {
        const QJsonObject answer = control({{QStringLiteral("op"), QStringLiteral("generate")},
                                            {QStringLiteral("products"), listed * 3 / 2},
                                            {QStringLiteral("mass_discounts"), listed},
                                            {QStringLiteral("personal_discounts"), std::max(10, listed / 20)},
                                            {QStringLiteral("history"), std::max(10, listed / 40)},
                                            {QStringLiteral("user_id"), 1}});
        return answer.value(QStringLiteral("ok")).toBool();
    }
};

QProcessEnvironment offscreen() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    return environment;
}

// The client signs in on that storage folder; once the signed-in list shows and nothing
// runs, it is told to end and has ended. False when it did not get there.
bool signIn(const QString& storage) {
    QProcess client;
    client.setProcessEnvironment(offscreen());
    client.setStandardErrorFile(QProcess::nullDevice());
    client.start(QDir(BIN).filePath(QStringLiteral("kivora-tour")),
                 {QStringLiteral("--storage"), storage, QStringLiteral("--sign-in"), PHONE_AND_PIN,
                  QStringLiteral("--report-state"), QStringLiteral("--dpi"), QStringLiteral("160"),
                  QStringLiteral("--size"), QStringLiteral("480x800")});
    bool signingIn = false;
    bool signedIn = false;
    while (!signedIn && client.waitForReadyRead(120000)) {
        while (client.canReadLine()) {
            const QByteArray line = client.readLine().trimmed();
            if (line.contains("signing-in=1"))
                signingIn = true;
            else if (signingIn && line.startsWith("kivora-state: commonState busy=0 signing-in=0 splash=0"))
                signedIn = true;
        }
    }
    if (client.state() == QProcess::Running)
        ::kill(pid_t(client.processId()), SIGTERM);
    if (!client.waitForFinished(30000)) {
        client.kill();
        client.waitForFinished();
    }
    return signedIn;
}

// Starts the program and waits for its line that begins with `ready`; the milliseconds from
// the start to that line (and the line), or nothing.
std::optional<double> timeToLine(const QString& program, const QStringList& arguments,
                                 const QByteArray& ready, QByteArray* line) {
    QProcess process;
    process.setProcessEnvironment(offscreen());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    std::optional<double> elapsed;
    while (!elapsed && process.waitForReadyRead(60000)) {
        while (process.canReadLine()) {
            *line = process.readLine().trimmed();
            if (line->startsWith(ready)) {
                elapsed = clock.nsecsElapsed() / 1e6;
                break;
            }
        }
    }
    process.kill();
    process.waitForFinished();
    return elapsed;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int scaled(int listed) {
    const double scale = qEnvironmentVariableIsSet("KIVORA_BENCH_SCALE")
                             ? std::clamp(qEnvironmentVariable("KIVORA_BENCH_SCALE").toDouble(), 0.001, 1.0)
                             : 1.0;
    return std::max(50, int(std::lround(listed * scale)));
}

struct Restarts {
    std::vector<double> client;
    std::vector<double> empty;
    double ratio() const { return median(client) / median(empty); }
};

// Sign-ins on fresh storage folders, each followed by one restart and one empty window, which
// go first at every other run.
std::optional<Restarts> restarts(Server& server, int listed, int runs, QString* why) {
    if (!server.generate(listed)) {
        *why = QStringLiteral("the reference server does not generate the catalogue");
        return std::nullopt;
    }
    Restarts result;
    const QByteArray expected = "kivora-first-frame: AllDiscounts rows=";
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir storage;
        if (!signIn(storage.path())) {
            *why = QStringLiteral("the client did not sign in");
            return std::nullopt;
        }
        QByteArray line;
        std::optional<double> client;
        std::optional<double> empty;
        const auto emptyWindow = [&] {
            empty = timeToLine(QDir(BIN).filePath(QStringLiteral("kivora_bench_empty_window")),
                               {QStringLiteral("material")}, "first-frame", &line);
        };
        if (run % 2)
            emptyWindow();
        client = timeToLine(QDir(BIN).filePath(QStringLiteral("kivora-tour")),
                            {QStringLiteral("--storage"), storage.path(),
                             QStringLiteral("--report-first-frame"), QStringLiteral("--dpi"),
                             QStringLiteral("160"), QStringLiteral("--size"), QStringLiteral("480x800")},
                            "kivora-first-frame:", &line);
        if (client && (!line.startsWith(expected) || line.mid(expected.size()).toInt() < listed)) {
            *why = QString::fromUtf8(line);
            return std::nullopt;
        }
        if (!(run % 2))
            emptyWindow();
        if (!client || !empty) {
            *why = client ? QStringLiteral("the empty window drew no frame")
                          : QStringLiteral("the restarted client drew no list");
            return std::nullopt;
        }
        result.client.push_back(*client);
        result.empty.push_back(*empty);
    }
    return result;
}

void restart_after_signin(benchmark::State& state) {
    static Server server;
    static const QString why = server.start();
    if (!why.isEmpty()) {
        std::printf("restart_after_signin: skipped: %s\n", qPrintable(why));
        state.SkipWithError(qPrintable(why));
        return;
    }
    const int runs = qEnvironmentVariableIsSet("KIVORA_BENCH_RESTART_RUNS")
                         ? std::max(1, qEnvironmentVariableIntValue("KIVORA_BENCH_RESTART_RUNS"))
                         : 3;
    for (auto _ : state) {
        QString failure;
        const std::optional<Restarts> five = restarts(server, scaled(5000), runs, &failure);
        const std::optional<Restarts> fifty =
            five ? restarts(server, scaled(50000), runs, &failure) : std::nullopt;
        if (!five || !fifty) {
            state.SkipWithError(failure.toStdString().c_str());
            return;
        }
        state.counters["ratio_5k"] = five->ratio();
        state.counters["ratio_50k"] = fifty->ratio();
        state.counters["client_5k_ms"] = median(five->client);
        state.counters["client_50k_ms"] = median(fifty->client);
        state.counters["empty_window_ms"] = median(five->empty);
        state.counters["empty_window_50k_run_ms"] = median(fifty->empty);
        state.SetIterationTime(median(fifty->client) / 1000);
    }
}

} // namespace

BENCHMARK(restart_after_signin)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
