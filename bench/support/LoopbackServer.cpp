// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoopbackServer.h"

#include "DeploymentSettings.h"
#include "PrivateNetwork.h"

#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <memory>

// Runs kivora-server as a child process and sends it JSON commands over HTTP or HTTPS. start()
// takes port and scheme from the compiled-in endpoint, enters the private network, launches the
// server and waits for its port line. control() reuses that port and scheme, so it needs a start()
// that returned an empty string.
LoopbackServer::LoopbackServer(QString binDir, QString demoAuthority)
    : _binDir(std::move(binDir))
    , _demoAuthority(std::move(demoAuthority)) {}

// Waits for the process to end before the members go, so the temporary folder is not removed under
// a running server.
LoopbackServer::~LoopbackServer() {
    _server.kill();
    _server.waitForFinished(5000);
}

QString LoopbackServer::start() {
    const QUrl endpoint = DeploymentSettings::compiledIn().serverEndpoint;
    _port = quint16(endpoint.port(80));
    _scheme = endpoint.scheme();
    if (!endpoint.host().startsWith(QLatin1String("127.")))
        return QStringLiteral("the compiled-in server endpoint is not on loopback");
    // Must precede the launch: a child process inherits the network namespace its parent is in at
    // that moment.
    if (!PrivateNetwork::enter())
        return QStringLiteral("no network namespace can be made here (needs root or user namespaces)");
    if (!_data.isValid())
        return QStringLiteral("no temporary folder");
    _server.setProgram(QDir(_binDir).filePath(QStringLiteral("kivora-server")));
    _server.setArguments({QStringLiteral("--port"), QString::number(_port), QStringLiteral("--data"),
                          _data.path(), QStringLiteral("--control"), QStringLiteral("--today"),
                          QDate::currentDate().toString(Qt::ISODate)});
    _server.setStandardErrorFile(QProcess::nullDevice());
    _server.start();
    if (!_server.waitForStarted(10000) || !listening())
        return QStringLiteral("the reference server does not start");
    return {};
}

// The server's first line is its port, once it listens.
bool LoopbackServer::listening() {
    // The line may arrive in pieces, so they are collected up to the newline. A timeout or an exit
    // without output leaves text that parses as 0, which does not match the port.
    QByteArray line;
    while (!line.contains('\n') && _server.waitForReadyRead(30000))
        line += _server.readAllStandardOutput();
    return line.trimmed().toUInt() == _port;
}

QJsonObject LoopbackServer::control(const QJsonObject& command) {
    QNetworkRequest request(QUrl(_scheme + QStringLiteral("://127.0.0.1:%1/__control").arg(_port)));
    if (_scheme == QLatin1String("https")) {
        // The server's demo identity, checked against the demo authority it was made by.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(QSslCertificate::fromPath(_demoAuthority));
        request.setSslConfiguration(tls);
    }
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const std::unique_ptr<QNetworkReply> reply(
        _network.post(request, QJsonDocument(command).toJson(QJsonDocument::Compact)));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    // A reply that has already finished will not signal again, and the loop would then sit until
    // the two-minute timer.
    if (!reply->isFinished())
        loop.exec();
    // A timeout or a body that is not a JSON object yields an empty object, so a caller's check of
    // "ok" reads false.
    return QJsonDocument::fromJson(reply->readAll()).object();
}
