// SPDX-License-Identifier: GPL-3.0-or-later
// kivora_kill_driver: kills the real client (kivora-tour driving it, offscreen) with SIGKILL at random
// moments of a first sign-in and of an update against a reference server with a large
// catalogue, starts it again on the same storage each time and checks what the member
// would find: the database opens, PRAGMA integrity_check says ok, and once the next start
// has settled either the login screen shows (with no member stored) or every table is what
// a clean sign-in on a fresh installation stores.
//
//   kivora_kill_driver --bin DIR [--kills N] [--products N] [--seed S]
//
// The client talks to the server endpoint compiled into it (a loopback address), so the
// driver first moves into a network namespace of its own, where that port is free; without
// one it uses the host's loopback when the port is free there, and skips (exit 77) when not.

#include "AppContext.h"
#include "DeploymentSettings.h"
#include "LocalDBRequests.h"
#include "PinnedNetworkAccess.h"
#include "PrivateNetwork.h"
#include "TableSnapshot.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <signal.h>
#include <unistd.h>

#include <optional>

namespace {

QTextStream out(stdout);

// ---- a free port ----------------------------------------------------------------------

bool portFree(quint16 port) {
    // The probe closes when it leaves scope, so the port is free again for the real server. The
    // answer holds for this moment; another process may still take the port before the server
    // binds it.
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, port);
}

// ---- the server ------------------------------------------------------------------------

class Server {
public:
    // Succeeds once the server has printed the port it listens on as its first line. That line is
    // the ready signal: nothing may connect before it, and a number other than the requested one
    // counts as failure.
    bool start(const QString& binDir, const QString& dataDir, quint16 port) {
        _port = port;
        _process.setProgram(QDir(binDir).filePath(QStringLiteral("kivora-server")));
        // The day is fixed: a run across midnight would otherwise compare dates of two days.
        _process.setArguments({QStringLiteral("--port"), QString::number(port), QStringLiteral("--data"),
                               dataDir, QStringLiteral("--control"), QStringLiteral("--today"),
                               QDate::currentDate().toString(Qt::ISODate)});
        // Errors go straight to the driver's stderr, while stdout stays a pipe because the port
        // line is read from it below.
        _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _process.start();
        if (!_process.waitForStarted(10000))
            return false;
        QByteArray line;
        QElapsedTimer waited;
        waited.start();
        // Output may arrive in pieces, so reads are joined until a newline shows up. A server that
        // exits early ends the loop too, instead of using up the 30 seconds.
        while (!line.contains('\n') && waited.elapsed() < 30000 && _process.state() == QProcess::Running) {
            _process.waitForReadyRead(1000);
            line += _process.readAll();
        }
        // Text that is no number converts to 0, so an empty answer after a timeout or a crash does
        // not match a real port.
        return line.trimmed().toUInt() == port;
    }
    ~Server() {
        _process.kill();
        _process.waitForFinished(5000);
    }

    // Blocks the caller but keeps the event loop turning, for up to two minutes. An unfinished or
    // failed request, or a body that is not a JSON object, yields an empty object, so callers must
    // read a missing key as failure.
    QJsonObject control(const QJsonObject& command) {
        // The client's own access manager: the server speaks https with the deployment's pinned key.
        QUrl url =
            DeploymentSettings::compiledIn().serverEndpoint.resolved(QUrl(QStringLiteral("/__control")));
        // Only path and port are replaced; scheme and host stay those of the compiled-in endpoint,
        // which the pinned connection expects.
        url.setPort(_port);
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QNetworkReply* reply = _network.post(request, QJsonDocument(command).toJson(QJsonDocument::Compact));
        (void)QTest::qWaitFor([reply] { return reply->isFinished(); }, 120000);
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return answer;
    }

private:
    QProcess _process;
    PinnedNetworkAccess _network{DeploymentSettings::compiledIn().tlsPins};
    quint16 _port = 0;
};

// ---- the client ------------------------------------------------------------------------

struct State {
    QString screen;
    bool busy = false;
    bool signingIn = false;
    // Starts as true so that a report without a splash field does not pass for a settled client.
    bool splash = true;
    // Taken when the driver reads the line, not when the client writes it. Differences between two
    // states of one client are therefore subject to small delays.
    qint64 at = 0; // ms since the start
};

