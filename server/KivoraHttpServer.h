// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ApiCommands.h"
#include "ControlCommands.h"
#include "DeploymentSettings.h"
#include "FaultSwitch.h"
#include "HttpReply.h"
#include "PushChannel.h"
#include "ServerStore.h"

#include <QAbstractHttpServer>
#include <QJsonArray>
#include <QSslConfiguration>

#include <optional>

struct ServerOptions {
    QString languagesDir;
    bool control = false;     // serve the test control endpoint
    QByteArray pushSendToken; // opens the push channel's send route; empty keeps it closed
    std::optional<QSslConfiguration> tls; // serve https with it; none: http
};

// The HTTP face of the server. Routes come from the paths of the settings' server
// endpoint, image endpoint and reachability URL; the language files sit in the folder
// "languages/" next to the server endpoint. Replies are written on the socket directly, so
// the test faults (delays, silence, a cut body) can shape them. The desktop clients' push
// channel sits in the folder "push/" next to the server endpoint (PushChannel); the control
// endpoint sends on it with {"op": "push", "text": "...", "registration_id": "..."}.
class KivoraHttpServer : public QAbstractHttpServer {
    Q_OBJECT

public:
    KivoraHttpServer(const DeploymentSettings& settings, ServerStore& store, DayClock today,
                     ServerOptions options, QObject* parent = nullptr);

    // Listens on 127.0.0.1 only; port 0 picks a free one. Returns the port, 0 on failure.
    quint16 listenOnLoopback(quint16 port, QString* error);

    static constexpr qint64 maxBodySize = 1024 * 1024;
    static constexpr const char* controlPath = "/__control";

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Connection {
        QTcpSocket* socket;
        bool keepAlive;
        bool headOnly;
    };

    void serveApi(const QHttpServerRequest& request, const Connection& connection);
    HttpReply image(const QHttpServerRequest& request) const;
    HttpReply languageFile(const QString& name) const;
    // Applies the route's fault, if any, to the reply's content, then sends it.
    void serve(const Connection& connection, const HttpReply& reply, const std::optional<Fault>& fault);
    // Writes the reply, now, later or in part, as the fault says.
    void send(const Connection& connection, const HttpReply& reply, const std::optional<Fault>& fault);
    void log(const QString& route, const QHttpServerRequest& request, const QJsonObject& fields);
    HttpReply control(const QByteArray& body);

    const DeploymentSettings& _settings;
    ServerStore& _store;
    ApiCommands _api;
    FaultSwitch _faults;
    QJsonArray _requestLog;
    ControlCommands _control;
    PushChannel _push;
    ServerOptions _options;
    QString _apiPath;
    QString _imagePath;
    QString _pingPath;
    QString _languagesPrefix;
};
