// kivora-server: the reference server for the Kivora client.
//   kivora-server --port N --data DIR [--settings FILE] [--languages DIR] [--control]
// Prints the port it listens on (127.0.0.1 only) as its first line.

#include "DeploymentSettings.h"
#include "KivoraHttpServer.h"
#include "ProtocolKeys.h"
#include "ServerStore.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

namespace {

int fail(const QString& message) {
    QTextStream(stderr) << "kivora-server: " << message << Qt::endl;
    return 1;
}

QByteArray sampleData() {
    QFile file(QStringLiteral(":/kivora-server/sample.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char* argv[]) {
    // Covers are drawn with fonts, which need a platform; there is no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kivora-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Reference server for the Kivora client."));
    parser.addHelpOption();
    const QCommandLineOption portOption(
        QStringLiteral("port"),
        QStringLiteral("Port on 127.0.0.1; 0 picks a free one (default: the server "
                       "endpoint's port)."),
        QStringLiteral("N"));
    const QCommandLineOption dataOption(QStringLiteral("data"),
                                        QStringLiteral("Data folder; a new one starts from the sample club."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption settingsOption(
        QStringLiteral("settings"), QStringLiteral("Deployment settings file (default: the one built in)."),
        QStringLiteral("FILE"));
    const QCommandLineOption languagesOption(QStringLiteral("languages"),
                                             QStringLiteral("Folder of the language files served."),
                                             QStringLiteral("DIR"), QStringLiteral(KIVORA_LANGUAGES_DIR));
    const QCommandLineOption controlOption(QStringLiteral("control"),
                                           QStringLiteral("Serve the test control endpoint /__control."));
    const QCommandLineOption printKeyOption(QStringLiteral("print-key"),
                                            QStringLiteral("Print a fresh valid request key and exit."));
    const QCommandLineOption printDigestOption(
        QStringLiteral("print-digest"), QStringLiteral("Print the credential digest of a value and exit."),
        QStringLiteral("VALUE"));
    parser.addOptions({portOption, dataOption, settingsOption, languagesOption, controlOption, printKeyOption,
                       printDigestOption});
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
        settings = *parsed;
    }

    if (parser.isSet(printKeyOption)) {
        QTextStream(stdout) << RequestKey::generateKey(settings.keySalt, settings.keyTokens) << Qt::endl;
        return 0;
    }
    if (parser.isSet(printDigestOption)) {
        QTextStream(stdout) << credentialDigest(parser.value(printDigestOption), settings.credentialSalt)
                            << Qt::endl;
        return 0;
    }

    if (!parser.isSet(dataOption))
        return fail(QStringLiteral("--data DIR is required"));
    bool portOk = true;
    const int port =
        parser.isSet(portOption) ? parser.value(portOption).toInt(&portOk) : settings.serverEndpoint.port(80);
    if (!portOk || port < 0 || port > 65535)
        return fail(QStringLiteral("--port takes a number from 0 to 65535"));

    ServerStore store;
    QString error;
    if (!store.open(parser.value(dataOption), sampleData(), &error))
        return fail(error);

    ServerOptions options{parser.value(languagesOption), parser.isSet(controlOption)};
    KivoraHttpServer server(settings, store, QDate::currentDate(), options);
    const quint16 listening = server.listenOnLoopback(quint16(port), &error);
    if (listening == 0)
        return fail(QStringLiteral("cannot listen on port ") + QString::number(port) + QStringLiteral(": ") +
                    error);
    std::printf("%u\n", unsigned(listening));
    std::fflush(stdout);
    return app.exec();
}