// One run of the client on one storage folder. Its reports are collected through a signal, so they
// arrive while an event loop or a process wait runs; waitFor() provides that. The signal handler
// holds `this`, so an object must stay where it was built. Destroying it kills the process.
class Client {
public:
    Client(const QString& binDir, const QString& storage, const QString& signIn) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        // The runtime folder sits beside the storage folder, not in it, so the client's storage
        // holds nothing the driver put there. Later runs on the same storage use the same one.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), storage + QStringLiteral("-runtime"));
        QDir().mkpath(storage + QStringLiteral("-runtime"));
        _process.setProcessEnvironment(environment);
        _process.setProgram(QDir(binDir).filePath(QStringLiteral("kivora-tour")));
        QStringList arguments{QStringLiteral("--storage"), storage, QStringLiteral("--report-state")};
        if (!signIn.isEmpty())
            arguments << QStringLiteral("--sign-in") << signIn;
        _process.setArguments(arguments);
        _process.setStandardErrorFile(QProcess::nullDevice());
        // Connected before the start, so no early report is missed.
        QObject::connect(&_process, &QProcess::readyReadStandardOutput, [this] { read(); });
        // The clock starts before the process, so every time in a State includes the client's own
        // loading time.
        _clock.start();
        _process.start();
    }
    // Killing here, while the buffer and the state list still exist, matters because output that
    // comes in during the wait still runs read().
    ~Client() { kill(); }

    bool running() const { return _process.state() != QProcess::NotRunning; }
    const QList<State>& states() const { return _states; }
    qint64 elapsed() const { return _clock.elapsed(); }

    // The first state at or after index `from` that holds, waiting up to timeoutMs.
    template <typename Holds>
    std::optional<qsizetype> waitFor(Holds holds, int timeoutMs, qsizetype from = 0) {
        // Stays empty when the time runs out or the client ends without a match; callers treat
        // both as failure.
        std::optional<qsizetype> found;
        (void)QTest::qWaitFor(
            [&] {
                // Recorded states are looked through again from `from` on each turn, so one that
                // came in before the call counts as well. Passing the index of an earlier find
                // makes sure the next one is not older than it.
                for (qsizetype i = from; i < _states.size(); ++i) {
                    if (holds(_states.at(i))) {
                        found = i;
                        return true;
                    }
                }
                // A dead client reports nothing more, so waiting ends at once. The scan comes
                // first, so a match among the states already read is still returned.
                return !running();
            },
            timeoutMs);
        return found;
    }

    void kill() {
        if (_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(_process.processId()), SIGKILL);
        // The caller opens the same storage next, so the process has to be gone before this
        // returns.
        _process.waitForFinished(10000);
    }

private:
    void read() {
        _buffer += _process.readAllStandardOutput();
        qsizetype end;
        // A read may end in the middle of a line. Complete lines are taken off the front and the
        // rest waits in the buffer for the next read.
        while ((end = _buffer.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(_buffer.left(end)).trimmed();
            _buffer.remove(0, end + 1);
            if (!line.startsWith(QLatin1String("kivora-state: ")))
                continue;
            State state;
            state.at = _clock.elapsed();
            // The prefix is 14 characters long. "kivora-state: loginState busy=0 splash=0" leaves
            // "loginState" as the first part, and the flags follow in whatever order.
            const QStringList parts = line.mid(14).split(u' ');
            state.screen = parts.value(0);
            for (const QString& part : parts) {
                if (part.startsWith(QLatin1String("busy=")))
                    state.busy = part.endsWith(u'1');
                else if (part.startsWith(QLatin1String("signing-in=")))
                    state.signingIn = part.endsWith(u'1');
                else if (part.startsWith(QLatin1String("splash=")))
                    state.splash = part.endsWith(u'1');
            }
            _states.append(state);
        }
    }

    QProcess _process;
    QByteArray _buffer;
    QList<State> _states;
    QElapsedTimer _clock;
};

const QString LOGIN = QStringLiteral("loginState");
const QString LISTS = QStringLiteral("commonState");

bool quiet(const State& s) {
    return !s.busy && !s.signingIn && !s.splash;
}

// The start-up decision (and the update with it) has run and the client waits for the member.
std::optional<QString> settledScreen(Client& client, int timeoutMs) {
    // A quiet screen seen before the first busy state says nothing yet about what the start-up
    // decided, so the search for a settled one begins at the busy state. Each of the two waits has
    // the full timeout, so together they may take twice as long.
    const auto decided = client.waitFor([](const State& s) { return s.busy; }, timeoutMs);
    if (!decided)
        return std::nullopt;
    const auto settled =
        client.waitFor([](const State& s) { return quiet(s) && (s.screen == LOGIN || s.screen == LISTS); },
                       timeoutMs, *decided);
    if (!settled)
        return std::nullopt;
    return client.states().at(*settled).screen;
}

