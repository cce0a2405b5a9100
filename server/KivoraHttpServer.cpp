// SPDX-License-Identifier: GPL-3.0-or-later
#include "KivoraHttpServer.h"

#include "CoverRenderer.h"
#include "FormFields.h"
#include "ProtocolKeys.h"

#include <QDir>
#include <QFile>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace {

// Listens on the loopback address, with or without TLS, sorts complete requests by path and method
// and answers on their sockets. Connections come in through a TCP server that adds up the bytes of
// a request still arriving; handleRequest resets that sum. Answers for the API, pictures, ping and
// language files pass through serve, which swaps content for a test fault, and then send, which
// decides when and how much is written. Push requests are answered by the push channel itself. The
// log and the faults are shared with the control commands.
constexpr int maxImageSide = 2048;
constexpr qsizetype maxLogEntries = 1000;
constexpr qint64 maxLanguageFileSize = 4 * 1024 * 1024;
// Qt's HTTP server buffers a whole request; a connection that streams far beyond the
// body limit without completing a request is cut off.
constexpr qint64 maxPendingBytes = 16 * 1024 * 1024;
// Dynamic property on the socket that holds the running byte count; hand adds to it and
// handleRequest sets it back to zero.
constexpr const char* pendingProperty = "kivoraPendingBytes";

// Used for the configured URLs as well as for requests, so a URL without a path and a request for
// "/" compare equal.
QString routePath(const QUrl& url) {
    const QString path = url.path();
    return path.isEmpty() ? QStringLiteral("/") : path;
}

// A handshake that has not ended by then is cut off, so silent peers hold nothing.
constexpr int handshakeTimeoutMs = 10000;

// Accepts connections and counts what arrives on each before Qt's parser sees it. With a
// TLS configuration every connection is TLS and reaches the parser once its handshake is done.
class GuardedTcpServer : public QTcpServer {
public:
    GuardedTcpServer(std::optional<QSslConfiguration> tls, QObject* parent)
        : QTcpServer(parent)
        , _tls(std::move(tls)) {}

protected:
    // A plain socket is handed over at once. A TLS socket is handed over only from its encrypted
    // signal, so the parser never sees handshake bytes or a peer that fails the handshake.
    void incomingConnection(qintptr descriptor) override {
        if (!_tls) {
            auto* socket = new QTcpSocket(this);
            if (!socket->setSocketDescriptor(descriptor)) {
                delete socket;
                return;
            }
            hand(socket);
            return;
        }
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setSslConfiguration(*_tls);
        // The timer is the socket's child and goes away with it.
        auto* timer = new QTimer(socket);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, socket, &QSslSocket::abort);
        connect(socket, &QSslSocket::encrypted, this, [this, socket, timer] {
            timer->stop();
            hand(socket);
            // The HTTP server takes connections on either signal, depending on its version.
            emit newConnection();
        });
        // Until hand has queued the socket, nothing but the server's parent link owns it. A
        // connection that ends during the handshake therefore has to delete itself here, or it
        // would stay until the server is destroyed.
        connect(socket, &QAbstractSocket::disconnected, socket, [socket] {
            if (!socket->isEncrypted())
                socket->deleteLater();
        });
        // A failed handshake is aborted, which leads to the disconnected handler above and so to
        // the deletion.
        connect(socket, &QAbstractSocket::errorOccurred, socket, [socket] {
            if (!socket->isEncrypted())
                socket->abort();
        });
        timer->start(handshakeTimeoutMs);
        // Comes last, so that the handlers and the timer are in place before the handshake can
        // succeed or fail.
        socket->startServerEncryption();
    }

private:
    // The byte counter is connected before the socket is queued. Slots run in the order they were
    // connected, so it sees the bytes before the HTTP parser reads them away.
    void hand(QTcpSocket* socket) {
        connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            // Adds what has just arrived to the sum since the last complete request. Three
            // arrivals of 6 MiB, each read by the parser in between, make 6, 12 and then 18 MiB,
            // and the third one passes the limit of 16.
            const qint64 pending = socket->property(pendingProperty).toLongLong() + socket->bytesAvailable();
            socket->setProperty(pendingProperty, pending);
            if (pending > maxPendingBytes) {
                socket->write(HttpReply::text(413, "Request too large").head(false));
                socket->flush();
                socket->abort();
            }
        });
        addPendingConnection(socket);
    }

    std::optional<QSslConfiguration> _tls;
};

