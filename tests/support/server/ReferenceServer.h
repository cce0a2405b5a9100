// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DeploymentSettings.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

// A kivora-server of its own for one test: started on construction on a free port of
// 127.0.0.1 with a fresh data folder (the sample club) and test settings of its own
// (salts, tokens and image key made up here, never the deployment's); stopped on destruction.
//
//     ReferenceServer server;
//     QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
//     AppContext context;
//     context.settings = server.settings();      // points the client at this server
//     server.setFault(ReferenceServer::Fault::delay(500));
//
// Every control call blocks until the server has acted on it (it does not run the event
// loop) and returns false when the server refused it; none of them changes the settings.
//
// Sample data of a fresh server: two members (member(0), member(1)) with personal
// discounts and purchases, at least 4 merchants, 8 stores, 300 products, 80 mass discounts
// and discount types 1 to 4. Records of the sample data count as changed at time 0, so an
// update request with any later stamps receives only the changes a test makes.
class ReferenceServer {
public:
    // Which requests a fault applies to.
    enum class Route { Api, Image, Ping, Languages };

    // What the server does instead of its normal reply. Faults are per route, one at a
    // time; a new one replaces the route's previous one. Build with the functions below:
    //     Fault::neverReply().on(Route::Image).times(1)
    struct Fault {
        static Fault delay(int ms);            // reply normally, ms milliseconds late
        static Fault neverReply();             // accept the request, never answer
        static Fault wrongKey();               // reply whose key lacks the second token (Api)
        static Fault notJson();                // a body that is not JSON (Api)
        static Fault jsonArray();              // the reply object inside a JSON array (Api)
        static Fault closeMidBody();           // announce the length, send half, close
        static Fault error(const QJsonValue&); // the normal reply with "error" set to value (Api)
        static Fault status(int httpStatus);   // that status with an empty body
        static Fault emptyBody();              // status 200 with an empty body
        static Fault date(const QString&);     // the normal reply with this Date header; "" for none

        Fault on(Route route) const;
        Fault times(int count) const; // only the next count requests; default until reset

        QJsonObject command; // the control request; use the functions above
    };

    struct Member {
        qint64 userId = 0;
        QString phoneNumber; // 9 digits, no country code
        QString pin;
    };

    // paths and options for a server under other addresses than the default test ones.
    struct Options {
        QString endpointPath = QStringLiteral("/kivora/api.php");
        QString imagePath = QStringLiteral("/kivora/image.php");
        QString reachabilityPath = QStringLiteral("/ping");
        QString languagesDir; // served as <endpoint folder>/languages/; none by default
        bool control = true;  // without it the control functions below all fail, as for a demo server
    };

    // The repository's languages/ folder, for Options::languagesDir.
    static QString repositoryLanguagesDir();

    ReferenceServer();
    explicit ReferenceServer(const Options& options);
    ~ReferenceServer();
    ReferenceServer(const ReferenceServer&) = delete;
    ReferenceServer& operator=(const ReferenceServer&) = delete;

    bool isRunning() const;
    QString errorString() const { return _error; }
    quint16 port() const { return _port; }

    // The settings a client needs to talk to this server (endpoint, image endpoint and
    // reachability URL on its port; its salts, tokens and image key).
    const DeploymentSettings& settings() const { return _settings; }
    // The settings file the server was started with.
    QString settingsFile() const;
    // The server's data folder; it survives restart().
    QString dataDir() const { return _dataDir.path(); }
    // An address on this server, e.g. url("/kivora/languages/lang_bg.xml").
    QUrl url(const QString& path) const;

    // A sample member; index 0 or 1.
    Member member(int index) const;

    // Stops and starts again on the same port with the same data folder.
    bool restart();
    void stop();

    // Faults.
    bool setFault(const Fault& fault);
    bool resetFaults();

    // Data. kind is one of: discount_types, merchants, stores, products, mass_discounts,
    // personal_discounts (records carry user_id), history (user_id), members, devices.
    // upsert merges the record's fields into the stored record with the same key, or adds
    // it (without a key, the next free id is taken; it is returned through *id). Records are
    // as the client receives them; discounts and purchases may give created_at / end_date
    // texts or created_days_ago / end_in_days offsets (defaults: now, 30 days on).
    bool upsert(const QString& kind, const QJsonObject& record, qint64* id = nullptr);
    bool remove(const QString& kind, qint64 id);
    QJsonArray records(const QString& kind) const;

    // Requests received since the start or the last clear, oldest first, each
    // {"route": "api"|"image"|"ping"|"languages", "path": ..., "query": ...,
    //  "fields": {form fields, for api}}.
    QJsonArray receivedRequests() const;
    bool clearReceivedRequests();

    // Sends a message on the push channel of the desktop clients, to one registration or,
    // with none given, to every one; returns how many it went to, -1 on failure.
    int pushMessage(const QString& text, const QString& registrationId = QString());

    // One control request, for what the functions above do not cover.
    QJsonObject control(const QJsonObject& command) const;

private:
    bool start(quint16 port);
    bool writeSettingsFile(const Options& options);

    Options _options;
    QTemporaryDir _dataDir;
    QTemporaryDir _workDir;
    QProcess _process;
    DeploymentSettings _settings;
    quint16 _port = 0;
    QString _error;
};
