// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReferenceServer.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QTcpSocket>

#include <algorithm>

namespace {

// Runs kivora-server as a child process and steers it over HTTP. The constructor writes a settings
// file, then start() launches the program, reads the port it prints and builds the client's
// settings from it. From then on record changes, faults, request logs and pushes go through
// control(), which posts one JSON command and returns the reply. Fault objects are such commands,
// put together by small factories. Start-up failures leave a text in _error; a failed command
// gives an empty reply, which the callers turn into false, an empty result or -1.
constexpr int startTimeoutMs = 20000;
constexpr int controlTimeoutMs = 20000;

QString routeName(ReferenceServer::Route route) {
    // With no default case, a compiler can warn about a Route added without a name here.
    switch (route) {
    case ReferenceServer::Route::Api:
        return QStringLiteral("api");
    case ReferenceServer::Route::Image:
        return QStringLiteral("image");
    case ReferenceServer::Route::Ping:
        return QStringLiteral("ping");
    case ReferenceServer::Route::Languages:
        return QStringLiteral("languages");
    }
    return {};
}

// Begins a command with its "fault" key; factories that need a parameter add it under a key of its
// own.
ReferenceServer::Fault named(const char* name) {
    ReferenceServer::Fault fault;
    fault.command.insert(QStringLiteral("fault"), QLatin1String(name));
    return fault;
}

// The test's own values; the host and port are filled in once the server listens.
QJsonObject testSettings(const ReferenceServer::Options& options, quint16 port) {
    const QString origin = QStringLiteral("http://127.0.0.1:") + QString::number(port);
    const auto at = [&origin](const QString& path) -> QString { return origin + path; };
    return QJsonObject{
        {QStringLiteral("serverEndpoint"), at(options.endpointPath)},
        {QStringLiteral("reachabilityUrl"), at(options.reachabilityPath)},
        {QStringLiteral("credentialSalt"), QStringLiteral("tEst5alt9")},
        {QStringLiteral("keySalt"), QStringLiteral("tk5al6")},
        {QStringLiteral("keyTokens"),
         QJsonArray{QStringLiteral("Q1w"), QStringLiteral("e2R"), QStringLiteral("t3Y")}},
        {QStringLiteral("databasePassword"), QStringLiteral("test-db-pass-15")},
        {QStringLiteral("imageEndpoint"), at(options.imagePath)},
        {QStringLiteral("imageKey"), QStringLiteral("0a1b2c3d4e5f60718293a4b5c6d7e8f9")},
        {QStringLiteral("pushSenderId"), QStringLiteral("100200300400")},
        {QStringLiteral("websiteUrl"), at(QStringLiteral("/site"))},
        {QStringLiteral("smsShortNumber"), QStringLiteral("1234")},
    };
}

} // namespace

ReferenceServer::Fault ReferenceServer::Fault::delay(int ms) {
    Fault fault = named("delay");
    fault.command.insert(QStringLiteral("ms"), ms);
    return fault;
}

ReferenceServer::Fault ReferenceServer::Fault::neverReply() {
    return named("never_reply");
}
ReferenceServer::Fault ReferenceServer::Fault::wrongKey() {
    return named("wrong_key");
}
ReferenceServer::Fault ReferenceServer::Fault::notJson() {
    return named("not_json");
}
ReferenceServer::Fault ReferenceServer::Fault::jsonArray() {
    return named("json_array");
}
ReferenceServer::Fault ReferenceServer::Fault::closeMidBody() {
    return named("close_mid_body");
}
ReferenceServer::Fault ReferenceServer::Fault::emptyBody() {
    return named("empty_body");
}

// The value goes into the command as it is, so a test can send a string, a number or null as the
// error.
ReferenceServer::Fault ReferenceServer::Fault::error(const QJsonValue& value) {
    Fault fault = named("error");
    fault.command.insert(QStringLiteral("value"), value);
    return fault;
}

ReferenceServer::Fault ReferenceServer::Fault::status(int httpStatus) {
    Fault fault = named("status");
    fault.command.insert(QStringLiteral("status"), httpStatus);
    return fault;
}

ReferenceServer::Fault ReferenceServer::Fault::date(const QString& value) {
    Fault fault = named("date");
    fault.command.insert(QStringLiteral("date"), value);
    return fault;
}

ReferenceServer::Fault ReferenceServer::Fault::on(Route route) const {
    Fault fault = *this;
    fault.command.insert(QStringLiteral("route"), routeName(route));
    return fault;
}

// Like on(), this changes a copy, so a chain builds one command and the original can be reused.
// delay(200).on(Route::Api).times(2) holds fault "delay", ms 200, route "api" and times 2.
ReferenceServer::Fault ReferenceServer::Fault::times(int count) const {
    Fault fault = *this;
    fault.command.insert(QStringLiteral("times"), count);
    return fault;
}