// Index of the state in which the scripted sign-in has gone through.
std::optional<qsizetype> signedIn(Client& client, int timeoutMs, qsizetype from) {
    return client.waitFor([](const State& s) { return quiet(s) && s.screen == LISTS; }, timeoutMs, from);
}

// ---- the storage -------------------------------------------------------------------------

AppContext contextFor(const QString& binDir, const QString& storage) {
    AppContext context;
    context.settings = DeploymentSettings::compiledIn();
    context.paths.applicationDir = binDir;
    context.paths.storageDir = storage;
    return context;
}

// Opens the database as the client would and asks the engine to check every page.
QString integrity(const AppContext& context) {
    // Set through the error callback, by the opening as well as by the query. It is therefore
    // looked at twice: before the query and after it.
    bool failed = false;
    QString verdict;
    LocalDBRequests db(context, [&failed](const QString&) { failed = true; });
    if (failed)
        return QStringLiteral("the database does not open");
    db.selectRequest(Statement{QStringLiteral("PRAGMA integrity_check"), {}, true, {}},
                     [&verdict](const RowList& rows) {
                         // SQLite answers with the single row "ok" or with rows describing
                         // problems, so the first value is either the approval or the first
                         // problem. Without rows the verdict stays empty, which the caller also
                         // counts as a failure.
                         if (rows)
                             verdict = rows->constFirst().constBegin()->toString();
                     });
    return failed ? QStringLiteral("integrity_check failed to run") : verdict;
}

// QFile::copy() does not overwrite, so this returns false when the target already has a database.
// Each copy needs a storage of its own.
bool copyDatabase(const QString& fromStorage, const QString& toStorage) {
    QDir().mkpath(toStorage);
    const QString name = QStringLiteral("kivora_db_2.db");
    return QFile::copy(QDir(fromStorage).filePath(name), QDir(toStorage).filePath(name));
}

// Counts for one kind of round. A passed round adds to either login or complete, so passed is
// their sum, and kills minus passed is the number of failed rounds.
struct Tally {
    int kills = 0;
    int passed = 0;
    int login = 0;    // the next start showed the login screen
    int complete = 0; // the next start found the whole result
};

} // namespace

