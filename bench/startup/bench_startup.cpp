// SPDX-License-Identifier: GPL-3.0-or-later
// Process start to the first frame of the stored list: the real client (run by kivora-tour,
// which reports the frame), offscreen, on a storage folder holding a signed-in member and
// 5,000 mass discounts, against processes that show an empty window: one in the Qt Quick
// Controls Material style, the style the client's first frame loads (the ratio's baseline),
// and one of the bare Qt Quick Templates. They are started in turn, each client run on a
// fresh copy of the same folder; ratios are of medians.

#include "AppContext.h"
#include "ClubReply.h"
#include "DatabaseFile.h"
#include "DeploymentSettings.h"
#include "GetLocalDBDiscounts.h"
#include "ServerCommands.h"
#include "SyncChains.h"
#include "SyncTransaction.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

const QString BIN_DIR = QStringLiteral(KIVORA_BIN_DIR);

// Every mass discount valid for years to come: all 5,000 are listed.
QJsonObject storedClub() {
    QJsonObject reply = clubReply(ClubSize());
    for (const char* section : {"mass_discounts", "personal_discounts"}) {
        QJsonArray discounts = reply.value(QLatin1String(section)).toArray();
        for (auto it = discounts.begin(); it != discounts.end(); ++it) {
            QJsonObject discount = it->toObject();
            discount.insert(QStringLiteral("end_date"), QStringLiteral("2099-12-31"));
            *it = discount;
        }
        reply.insert(QLatin1String(section), discounts);
    }
    return reply;
}

// The working database the client would have after that member's first sign-in, under the
// deployment's own password, merged by the client's own chain, with the lists kept as the
// sign-in keeps them.
bool prepareStorage(const QString& storageDir, QString* error) {
    AppContext context;
    context.settings = DeploymentSettings::compiledIn();
    context.paths.applicationDir = BIN_DIR;
    context.paths.storageDir = storageDir;
    const QString working = QDir(storageDir).filePath(DatabaseFile::name());
    if (!QFile::copy(QDir(BIN_DIR).filePath(DatabaseFile::name()), working)) {
        *error = QStringLiteral("no shipped database in ") + BIN_DIR;
        return false;
    }
    QFile::setPermissions(working, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    SyncTransaction sync(context, QDateTime());
    if (!SyncChains::signIn(sync, ServerCommands::readSignIn(storedClub(), {}), ServerCommands::SignIn,
                            QVariant()) ||
        !sync.commit()) {
        *error = QStringLiteral("the stored club did not merge");
        return false;
    }
    GetLocalDBDiscounts::keepChanged(context, ListChanges::ofTables(sync.db().changedTables()));
    return true;
}

// Starts the program and waits for its line that begins with `ready`; the milliseconds
// from the start to that line, or nothing.
std::optional<double> timeToLine(const QString& program, const QStringList& arguments,
                                 const QByteArray& ready, QByteArray* line) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    process.setProcessEnvironment(environment);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    std::optional<double> elapsed;
    while (!elapsed && process.waitForReadyRead(20000)) {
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

void startup_stored_list(benchmark::State& state) {
    QTemporaryDir root;
    const QString pristine = root.filePath(QStringLiteral("stored"));
    const QString storage = root.filePath(QStringLiteral("run"));
    QDir().mkpath(pristine);
    QString error;
    if (!prepareStorage(pristine, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    const QString client = QDir(BIN_DIR).filePath(QStringLiteral("kivora-tour"));
    const QString empty = QDir(BIN_DIR).filePath(QStringLiteral("kivora_bench_empty_window"));
    const QStringList clientArguments{QStringLiteral("--storage"),
                                      storage,
                                      QStringLiteral("--report-first-frame"),
                                      QStringLiteral("--dpi"),
                                      QStringLiteral("160"),
                                      QStringLiteral("--size"),
                                      QStringLiteral("480x800")};

    std::vector<double> cases, baselines, templateBaselines;
    bool baselineFirst = true;
    for (auto _ : state) {
        // What the last run left (a start-up update that failed, settings) goes.
        QDir(storage).removeRecursively();
        QDir().mkpath(storage);
        QFile::copy(QDir(pristine).filePath(DatabaseFile::name()),
                    QDir(storage).filePath(DatabaseFile::name()));

        QByteArray line;
        std::optional<double> baseline, templateBaseline, listed;
        if (baselineFirst) {
            baseline = timeToLine(empty, {QStringLiteral("material")}, "first-frame", &line);
            templateBaseline = timeToLine(empty, {QStringLiteral("templates")}, "first-frame", &line);
        }
        listed = timeToLine(client, clientArguments, "kivora-first-frame:", &line);
        if (listed && line != "kivora-first-frame: AllDiscounts rows=5000") {
            state.SkipWithError(line.constData());
            return;
        }
        if (!baselineFirst) {
            templateBaseline = timeToLine(empty, {QStringLiteral("templates")}, "first-frame", &line);
            baseline = timeToLine(empty, {QStringLiteral("material")}, "first-frame", &line);
        }
        baselineFirst = !baselineFirst;
        if (!listed || !baseline || !templateBaseline) {
            state.SkipWithError(listed ? "the empty window drew no frame" : "the client drew no list");
            return;
        }
        cases.push_back(*listed);
        baselines.push_back(*baseline);
        templateBaselines.push_back(*templateBaseline);
        state.SetIterationTime(*listed / 1000);
    }
    state.counters["ratio"] = median(cases) / median(baselines);
    state.counters["client_ms"] = median(cases);
    state.counters["empty_window_ms"] = median(baselines);
    state.counters["ratio_templates"] = median(cases) / median(templateBaselines);
    state.counters["empty_templates_window_ms"] = median(templateBaselines);
}

} // namespace

BENCHMARK(startup_stored_list)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);
