// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The reference server on the client's compiled-in port, in a network of this process's own,
// with its control commands, for benchmarks that run the client as a process.
class LoopbackServer {
public:
    // binDir holds kivora-server; demoAuthority checks its https identity.
    LoopbackServer(QString binDir, QString demoAuthority);
    ~LoopbackServer();

    // Why there is none, or empty when it runs.
    QString start();
    QJsonObject control(const QJsonObject& command);

private:
    bool listening();

    QString _binDir;
    QString _demoAuthority;
    QString _scheme;
    QTemporaryDir _data;
    QProcess _server;
    QNetworkAccessManager _network;
    quint16 _port = 0;
};