// Makes a reply key from a copy of the tokens whose second one is changed in every character but
// keeps its length: "axb" becomes "xyx". The settings must hold at least two tokens.
QString wrongKey(const DeploymentSettings& settings) {
    QStringList tokens = settings.keyTokens;
    QString& middle = tokens[1];
    for (QChar& c : middle)
        c = c == QLatin1Char('x') ? QLatin1Char('y') : QLatin1Char('x');
    return RequestKey::generateKey(settings.keySalt, tokens);
}

} // namespace

// Members are initialized in the order the header declares them, and some depend on it: the faults
// and the log exist before the control commands receive them, and the push token is read from
// options before options is moved into _options. The settings and the store are kept as references
// and must outlive the server. The languages folder resolves relative to the endpoint, so
// "/app/api" gives "/app/languages/".
KivoraHttpServer::KivoraHttpServer(const DeploymentSettings& settings, ServerStore& store, DayClock today,
                                   ServerOptions options, QObject* parent)
    : QAbstractHttpServer(parent)
    , _settings(settings)
    , _store(store)
    , _api(store, settings, std::move(today))
    , _control(store, _faults, _requestLog)
    , _push(settings, options.pushSendToken)
    , _options(std::move(options))
    , _apiPath(routePath(settings.serverEndpoint))
    , _imagePath(routePath(settings.imageEndpoint))
    , _pingPath(routePath(settings.reachabilityUrl))
    , _languagesPrefix(settings.serverEndpoint.resolved(QUrl(QStringLiteral("languages/"))).path()) {}

// The TCP server is deleted here only when listening fails; error is written in that case alone.
quint16 KivoraHttpServer::listenOnLoopback(quint16 port, QString* error) {
    auto* tcp = new GuardedTcpServer(_options.tls, this);
    if (!tcp->listen(QHostAddress::LocalHost, port)) {
        *error = tcp->errorString();
        delete tcp;
        return 0;
    }
    bind(tcp);
    return tcp->serverPort();
}

// Checks run from the general to the particular: size, control, push, then the client routes. Each
// branch answers or hands the socket on and returns true, so the first match wins.
bool KivoraHttpServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    // The request is complete, so the count of pending bytes starts anew for the next one on this
    // connection.
    socket->setProperty(pendingProperty, 0);
    const QString path = routePath(request.url());
    const auto method = request.method();
    // HEAD takes the same routes as GET; send later leaves out the body.
    const bool head = method == QHttpServerRequest::Method::Head;
    const bool get = method == QHttpServerRequest::Method::Get || head;
    const Connection connection{socket, request.value(QByteArrayLiteral("connection")).toLower() != "close",
                                head};

    // A body of exactly maxBodySize still passes. The refusal closes the connection.
    if (request.body().size() > maxBodySize) {
        send({socket, false, head}, HttpReply::text(413, "Request too large"), std::nullopt);
        return true;
    }
    // Without the control option this path gets no special treatment and falls through to the
    // routes below.
    if (_options.control && path == QLatin1String(controlPath)) {
        send(connection,
             method == QHttpServerRequest::Method::Post ? control(request.body())
                                                        : HttpReply::text(405, "POST a JSON object"),
             std::nullopt);
        return true;
    }
    if (_push.handles(path)) {
        log(QStringLiteral("push"), request, {});
        _push.handle(request, socket, connection.keepAlive);
        return true;
    }
    if (path == _apiPath && method == QHttpServerRequest::Method::Post) {
        serveApi(request, connection);
        return true;
    }
    if (path == _imagePath && get) {
        log(QStringLiteral("image"), request, {});
        // The fault is taken even when the picture turns out to be a 404, so such a request uses
        // up one of its counts too.
        serve(connection, image(request), _faults.take(Route::Image));
        return true;
    }
    if (path == _pingPath && get) {
        log(QStringLiteral("ping"), request, {});
        serve(connection, HttpReply::text(200, "pong"), _faults.take(Route::Ping));
        return true;
    }
    // The client asks for a language file with a POST that carries no fields.
    if (path.startsWith(_languagesPrefix) && (get || method == QHttpServerRequest::Method::Post)) {
        log(QStringLiteral("languages"), request, {});
        serve(connection, languageFile(path.mid(_languagesPrefix.size())), _faults.take(Route::Languages));
        return true;
    }
    // Reached by a known path with the wrong method (405) and by everything else, language paths
    // included (404).
    const bool known = path == _apiPath || path == _imagePath || path == _pingPath;
    send(connection, known ? HttpReply::text(405, "Method not allowed") : HttpReply::text(404, "Not found"),
         std::nullopt);
    return true;
}

