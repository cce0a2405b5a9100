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
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace {

constexpr int maxImageSide = 2048;
constexpr qsizetype maxLogEntries = 1000;
constexpr qint64 maxLanguageFileSize = 4 * 1024 * 1024;
// Qt's HTTP server buffers a whole request; a connection that streams far beyond the
// body limit without completing a request is cut off.
constexpr qint64 maxPendingBytes = 16 * 1024 * 1024;
constexpr const char* pendingProperty = "kivoraPendingBytes";

QString routePath(const QUrl& url) {
    const QString path = url.path();
    return path.isEmpty() ? QStringLiteral("/") : path;
}

// Accepts connections and counts what arrives on each before Qt's parser sees it.
class GuardedTcpServer : public QTcpServer {
public:
    using QTcpServer::QTcpServer;

protected:
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        connect(socket, &QTcpSocket::readyRead, socket, [socket] {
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
};

QString wrongKey(const DeploymentSettings& settings) {
    QStringList tokens = settings.keyTokens;
    QString& middle = tokens[1];
    for (QChar& c : middle)
        c = c == QLatin1Char('x') ? QLatin1Char('y') : QLatin1Char('x');
    return RequestKey::generateKey(settings.keySalt, tokens);
}

} // namespace

KivoraHttpServer::KivoraHttpServer(const DeploymentSettings& settings, ServerStore& store, QDate today,
                                   ServerOptions options, QObject* parent)
    : QAbstractHttpServer(parent)
    , _settings(settings)
    , _store(store)
    , _api(store, settings, today)
    , _control(store, _faults, _requestLog)
    , _options(std::move(options))
    , _apiPath(routePath(settings.serverEndpoint))
    , _imagePath(routePath(settings.imageEndpoint))
    , _pingPath(routePath(settings.reachabilityUrl))
    , _languagesPrefix(settings.serverEndpoint.resolved(QUrl(QStringLiteral("languages/"))).path()) {}

quint16 KivoraHttpServer::listenOnLoopback(quint16 port, QString* error) {
    auto* tcp = new GuardedTcpServer(this);
    if (!tcp->listen(QHostAddress::LocalHost, port)) {
        *error = tcp->errorString();
        delete tcp;
        return 0;
    }
    bind(tcp);
    return tcp->serverPort();
}

bool KivoraHttpServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    socket->setProperty(pendingProperty, 0);
    const bool keepAlive = request.value(QByteArrayLiteral("connection")).toLower() != "close";
    const QString path = routePath(request.url());
    const auto method = request.method();
    const bool get = method == QHttpServerRequest::Method::Get || method == QHttpServerRequest::Method::Head;

    if (request.body().size() > maxBodySize) {
        send(socket, HttpReply::text(413, "Request too large"), false, std::nullopt);
        return true;
    }
    if (_options.control && path == QLatin1String(controlPath)) {
        send(socket,
             method == QHttpServerRequest::Method::Post ? _control.handle(request.body())
                                                        : HttpReply::text(405, "POST a JSON object"),
             keepAlive, std::nullopt);
        return true;
    }
    if (path == _apiPath && method == QHttpServerRequest::Method::Post) {
        serveApi(request, socket, keepAlive);
        return true;
    }
    if (path == _imagePath && get) {
        log(QStringLiteral("image"), request, {});
        send(socket, image(request), keepAlive, _faults.take(Route::Image));
        return true;
    }
    if (path == _pingPath && get) {
        log(QStringLiteral("ping"), request, {});
        send(socket, HttpReply::text(200, "pong"), keepAlive, _faults.take(Route::Ping));
        return true;
    }
    if (path.startsWith(_languagesPrefix) && get) {
        log(QStringLiteral("languages"), request, {});
        send(socket, languageFile(path.mid(_languagesPrefix.size())), keepAlive,
             _faults.take(Route::Languages));
        return true;
    }
    const bool known = path == _apiPath || path == _imagePath || path == _pingPath;
    send(socket, known ? HttpReply::text(405, "Method not allowed") : HttpReply::text(404, "Not found"),
         keepAlive, std::nullopt);
    return true;
}

void KivoraHttpServer::missingHandler(const QHttpServerRequest&, QTcpSocket* socket) {
    send(socket, HttpReply::text(404, "Not found"), false, std::nullopt);
}

void KivoraHttpServer::serveApi(const QHttpServerRequest& request, QTcpSocket* socket, bool keepAlive) {
    const FormFields form = FormFields::parse(request.body());
    log(QStringLiteral("api"), request, form.toJson());
    // A request without a valid key learns nothing but that, under a valid reply key.
    QJsonObject reply = RequestKey::unlockKey(form.value(QStringLiteral("key")), _settings.keyTokens)
                            ? _api.handle(form)
                            : ApiCommands::refusal();
    const std::optional<Fault> fault = _faults.take(Route::Api);
    QString key = RequestKey::generateKey(_settings.keySalt, _settings.keyTokens);
    if (fault && fault->kind == Fault::Kind::WrongKey)
        key = wrongKey(_settings);
    if (fault && fault->kind == Fault::Kind::ErrorValue)
        reply.insert(QStringLiteral("error"), fault->error);
    reply.insert(QStringLiteral("key"), key);

    HttpReply http = HttpReply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact));
    if (fault && fault->kind == Fault::Kind::NotJson)
        http = HttpReply::text(200, "<html><body>Service temporarily unavailable</body></html>");
    if (fault && fault->kind == Fault::Kind::JsonArray)
        http.body = QJsonDocument(QJsonArray{reply}).toJson(QJsonDocument::Compact);
    send(socket, http, keepAlive, fault);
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
    if (_options.languagesDir.isEmpty() || !safeName.match(name).hasMatch())
        return HttpReply::text(404, "Not found");
    QFile file(QDir(_options.languagesDir).filePath(name));
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxLanguageFileSize)
        return HttpReply::text(404, "Not found");
    return HttpReply{200, QByteArrayLiteral("application/xml; charset=utf-8"), file.readAll()};
}

void KivoraHttpServer::send(QTcpSocket* socket, const HttpReply& reply, bool keepAlive,
                            const std::optional<Fault>& fault) {
    const auto write = [keepAlive](QTcpSocket* target, const HttpReply& http, bool cut) {
        if (cut) {
            // Announce the whole body, send part of it, hang up.
            const qint64 announced = std::max<qint64>(http.body.size(), 64);
            target->write(http.head(false, announced) + http.body.left(http.body.size() / 2));
            target->disconnectFromHost();
            return;
        }
        target->write(http.head(keepAlive) + http.body);
        if (!keepAlive)
            target->disconnectFromHost();
    };
    if (!fault) {
        write(socket, reply, false);
        return;
    }
    switch (fault->kind) {
    case Fault::Kind::NeverReply:
        return;
    case Fault::Kind::Delay: {
        QPointer<QTcpSocket> target(socket);
        QTimer::singleShot(fault->delayMs, socket, [target, reply, write] {
            if (target)
                write(target, reply, false);
        });
        return;
    }
    case Fault::Kind::CloseMidBody:
        write(socket, reply, true);
        return;
    case Fault::Kind::Status:
        write(socket, HttpReply::text(fault->status, QByteArray()), false);
        return;
    case Fault::Kind::EmptyBody:
        write(socket, HttpReply{200, reply.contentType, QByteArray()}, false);
        return;
    default:
        write(socket, reply, false);
    }
}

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
    while (_requestLog.size() > maxLogEntries)
        _requestLog.removeFirst();
}
