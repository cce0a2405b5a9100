// SPDX-License-Identifier: GPL-3.0-or-later
// kivora-server: the reference server for the Kivora client.
//   kivora-server [--port N] [--data DIR] [--settings FILE] [--languages DIR] [--control]
//                 [--tls-cert FILE --tls-key FILE]
// Prints the port it listens on (127.0.0.1 only) as its first line. The data folder is by
// default the user's XDG data folder (~/.local/share/kivora-server). Serves https when the
// settings' server endpoint is https (with the demo's loopback identity unless told
// otherwise) or when given a certificate.
//   kivora-server [--data DIR] [--port N] [--settings FILE] --push TEXT [--push-to ID]
// Sends a push message through the running server of that data folder to its desktop
// clients (every registration, or the one given).

#include "DeploymentSettings.h"
#include "KivoraHttpServer.h"
#include "ProtocolKeys.h"
#include "ServerStore.h"

#include <QCommandLineParser>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QStandardPaths>
#include <QTextStream>

#include <cstdio>

namespace {

// Starts the server, or carries out a one-shot command and exits. main() settles the options and
// then the settings, on which the keys, the digests and the default port depend. The print
// commands leave before a data folder is chosen, and a push leaves before the store is opened, so
// it can run beside a live server. Otherwise the store opens, a new send token is written, and the
// server listens before its port is printed. The token file links the two processes: the server
// writes it and a push reads it.
int fail(const QString& message) {
    QTextStream(stderr) << "kivora-server: " << message << Qt::endl;
    return 1;
}

// Read from the resources built into the program. A failure gives an empty array, which the store
// refuses only when it has to seed a new file.
QByteArray sampleData() {
    QFile file(QStringLiteral(":/kivora-server/sample.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The push channel's send route is open to whoever can read the server's data folder.
QString sendTokenFile(const QString& dataDir) {
    // The server and --push both build the path here, so they meet at the same file when given the
    // same data folder.
    return QDir(dataDir).filePath(QStringLiteral("push-send.token"));
}

// Each start of the server writes a new token over the former one. An empty result means failure,
// with the reason in *error.
QByteArray writeSendToken(const QString& dataDir, QString* error) {
    QByteArray bytes(32, Qt::Uninitialized);
    // fillRange() counts 32-bit words, so 32 bytes are 8 of them; in hex the token is 64
    // characters long.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    const QByteArray token = bytes.toHex();
    // QSaveFile writes to a temporary file and renames it on commit, so a push reads either the
    // old token or the whole new one.
    QSaveFile file(sendTokenFile(dataDir));
    // The permissions are narrowed to the owner before the token is written, so its text does not
    // sit in a file with wider ones.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) ||
        file.write(token) != token.size() || !file.commit()) {
        *error = QStringLiteral("cannot write ") + file.fileName();
        return {};
    }
    return token;
}

// Installed: the demo identity beside the server's data folder; in a build tree: the copy beside
// the program.
QString defaultTlsFile(const QString& name) {
    const QDir program(QCoreApplication::applicationDirPath());
    // filePath() resolves a relative path against the program's folder and cleanPath() folds each
    // "..": from /opt/bin, ../share/x becomes /opt/share/x.
    const QString installed =
        QDir::cleanPath(program.filePath(QStringLiteral(KIVORA_SERVER_DATA_FROM_BIN "/tls/") + name));
    // The fallback is not checked here; if it is missing too, tlsConfiguration() reports that it
    // cannot be read.
    return QFileInfo(installed).isFile() ? installed : program.filePath(QStringLiteral("tls/") + name);
}

std::optional<QSslConfiguration> tlsConfiguration(const QString& certificateFile, const QString& keyFile,
                                                  QString* error) {
    QFile certificateSource(certificateFile);
    QFile keySource(keyFile);
    // The key is opened only after the certificate, so if the certificate is open, the key is the
    // file that failed.
    if (!certificateSource.open(QIODevice::ReadOnly) || !keySource.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + (certificateSource.isOpen() ? keyFile : certificateFile);
        return std::nullopt;
    }
    const QList<QSslCertificate> chain = QSslCertificate::fromDevice(&certificateSource, QSsl::Pem);
    // Kept as bytes because the key may be parsed twice, and a second read of the file would find
    // it at its end.
    const QByteArray keyText = keySource.readAll();
    // QSslKey has to be told the algorithm, so RSA is tried first and EC only if that gives a null
    // key. Other key types end in the error below.
    QSslKey key(keyText, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(keyText, QSsl::Ec, QSsl::Pem);
    if (chain.isEmpty() || key.isNull()) {
        *error = chain.isEmpty() ? certificateFile + QStringLiteral(": no PEM certificate")
                                 : keyFile + QStringLiteral(": no PEM RSA or EC private key");
        return std::nullopt;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // The first certificate in the file is taken as the server's own, so it has to come before its
    // issuers. sendPush() compares against that one.
    configuration.setLocalCertificateChain(chain);
    configuration.setPrivateKey(key);
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    // On the server's side this means that clients are not asked for a certificate.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

// Posts one message to the running server, waits for the answer, and returns the exit code of the
// process. tls serves two ends here: whether it is set picks https or http, and its certificate
// identifies the server.
int sendPush(const DeploymentSettings& settings, const QString& dataDir, int port, const QString& text,
             const QString& registrationId, const std::optional<QSslConfiguration>& tls) {
    QFile tokenFile(sendTokenFile(dataDir));
    // A server writes this file when it starts, so a missing one is reported as no server running
    // for the folder.
    if (!tokenFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("no running server for ") + dataDir + QStringLiteral(" (no send token)"));
    // Resolving keeps a path the endpoint has, if it ends in a slash: /api/ gives /api/push/send,
    // while /api gives /push/send.
    QUrl url = settings.serverEndpoint.resolved(QUrl(QStringLiteral("push/send")));
    url.setScheme(tls ? QStringLiteral("https") : QStringLiteral("http"));
    // Whatever host the endpoint names, the request stays on this machine. The port has to be the
    // one the server really uses; if that was started with --port 0, it is the port it printed.
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port);
    QNetworkRequest request(url);

    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader(PushChannel::tokenHeader, tokenFile.readAll().trimmed());
    // In milliseconds. It also bounds the wait below, since a timed-out request finishes with an
    // error.
    request.setTransferTimeout(20000);
    QJsonObject body{{QStringLiteral("text"), text}};
    if (!registrationId.isEmpty())
        body.insert(QStringLiteral("registration_id"), registrationId);
    QNetworkAccessManager network;
    QNetworkReply* reply = network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    if (tls) {
        // The running server is the one that presents this same certificate.
        QObject::connect(
            reply, &QNetworkReply::sslErrors, reply, [reply, &tls](const QList<QSslError>& errors) {
                // A certificate made for loopback can fail the usual checks of issuer or host
                // name. The errors are waived only when the first certificate presented equals the
                // configured one; otherwise they stand and the request fails.
                const QList<QSslCertificate> chain = reply->sslConfiguration().peerCertificateChain();
                if (!chain.isEmpty() && chain.first() == tls->localCertificate())
                    reply->ignoreSslErrors(errors);
            });
    }
    // Makes the asynchronous request a blocking one. finished is emitted on failure as well, so
    // the loop ends either way, and the references captured above stay valid because this function
    // has not returned.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    // The count has to be there as well, since some other program listening on the port could
    // answer without an error. The message prefers the server's own error text and falls back on
    // the network's.
    if (reply->error() != QNetworkReply::NoError || !answer.contains(QStringLiteral("delivered")))
        return fail(QStringLiteral("push not sent: ") +
                    answer.value(QStringLiteral("error")).toString(reply->errorString()));
    QTextStream(stdout) << "delivered to " << answer.value(QStringLiteral("delivered")).toInt()
                        << " registration(s)" << Qt::endl;
    return 0;
}

// Installed: the languages folder of the server's data folder beside its program; in a
// build tree: the copy beside the program.
QString defaultLanguagesDir() {
    const QDir program(QCoreApplication::applicationDirPath());
    const QString installed =
        QDir::cleanPath(program.filePath(QStringLiteral(KIVORA_SERVER_DATA_FROM_BIN "/languages")));
    // Tested as a folder, where defaultTlsFile() tests for a file; the fallback is again returned
    // unchecked.
    return QFileInfo(installed).isDir() ? installed : program.filePath(QStringLiteral("languages"));
}

// The platform's start looks for a display server's socket in the runtime folder, and warns
// where the environment names none (a system service, a plain shell): the server shows no
// window and uses no runtime folder, so that notice is dropped, and only while the
// application is made.
QtMessageHandler previousHandler = nullptr;
void dropRuntimeFolderNotice(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Matches on both the type and the start of the text, so other warnings still reach the
    // previous handler.
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    previousHandler(type, context, message);
}

// The user's XDG data folder for this program (~/.local/share/kivora-server).
QString defaultDataDir() {
    // The path includes the application name, so main() has to set that before the first call. An
    // empty result means no location was found, which main() reports.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

} // namespace

int main(int argc, char* argv[]) {
    // Covers are drawn into images with fonts, which need a platform; a server has no display,
    // so the offscreen one, whatever the environment names.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The call returns the handler it replaces. It is kept so that other messages can be passed
    // on, and so that it can be put back once the application exists.
    previousHandler = qInstallMessageHandler(dropRuntimeFolderNotice);
    // The platform is chosen in this constructor, so both the environment variable and the message
    // handler have to be set before it.
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(previousHandler);
    QCoreApplication::setApplicationName(QStringLiteral("kivora-server"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KIVORA_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Reference server for the Kivora client."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption portOption(
        QStringLiteral("port"),
        QStringLiteral("Port on 127.0.0.1; 0 picks a free one (default: the server "
                       "endpoint's port)."),
        QStringLiteral("N"));
    // The help text shows the real default path, which is why the application name is set further
    // up.
    const QCommandLineOption dataOption(
        QStringLiteral("data"),
        QStringLiteral("Data folder; a new one starts from the sample club (default: "
                       "the user's data folder, ") +
            defaultDataDir() + QStringLiteral(")."),
        QStringLiteral("DIR"));
    const QCommandLineOption settingsOption(
        QStringLiteral("settings"), QStringLiteral("Deployment settings file (default: the one built in)."),
        QStringLiteral("FILE"));
    // The default is given to the parser itself, so value() returns a folder even when the option
    // is absent.
    const QCommandLineOption languagesOption(QStringLiteral("languages"),
                                             QStringLiteral("Folder of the language files served."),
                                             QStringLiteral("DIR"), defaultLanguagesDir());
    const QCommandLineOption controlOption(QStringLiteral("control"),
                                           QStringLiteral("Serve the test control endpoint /__control."));
    const QCommandLineOption printKeyOption(QStringLiteral("print-key"),
                                            QStringLiteral("Print a fresh valid request key and exit."));
    const QCommandLineOption printDigestOption(
        QStringLiteral("print-digest"), QStringLiteral("Print the credential digest of a value and exit."),
        QStringLiteral("VALUE"));
    const QCommandLineOption pushOption(
        QStringLiteral("push"),
        QStringLiteral("Send TEXT as a push message through the running server of --data and exit."),
        QStringLiteral("TEXT"));
    const QCommandLineOption pushToOption(QStringLiteral("push-to"),
                                          QStringLiteral("With --push: only this registration."),
                                          QStringLiteral("ID"));
    const QCommandLineOption todayOption(
        QStringLiteral("today"),
        QStringLiteral("The day the sample data's dates count from (default: the current day); a run "
                       "across midnight then serves the same dates throughout."),
        QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption tlsCertOption(
        QStringLiteral("tls-cert"),
        QStringLiteral("Serve https with this PEM certificate (chain) (default, for an https server "
                       "endpoint: the demo's loopback identity)."),
        QStringLiteral("FILE"));
    const QCommandLineOption tlsKeyOption(QStringLiteral("tls-key"),
                                          QStringLiteral("The PEM private key of --tls-cert."),
                                          QStringLiteral("FILE"));
    parser.addOptions({portOption, dataOption, settingsOption, languagesOption, controlOption, printKeyOption,
                       printDigestOption, pushOption, pushToOption, todayOption, tlsCertOption,
                       tlsKeyOption});
    // Prints the help or version text, or an error for an unknown option, and ends the process
    // itself in those cases.
    parser.process(app);

    DeploymentSettings settings = DeploymentSettings::compiledIn();
    if (parser.isSet(settingsOption)) {
        QFile file(parser.value(settingsOption));
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read ") + file.fileName());
        QString error;
        const auto parsed = DeploymentSettings::fromJson(file.readAll(), &error);
        if (!parsed)
            return fail(file.fileName() + QStringLiteral(": ") + error);
        // Replaces the built-in settings as a whole; nothing is merged here.
        settings = *parsed;
    }

    // Comes after the settings file is read, because the salt and the tokens are taken from it,
    // and before anything touches the data folder.
    if (parser.isSet(printKeyOption)) {
        QTextStream(stdout) << RequestKey::generateKey(settings.keySalt, settings.keyTokens) << Qt::endl;
        return 0;
    }
    if (parser.isSet(printDigestOption)) {
        QTextStream(stdout) << credentialDigest(parser.value(printDigestOption), settings.credentialSalt)
                            << Qt::endl;
        return 0;
    }

    const QString dataDir = parser.isSet(dataOption) ? parser.value(dataOption) : defaultDataDir();
    if (dataDir.isEmpty())
        return fail(QStringLiteral("no data folder: give one with --data DIR"));
    // Stays true when the port comes from the endpoint, as only toInt() can clear it.
    bool portOk = true;
    // An endpoint that names no port gives 80.
    const int port =
        parser.isSet(portOption) ? parser.value(portOption).toInt(&portOk) : settings.serverEndpoint.port(80);
    // The port is cast to 16 bits further down, where 65536 would wrap round to 0 and ask for a
    // free port instead.
    if (!portOk || port < 0 || port > 65535)
        return fail(QStringLiteral("--port takes a number from 0 to 65535"));

    QString error;
    std::optional<QSslConfiguration> tls;
    // Two flags that differ mean that exactly one of the options was given.
    if (parser.isSet(tlsCertOption) != parser.isSet(tlsKeyOption))
        return fail(QStringLiteral("--tls-cert and --tls-key go together"));
    // Settled before the push branch, since a push needs the certificate to recognize the running
    // server. With neither condition met, tls stays empty and plain http is used.
    if (parser.isSet(tlsCertOption) || settings.serverEndpoint.scheme() == QLatin1String("https")) {
        tls = tlsConfiguration(parser.isSet(tlsCertOption) ? parser.value(tlsCertOption)
                                                           : defaultTlsFile(QStringLiteral("server.crt")),
                               parser.isSet(tlsKeyOption) ? parser.value(tlsKeyOption)
                                                          : defaultTlsFile(QStringLiteral("server.key")),
                               &error);
        if (!tls)
            return fail(error);
    }

    // Leaves before the store is opened, so the sending process never touches the running server's
    // database.
    if (parser.isSet(pushOption))
        return sendPush(settings, dataDir, port, parser.value(pushOption), parser.value(pushToOption), tls);

    // Declared before the server and so destroyed after it, as locals go in reverse order.
    ServerStore store;
    if (!store.open(dataDir, sampleData(), &error))
        return fail(error);
    // Has to follow store.open(), which creates the data folder, and comes before listening, so
    // the token is on disk by the time a request can arrive.
    const QByteArray sendToken = writeSendToken(dataDir, &error);
    if (sendToken.isEmpty())
        return fail(error);

    // Without the option the text is empty and the date invalid, which the clock below takes as
    // "use the current day". The check that follows therefore looks at whether the option was
    // given.
    const QDate fixedDay = QDate::fromString(parser.value(todayOption), Qt::ISODate);
    if (parser.isSet(todayOption) && !fixedDay.isValid())
        return fail(QStringLiteral("--today takes a date as YYYY-MM-DD"));

    ServerOptions options{parser.value(languagesOption), parser.isSet(controlOption), sendToken, tls};
    // The clock is a function rather than a date, so a server left running past midnight moves on
    // to the new day unless --today fixed it.
    KivoraHttpServer server(
        settings, store, [fixedDay] { return fixedDay.isValid() ? fixedDay : QDate::currentDate(); },
        options);
    // Gives the port really in use, which differs from the one asked for when that was 0; a result
    // of 0 means failure.
    const quint16 listening = server.listenOnLoopback(quint16(port), &error);
    if (listening == 0)
        return fail(QStringLiteral("cannot listen on port ") + QString::number(port) + QStringLiteral(": ") +
                    error);
    std::printf("%u\n", unsigned(listening));
    // Output to a pipe is held in a buffer, so without the flush a program that started the server
    // would wait for the port while app.exec() runs.
    std::fflush(stdout);
    return app.exec();
}
