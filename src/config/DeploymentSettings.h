// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The values fixed for one deployment of the client and shared with its server.
// They come from the settings file chosen at configure time; tests build their own.
struct DeploymentSettings {
    QUrl serverEndpoint;
    QUrl reachabilityUrl;
    QString credentialSalt;
    QString keySalt;
    QStringList keyTokens; // exactly three, of 3 characters each
    QString databasePassword;
    QUrl imageEndpoint;
    QString imageKey;
    QString pushSenderId;
    QUrl websiteUrl;
    QString smsShortNumber;
    // SHA-256 digests of the subject public keys the server may present (none: no pinning).
    QList<QByteArray> tlsPins;

    // 127.0.0.0/8, ::1 or "localhost": where an endpoint may be plain http.
    static bool isLoopbackHost(const QString& host);

    // Parses and checks a settings file; on failure returns nothing and names the key in *error.
    static std::optional<DeploymentSettings> fromJson(const QByteArray& json, QString* error = nullptr);

    // The settings compiled into this build.
    static const DeploymentSettings& compiledIn();
};