void KivoraHttpServer::missingHandler(const QHttpServerRequest&, QTcpSocket* socket) {
    send({socket, false, false}, HttpReply::text(404, "Not found"), std::nullopt);
}

void KivoraHttpServer::serveApi(const QHttpServerRequest& request, const Connection& connection) {
    const FormFields form = FormFields::parse(request.body());
    log(QStringLiteral("api"), request, form.toJson());
    // A request without a valid key learns nothing but that, under a valid reply key.
    QJsonObject reply = RequestKey::unlockKey(form.value(QStringLiteral("key")), _settings.keyTokens)
                            ? _api.handle(form)
                            : ApiCommands::refusal();
    // The command has already run by now, so a fault spoils only the reply and not what the
    // command did.
    const std::optional<Fault> fault = _faults.take(Route::Api);
    const Fault::Kind kind = fault ? fault->kind : Fault::Kind::Delay;
    // The key goes in after the command's own fields and would replace one of the same name.
    // Refusals get it as well.
    reply.insert(QStringLiteral("key"),
                 kind == Fault::Kind::WrongKey
                     ? wrongKey(_settings)
                     : RequestKey::generateKey(_settings.keySalt, _settings.keyTokens));
    if (fault && kind == Fault::Kind::ErrorValue)
        reply.insert(QStringLiteral("error"), fault->error);
    // The array fault wraps the finished object, key included, as the single element of an array.
    const QJsonDocument document =
        fault && kind == Fault::Kind::JsonArray ? QJsonDocument(QJsonArray{reply}) : QJsonDocument(reply);
    serve(connection, HttpReply::json(document.toJson(QJsonDocument::Compact)), fault);
}

HttpReply KivoraHttpServer::image(const QHttpServerRequest& request) const {
    const QUrlQuery query = request.query();
    bool idOk = false;
    bool widthOk = false;
    bool heightOk = false;
    const qint64 id = query.queryItemValue(QStringLiteral("id")).toLongLong(&idOk);
    const int width = query.queryItemValue(QStringLiteral("width")).toInt(&widthOk);
    const int height = query.queryItemValue(QStringLiteral("height")).toInt(&heightOk);
    const StoredRecord* product = idOk ? _store.find(Kind::Products, id) : nullptr;
    // Every failed check ends in the same 404, whether the id, the size or the picture key was
    // wrong. Sides from 1 to maxImageSide are accepted.
    if (!product || product->deleted || !widthOk || !heightOk || width < 1 || height < 1 ||
        width > maxImageSide || height > maxImageSide ||
        query.queryItemValue(QStringLiteral("skey")) != _settings.imageKey)
        return HttpReply::text(404, "No such picture");
    HttpReply reply;
    reply.contentType = QByteArrayLiteral("image/jpeg");
    reply.body =
        CoverRenderer::render(id, product->data.value(QStringLiteral("title")).toString(),
                              product->data.value(QStringLiteral("author")).toString(), width, height);
    return reply;
}

HttpReply KivoraHttpServer::languageFile(const QString& name) const {
    static const QRegularExpression safeName(QStringLiteral("^[A-Za-z0-9_-]{1,64}\\.xml$"));
    // An empty folder setting would make QDir mean the working directory, so it is refused first.
    // The pattern admits no slash and no dot but the one before "xml", so "../de.xml" gets a 404.
    if (_options.languagesDir.isEmpty() || !safeName.match(name).hasMatch())
        return HttpReply::text(404, "Not found");
    QFile file(QDir(_options.languagesDir).filePath(name));
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxLanguageFileSize)
        return HttpReply::text(404, "Not found");
    return HttpReply{200, QByteArrayLiteral("application/xml; charset=utf-8"), file.readAll()};
}