ReferenceServer::ReferenceServer()
    : ReferenceServer(Options{}) {}

// A constructor has no result to return, so a failed step leaves its reason in _error and the
// object not running; isRunning() tells the caller.
ReferenceServer::ReferenceServer(const Options& options)
    : _options(options) {
    if (!_dataDir.isValid() || !_workDir.isValid()) {
        _error = QStringLiteral("cannot make a temporary folder");
        return;
    }
    if (!writeSettingsFile(options))
        return;
    // With 0 no particular port is asked for; start() learns the real one from the server's
    // output.
    start(0);
}

// The child must end before the members are destroyed, or the temporary folders would be removed
// under a running server.
ReferenceServer::~ReferenceServer() {
    stop();
}

// Both halves are needed: stop() leaves _port as it was, and while start() waits for the port line
// the process runs but _port is still 0.
bool ReferenceServer::isRunning() const {
    return _port != 0 && _process.state() == QProcess::Running;
}

QString ReferenceServer::settingsFile() const {
    return _workDir.filePath(QStringLiteral("settings.json"));
}

QUrl ReferenceServer::url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(_port) + path);
}

bool ReferenceServer::writeSettingsFile(const Options& options) {
    // The server takes only the paths from this file; it listens where --port says.
    QFile file(settingsFile());
    // The file is closed when it goes out of scope here, so its contents are on disk before
    // start() launches the process that reads them.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(testSettings(options, 1)).toJson()) < 0) {
        _error = QStringLiteral("cannot write ") + file.fileName();
        return false;
    }
    return true;
}

