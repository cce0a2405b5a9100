// SPDX-License-Identifier: GPL-3.0-or-later
// tour_rss_20k: the peak memory (maxrss) of the client's whole scripted tour (a first launch:
// a visitor's look, the sign-in, every screen, a push message) against a reference server
// with a 20,000-product catalogue, minus the peak of an empty Qt Quick Controls window;
// both run as child processes, one after the other at every iteration.
//
// The client talks to the server endpoint compiled into it, so the benchmark moves into a
// network namespace of its own, where that loopback port is free; where none can be made
// it says so and measures nothing.

#include "LoopbackServer.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

const QString BIN = QStringLiteral(KIVORA_BIN_DIR);

// A program run with its output dropped, to its end, or when `until` is given, until it
// prints that text (then it is stopped): its peak resident size in KiB, or nothing when it
// could not run or failed.
std::optional<long> peakOf(const QString& program, const QStringList& arguments,
                           const std::vector<std::string>& extraEnvironment, const QByteArray& until = {}) {
    std::vector<std::string> texts{program.toStdString()};
    for (const QString& argument : arguments)
        texts.push_back(argument.toStdString());
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    std::vector<std::string> environment(extraEnvironment);
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry(*variable);
        const std::string name = entry.substr(0, entry.find('='));
        if (std::none_of(extraEnvironment.begin(), extraEnvironment.end(),
                         [&name](const std::string& set) { return set.rfind(name + '=', 0) == 0; }))
            environment.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    int output[2] = {-1, -1};
    if (!until.isEmpty() && ::pipe2(output, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (until.isEmpty())
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    bool printed = until.isEmpty();
    if (!until.isEmpty()) {
        ::close(output[1]);
        QByteArray seen;
        char buffer[256];
        ssize_t got = 0;
        while (spawned == 0 && !seen.contains(until) && (got = ::read(output[0], buffer, sizeof buffer)) > 0)
            seen.append(buffer, got);
        ::close(output[0]);
        printed = seen.contains(until);
        if (spawned == 0)
            ::kill(pid, SIGTERM);
    }
    if (spawned != 0)
        return std::nullopt;
    int status = 0;
    rusage usage{};
    pid_t ended = -1;
    do
        ended = ::wait4(pid, &status, 0, &usage);
    while (ended < 0 && errno == EINTR);
    if (ended != pid || !printed || (until.isEmpty() && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)))
        return std::nullopt;
    return usage.ru_maxrss;
}

// The reference server on the client's compiled-in port, with the generated catalogue.
class Catalogue : public LoopbackServer {
public:
    Catalogue()
        : LoopbackServer(BIN, QStringLiteral(KIVORA_DEMO_CA)) {}

    // Why there is none, or empty when it runs.
    QString start(int products) {
        if (const QString why = LoopbackServer::start(); !why.isEmpty())
            return why;
        const QJsonObject answer = control({{QStringLiteral("op"), QStringLiteral("generate")},
                                            {QStringLiteral("products"), products},
                                            {QStringLiteral("mass_discounts"), products - 1},
                                            {QStringLiteral("personal_discounts"), 50},
                                            {QStringLiteral("history"), 50},
                                            {QStringLiteral("user_id"), 1}});
        if (!answer.value(QStringLiteral("ok")).toBool())
            return QStringLiteral("the reference server does not generate the catalogue");
        // The newest discount, first in the list, one whose detail opens (the generated ones
        // take the four types in turn; the last would show a fixed picture and open nothing).
        const QJsonObject newest{
            {QStringLiteral("op"), QStringLiteral("upsert")},
            {QStringLiteral("kind"), QStringLiteral("mass_discounts")},
            {QStringLiteral("record"), QJsonObject{{QStringLiteral("merchant_item_id"), generatedItem()},
                                                   {QStringLiteral("new_price"), 9.9},
                                                   {QStringLiteral("discount_type_id"), 1},
                                                   {QStringLiteral("discount_value"), 10},
                                                   {QStringLiteral("infinite"), 0}}}};
        if (!control(newest).value(QStringLiteral("ok")).toBool())
            return QStringLiteral("the reference server does not take the newest discount");
        return {};
    }

private:
    // The last product the server generated: the highest item.
    QJsonValue generatedItem() {
        qint64 highest = -1;
        const QJsonObject all = control({{QStringLiteral("op"), QStringLiteral("get")},
                                         {QStringLiteral("kind"), QStringLiteral("products")}});
        for (const QJsonValue& product : all.value(QStringLiteral("records")).toArray())
            highest = std::max(highest, product[QLatin1String("merchant_item_id")].toInteger(-1));
        return highest < 0 ? QJsonValue() : QJsonValue(highest);
    }
};

constexpr double KIB_PER_MIB = 1024.0;

void tour_rss_20k(benchmark::State& state) {
    const int products = qEnvironmentVariableIsSet("KIVORA_BENCH_TOUR_PRODUCTS")
                             ? qEnvironmentVariableIntValue("KIVORA_BENCH_TOUR_PRODUCTS")
                             : 20000;
    static Catalogue catalogue;
    static const QString why = catalogue.start(products);
    if (!why.isEmpty()) {
        std::printf("tour_rss_20k: skipped: %s\n", qPrintable(why));
        state.SkipWithError(qPrintable(why));
        return;
    }
    const std::vector<std::string> offscreen{"QT_QPA_PLATFORM=offscreen", "QT_QUICK_BACKEND=software"};
    std::vector<double> deltas;
    double tours = 0;
    double windows = 0;
    for (auto _ : state) {
        // Its peak once its first frame is drawn; the client's includes every frame of the tour.
        const auto window = peakOf(QDir(BIN).filePath(QStringLiteral("kivora_bench_empty_window")), {},
                                   offscreen, QByteArrayLiteral("first-frame"));
        QTemporaryDir tourDir;
        const auto tour = peakOf(QDir(BIN).filePath(QStringLiteral("kivora-tour")),
                                 {QStringLiteral("--tour"), tourDir.path()}, offscreen);
        if (!window || !tour) {
            state.SkipWithError(!window ? "the empty window failed" : "the tour failed");
            return;
        }
        deltas.push_back(double(*tour - *window) / KIB_PER_MIB);
        tours += double(*tour) / KIB_PER_MIB;
        windows += double(*window) / KIB_PER_MIB;
    }
    std::sort(deltas.begin(), deltas.end());
    const double runs = double(deltas.size());
    state.counters["delta_mib"] = deltas.at(deltas.size() / 2);
    state.counters["tour_mib"] = tours / runs;
    state.counters["window_mib"] = windows / runs;
}

} // namespace

// Three pairs by default; KIVORA_BENCH_TOUR_RUNS changes it (the smoke run takes one).
BENCHMARK(tour_rss_20k)
    ->Unit(benchmark::kSecond)
    ->Iterations(qEnvironmentVariableIsSet("KIVORA_BENCH_TOUR_RUNS")
                     ? std::max(1, qEnvironmentVariableIntValue("KIVORA_BENCH_TOUR_RUNS"))
                     : 3)
    ->UseRealTime();