void KivoraHttpServer::serve(const Connection& connection, const HttpReply& reply,
                             const std::optional<Fault>& fault) {
    if (!fault) {
        send(connection, reply, std::nullopt);
        return;
    }
    // Replaces the content for the kinds that need it; send handles timing, cutting and dates. The
    // default also covers the kinds serveApi has already worked into its reply, which change
    // nothing on the other routes.
    switch (fault->kind) {
    case Fault::Kind::NotJson:
        send(connection,
             HttpReply{200, "text/html", "<html><body>Service temporarily unavailable</body></html>"}, fault);
        return;
    case Fault::Kind::Status:
        send(connection, HttpReply::text(fault->status, QByteArray()), fault);
        return;
    case Fault::Kind::EmptyBody:
        send(connection, HttpReply{200, reply.contentType, QByteArray()}, fault);
        return;
    default:
        send(connection, reply, fault);
    }
}

void KivoraHttpServer::send(const Connection& connection, const HttpReply& reply,
                            const std::optional<Fault>& fault) {
    // With no fault, Status serves as the kind that send writes at once and unchanged. Delay would
    // not do, since its branch reads fault->delayMs.
    const Fault::Kind kind = fault ? fault->kind : Fault::Kind::Status;
    // Nothing is written and the connection stays open, so the client runs into its own timeout.
    if (kind == Fault::Kind::NeverReply)
        return;
    const bool cut = kind == Fault::Kind::CloseMidBody;
    const bool keepAlive = connection.keepAlive && !cut;
    // Announce the whole body, send half of it, hang up.
    HttpReply dated = reply;
    // An empty date in the fault leaves the header out altogether.
    dated.date =
        kind == Fault::Kind::Date ? fault->date : HttpReply::httpDate(QDateTime::currentDateTimeUtc());
    // At least 64 bytes are announced so that even a short body falls short: 10 bytes are
    // announced as 64 and 5 are sent, while 1000 are announced as 1000 and 500 are sent.
    const QByteArray head = dated.head(keepAlive, cut ? std::max<qint64>(reply.body.size(), 64) : -1);
    const QByteArray bytes =
        connection.headOnly ? head : head + (cut ? reply.body.left(reply.body.size() / 2) : reply.body);
    // Captures copies, because a delayed write runs after this call's arguments are gone.
    const auto write = [keepAlive, bytes](QTcpSocket* socket) {
        socket->write(bytes);
        // A client that has shut its sending side is dropped as soon as that is seen;
        // what is still buffered then would be lost.
        socket->flush();
        if (!keepAlive)
            socket->disconnectFromHost();
    };
    if (kind != Fault::Kind::Delay) {
        write(connection.socket);
        return;
    }
    QPointer<QTcpSocket> target(connection.socket);
    // With the socket as context, the timer's call is dropped if the socket is destroyed first.
    QTimer::singleShot(fault->delayMs, connection.socket, [target, write] {
        if (target)
            write(target);
    });
}

// Only "push" is handled here, as it needs the push channel. Everything else, including a body
// that is not a JSON object, goes to the control commands. An unknown registration still answers
// ok, with delivered 0.
HttpReply KivoraHttpServer::control(const QByteArray& body) {
    const QJsonObject command = QJsonDocument::fromJson(body).object();
    if (command.value(QStringLiteral("op")).toString() != QLatin1String("push"))
        return _control.handle(body);
    const int delivered = _push.send(command.value(QStringLiteral("text")).toString(),
                                     command.value(QStringLiteral("registration_id")).toString());
    return HttpReply::json(
        QJsonDocument(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("delivered"), delivered}})
            .toJson(QJsonDocument::Compact));
}

// Records requests only when the control endpoint is on. Form fields are stored for the API route
// alone.
void KivoraHttpServer::log(const QString& route, const QHttpServerRequest& request,
                           const QJsonObject& fields) {
    if (!_options.control)
        return;
    QJsonObject entry{{QStringLiteral("route"), route},
                      {QStringLiteral("path"), request.url().path()},
                      {QStringLiteral("query"), request.url().query(QUrl::FullyDecoded)}};
    if (route == QLatin1String("api"))
        entry.insert(QStringLiteral("fields"), fields);
    _requestLog.append(entry);
    // Drops the oldest entries, so the log keeps the latest maxLogEntries requests.
    while (_requestLog.size() > maxLogEntries)
        _requestLog.removeFirst();
}