bool ReferenceServer::start(quint16 port) {
    QString languages = _options.languagesDir;
    // Without a folder from the test, an empty one is made, so --languages still names a folder
    // that exists.
    if (languages.isEmpty()) {
        languages = _workDir.filePath(QStringLiteral("no-languages"));
        QDir().mkpath(languages);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (environment.value(QStringLiteral("XDG_RUNTIME_DIR")).isEmpty()) {
        // Qt's platform layer wants one and warns at every start otherwise.
        const QString runtime = _workDir.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        // A runtime directory has to be accessible to its owner alone; Qt complains about wider
        // permissions.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    }
    _process.setProcessEnvironment(environment);
    _process.setReadChannel(QProcess::StandardOutput);
    // Standard error goes straight to the test's own output, so log lines written there cannot be
    // taken for the port line.
    _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{
        QStringLiteral("--port"),     QString::number(port), QStringLiteral("--data"),      _dataDir.path(),
        QStringLiteral("--settings"), settingsFile(),        QStringLiteral("--languages"), languages};
    if (_options.control)
        arguments.append(QStringLiteral("--control"));
    _process.start(QStringLiteral(KIVORA_SERVER_PATH), arguments);
    if (!_process.waitForStarted(startTimeoutMs)) {
        _error = QStringLiteral("kivora-server did not start: ") + _process.errorString();
        return false;
    }
    // Waits for a whole line, since output may come in pieces: reading after "81" of "8123" would
    // give a wrong port. The time limit starts anew with each piece, and a server that exits early
    // also ends the wait with a failure.
    while (!_process.canReadLine()) {
        if (!_process.waitForReadyRead(startTimeoutMs)) {
            _error = QStringLiteral("kivora-server printed no port");
            stop();
            return false;
        }
    }
    bool ok = false;
    // toUShort rejects text that is not a number and values above 65535, so "70000" is handled
    // like a missing port.
    const quint16 listening = QString::fromLatin1(_process.readLine()).trimmed().toUShort(&ok);
    if (!ok || listening == 0) {
        _error = QStringLiteral("kivora-server printed no port");
        stop();
        return false;
    }
    _port = listening;
    // The same values as in the settings file, but with the port the server really listens on;
    // these are the ones kept in _settings.
    const auto parsed =
        DeploymentSettings::fromJson(QJsonDocument(testSettings(_options, _port)).toJson(), &_error);
    if (!parsed) {
        stop();
        return false;
    }
    _settings = *parsed;
    return true;
}

// Asks the process to end and forces it after five seconds. The waits matter to restart(), because
// QProcess will not start again while its old process is still running.
void ReferenceServer::stop() {
    if (_process.state() != QProcess::NotRunning) {
        _process.terminate();
        if (!_process.waitForFinished(5000)) {
            _process.kill();
            _process.waitForFinished(5000);
        }
    }
}

bool ReferenceServer::restart() {
    // The old port is kept aside so that addresses already handed out stay valid after the
    // restart. The new process also gets the same data folder. Clearing _port keeps isRunning()
    // false until the new server has reported its port.
    const quint16 port = _port;
    stop();
    _port = 0;
    return start(port);
}

QJsonObject ReferenceServer::control(const QJsonObject& command) const {
    if (!isRunning())
        return {};
    // A blocking exchange of its own, so a test's event loop does not run meanwhile.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, _port);
    if (!socket.waitForConnected(controlTimeoutMs))
        return {};
    // Compact JSON comes as UTF-8 bytes, so body.size() is the byte count that Content-Length
    // needs, even with non-ASCII text.
    const QByteArray body = QJsonDocument(command).toJson(QJsonDocument::Compact);
    socket.write(QByteArrayLiteral(
                     "POST /__control HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n") +
                 QByteArrayLiteral("Connection: close\r\nContent-Length: ") +
                 QByteArray::number(body.size()) + QByteArrayLiteral("\r\n\r\n") + body);
    QByteArray reply;
    // The request asks for the connection to be closed, so the close marks the end of the reply.
    // The loop also ends when nothing arrives within the time limit.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(controlTimeoutMs))
        reply += socket.readAll();
    // Bytes that came in together with the close are still buffered when the loop ends.
    reply += socket.readAll();
    // The body starts after the four bytes of the blank line: if the head is just "HTTP/1.1 200
    // OK", headEnd is 15 and the body begins at 19. The status code is not looked at, and a body
    // that is not a JSON object gives an empty one.
    const qsizetype headEnd = reply.indexOf("\r\n\r\n");
    return headEnd < 0 ? QJsonObject() : QJsonDocument::fromJson(reply.mid(headEnd + 4)).object();
}

ReferenceServer::Member ReferenceServer::member(int index) const {
    QJsonArray members = records(QStringLiteral("members"));
    QList<QJsonObject> sorted;
    for (const QJsonValue& value : members)
        sorted.append(value.toObject());
    // Sorting by user_id makes the index independent of the order in the reply: with ids 7, 3 and
    // 5, index 0 is member 3. An index out of range gives a default Member.
    std::sort(sorted.begin(), sorted.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(QStringLiteral("user_id")).toInteger() <
               b.value(QStringLiteral("user_id")).toInteger();
    });
    if (index < 0 || index >= sorted.size())
        return {};
    const QJsonObject& found = sorted.at(index);
    // Going through QVariant accepts a phone number or pin sent as a JSON number as well as a
    // string; QJsonValue::toString() would give an empty string for a number.
    return Member{found.value(QStringLiteral("user_id")).toInteger(),
                  found.value(QStringLiteral("phone_number")).toVariant().toString(),
                  found.value(QStringLiteral("pin")).toVariant().toString()};
}

// False covers both a server that could not be reached and one that did not answer with ok.
bool ReferenceServer::setFault(const Fault& fault) {
    return control(fault.command).value(QStringLiteral("ok")).toBool();
}

bool ReferenceServer::resetFaults() {
    return control({{QStringLiteral("op"), QStringLiteral("reset")}}).value(QStringLiteral("ok")).toBool();
}

bool ReferenceServer::upsert(const QString& kind, const QJsonObject& record, qint64* id) {
    const QJsonObject reply = control({{QStringLiteral("op"), QStringLiteral("upsert")},
                                       {QStringLiteral("kind"), kind},
                                       {QStringLiteral("record"), record}});
    // id may be null when the caller does not need it. It is written even if the command failed,
    // and is then 0 when the reply carries no id, so check the result first.
    if (id)
        *id = reply.value(QStringLiteral("id")).toInteger();
    return reply.value(QStringLiteral("ok")).toBool();
}

bool ReferenceServer::remove(const QString& kind, qint64 id) {
    return control({{QStringLiteral("op"), QStringLiteral("delete")},
                    {QStringLiteral("kind"), kind},
                    {QStringLiteral("id"), id}})
        .value(QStringLiteral("ok"))
        .toBool();
}

// An empty array can mean that there are no records or that the exchange failed; check isRunning()
// where the difference matters.
QJsonArray ReferenceServer::records(const QString& kind) const {
    return control({{QStringLiteral("op"), QStringLiteral("get")}, {QStringLiteral("kind"), kind}})
        .value(QStringLiteral("records"))
        .toArray();
}

// As with records(), a failed exchange looks the same as an empty log.
QJsonArray ReferenceServer::receivedRequests() const {
    return control({{QStringLiteral("op"), QStringLiteral("requests")}})
        .value(QStringLiteral("requests"))
        .toArray();
}

bool ReferenceServer::clearReceivedRequests() {
    return control({{QStringLiteral("op"), QStringLiteral("clearRequests")}})
        .value(QStringLiteral("ok"))
        .toBool();
}

int ReferenceServer::pushMessage(const QString& text, const QString& registrationId) {
    const QJsonObject reply = control({{QStringLiteral("op"), QStringLiteral("push")},
                                       {QStringLiteral("text"), text},
                                       {QStringLiteral("registration_id"), registrationId}});
    // Keeps a push that failed, -1, apart from one that was accepted but reached nobody, 0.
    return reply.value(QStringLiteral("ok")).toBool() ? reply.value(QStringLiteral("delivered")).toInt() : -1;
}