// Measures first, then kills. A clean sign-in gives the expected tables and the time span for the
// first half of the kills; the server then changes its data, and a second sign-in and a timed
// update give the same for the other half. Returns 0 when every round passed, 1 on a failure and
// 77 when the run is skipped.
int main(int argc, char* argv[]) {
    // Comes before any socket or child process, so that the server and the clients started later
    // inherit the namespace.
    const bool privateNetwork = PrivateNetwork::enter();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption binOption(QStringLiteral("bin"),
                                       QStringLiteral("Folder of kivora-tour and kivora-server."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption killsOption(QStringLiteral("kills"),
                                         QStringLiteral("Kills in all (half of them during "
                                                        "the first sign-in)."),
                                         QStringLiteral("N"), QStringLiteral("30"));
    const QCommandLineOption productsOption(QStringLiteral("products"),
                                            QStringLiteral("Products added to the "
                                                           "sample catalogue."),
                                            QStringLiteral("N"), QStringLiteral("5000"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Seed of the kill moments."),
                                        QStringLiteral("S"));
    parser.addOptions({binOption, killsOption, productsOption, seedOption});
    parser.addHelpOption();
    parser.process(app);
    const QString binDir = parser.value(binOption);
    // At least two, so that both kinds of round get one. An odd number gives the extra kill to the
    // updates: 5 makes 2 first sign-ins and 3 updates. Text that is no number becomes 0 and so 2.
    const int kills = qMax(2, parser.value(killsOption).toInt());
    const int products = qBound(0, parser.value(productsOption).toInt(), 100000);
    // Printed below so that a run can be repeated. The same seed repeats the random fractions, but
    // the delays scale with the times measured in each run.
    const quint32 seed =
        parser.isSet(seedOption) ? parser.value(seedOption).toUInt() : QRandomGenerator::system()->generate();
    QRandomGenerator random(seed);

    const DeploymentSettings settings = DeploymentSettings::compiledIn();
    const QUrl endpoint = settings.serverEndpoint;
    const quint16 port = quint16(endpoint.port(80));
    if (!endpoint.host().startsWith(QLatin1String("127."))) {
        out << "kill driver: the compiled-in server endpoint is not on loopback; skipped" << Qt::endl;
        return 77;
    }
    if (!privateNetwork && !portFree(port)) {
        out << "kill driver: no network namespace and port " << port << " is taken; skipped" << Qt::endl;
        return 77;
    }
    out << "kill driver: seed " << seed << (privateNetwork ? ", own network namespace" : ", host loopback")
        << Qt::endl;

    // Declared before the server so that it is destroyed after it: the folder is removed once the
    // server that writes into it has been stopped.
    QTemporaryDir work;
    Server server;
    if (!work.isValid() || !server.start(binDir, work.filePath(QStringLiteral("server")), port)) {
        out << "kill driver: the server does not start" << Qt::endl;
        return 1;
    }
    const auto generate = [&server](int count, int mass, int personal) {
        return server
            .control({{QStringLiteral("op"), QStringLiteral("generate")},
                      {QStringLiteral("products"), count},
                      {QStringLiteral("mass_discounts"), mass},
                      {QStringLiteral("personal_discounts"), personal},
                      {QStringLiteral("history"), personal},
                      {QStringLiteral("user_id"), 1}})
            .value(QStringLiteral("ok"))
            .toBool();
    };
    if (!generate(products, products / 5, 50)) {
        out << "kill driver: the server does not generate the catalogue" << Qt::endl;
        return 1;
    }
    const QString member = QStringLiteral("888123456:1234");
    constexpr int LIMIT = 180000;
    int storageCount = 0;
    const auto freshStorage = [&work, &storageCount] {
        // The number only goes up, so no two runs share a folder by accident. Only the path is
        // made here, not the folder.
        return work.filePath(QStringLiteral("storage-%1").arg(++storageCount));
    };

    // A clean sign-in: what every complete state must equal, and how long the merge takes.
    const auto cleanSignIn = [&](QString* storage,
                                 qint64* chainMs) -> std::optional<TableSnapshot::Snapshot> {
        *storage = freshStorage();
        Client client(binDir, *storage, member);
        const auto started = client.waitFor([](const State& s) { return s.signingIn; }, LIMIT);
        const auto done = started ? signedIn(client, LIMIT, *started) : std::nullopt;
        if (!done)
            return std::nullopt;
        *chainMs = client.states().at(*done).at - client.states().at(*started).at;
        // Killed by hand, because the destructor would run only after the snapshot in the return
        // statement had been taken from under a live client.
        client.kill();
        return TableSnapshot::take(contextFor(binDir, *storage));
    };
    QString signedInStorage;
    qint64 signInMs = 0;
    const auto reference = cleanSignIn(&signedInStorage, &signInMs);
    // The sample catalogue comes on top of the generated products, so fewer than `products` rows
    // means an incomplete reference, against which no later comparison would mean anything.
    if (!reference || reference->value(QStringLiteral("products")).size() < products) {
        out << "kill driver: the clean sign-in does not go through" << Qt::endl;
        return 1;
    }
    out << "kill driver: clean sign-in of " << reference->value(QStringLiteral("products")).size()
        << " products in " << signInMs << " ms" << Qt::endl;

    QStringList failures;
    // Kills one run at a random moment of its synchronisation, then starts the client again on
    // the same storage and checks what it finds.
    const auto round = [&](const QString& what, const QString& storage, const QString& signIn, qint64 spanMs,
                           const TableSnapshot::Snapshot& expected, bool loginAllowed, Tally& tally) {
        ++tally.kills;
        // Reaches past the measured span, so some kills land after the merge has ended: 2000 ms
        // gives delays from 0 up to 2650 ms. The extra 50 keeps a range even for a span of 0.
        const qint64 delay = qint64(random.bounded(double(spanMs) * 1.3 + 50));
        {
            Client client(binDir, storage, signIn);
            // From the moment the synchronisation begins: the sign-in's request, or the start-up decision.
            const auto began = client.waitFor(
                [&signIn](const State& s) { return signIn.isEmpty() ? s.busy : s.signingIn; }, LIMIT);
            if (!began) {
                failures << what + QStringLiteral(": the synchronisation never began");
                return;
            }
            // On the client's own clock: a synchronisation seen at 1200 ms with a delay of 800 ms
            // is killed at about 2000 ms.
            const qint64 target = client.states().at(*began).at + delay;
            (void)QTest::qWaitFor(
                [&client, target] { return client.elapsed() >= target || !client.running(); }, LIMIT);
            client.kill();
        }
        const AppContext context = contextFor(binDir, storage);
        std::optional<QString> screen;
        {
            // Started without sign-in data, so the screen it reaches depends on what the killed
            // run left in the storage. The end of the block stops it before the driver opens the
            // database itself.
            Client next(binDir, storage, QString());
            screen = settledScreen(next, LIMIT);
        }
        const QString verdict = integrity(context);
        // Checked before the screen, so a damaged database is reported as such even when it also
        // kept the next start from settling.
        if (verdict != QLatin1String("ok")) {
            failures << what + QStringLiteral(": integrity_check says ") + verdict;
            return;
        }
        if (!screen) {
            failures << what + QStringLiteral(": the next start never settled");
            return;
        }
        const auto found = TableSnapshot::take(context);
        if (!found) {
            failures << what + QStringLiteral(": the tables cannot be read");
            return;
        }
        if (*screen == LOGIN) {
            // The login screen is acceptable only after an interrupted first sign-in, and only
            // with an empty users table. In an update round the member was stored beforehand, so
            // it is a failure there in any case.
            if (!loginAllowed || !found->value(QStringLiteral("users")).isEmpty()) {
                failures << what + QStringLiteral(": the login screen shows with a member stored");
                return;
            }
            ++tally.login;
        } else {
            // Past the login screen no partial result is accepted: whatever the kill left unmerged
            // must have been made good by the next start.
            const QString difference = TableSnapshot::difference(*found, expected);
            if (!difference.isEmpty()) {
                failures << what + QStringLiteral(" (killed %1 ms in): ").arg(delay) + difference;
                return;
            }
            ++tally.complete;
        }
        ++tally.passed;
    };

    Tally first;
    const int firstKills = kills / 2;
    for (int i = 1; i <= firstKills; ++i)
        round(QStringLiteral("first sign-in %1").arg(i), freshStorage(), member, signInMs, *reference, true,
              first);

    // The server changes a lot since the member's sign-in: every update from the signed-in
    // storage has that much to merge.
    if (!generate(products / 2, products / 10, 30)) {
        out << "kill driver: the server does not generate the changes" << Qt::endl;
        return 1;
    }
    QString updatedStorage;
    qint64 ignored = 0;
    // The server's data has changed, so the first reference no longer fits. The time of this
    // sign-in is not needed, since the update is timed separately.
    const auto updatedReference = cleanSignIn(&updatedStorage, &ignored);
    qint64 updateMs = 0;
    {
        const QString storage = freshStorage();
        // The update runs on a copy, so the signed-in storage keeps its old state as the starting
        // point for every round below.
        if (!updatedReference || !copyDatabase(signedInStorage, storage)) {
            out << "kill driver: no reference for the update" << Qt::endl;
            return 1;
        }
        Client client(binDir, storage, QString());
        const auto began = client.waitFor([](const State& s) { return s.busy; }, LIMIT);
        const auto done =
            began ? client.waitFor([](const State& s) { return quiet(s); }, LIMIT, *began) : std::nullopt;
        if (!done) {
            out << "kill driver: the update does not go through" << Qt::endl;
            return 1;
        }
        // This span sets the range of the kill delays for the update rounds, as signInMs did for
        // the sign-ins.
        updateMs = client.states().at(*done).at - client.states().at(*began).at;
    }
    out << "kill driver: update of " << products / 2 << " new products in " << updateMs << " ms" << Qt::endl;

    Tally update;
    for (int i = 1; i <= kills - firstKills; ++i) {
        const QString storage = freshStorage();
        if (!copyDatabase(signedInStorage, storage)) {
            // Such a round never reaches the tally, but the entry here still makes the driver
            // return 1.
            failures << QStringLiteral("update %1: the signed-in database cannot be copied").arg(i);
            continue;
        }
        round(QStringLiteral("update %1").arg(i), storage, QString(), updateMs, *updatedReference, false,
              update);
    }

    out << "kill driver: first sign-in " << first.passed << "/" << first.kills
        << " (next start: " << first.login << " login screen, " << first.complete << " whole result); update "
        << update.passed << "/" << update.kills << " (whole result " << update.complete << "); in all "
        << first.passed + update.passed << "/" << first.kills + update.kills << Qt::endl;
    for (const QString& failure : std::as_const(failures))
        out << "FAILED: " << failure << Qt::endl;
    return failures.isEmpty() ? 0 : 1;
}
