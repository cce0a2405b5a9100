// SPDX-License-Identifier: GPL-3.0-or-later
// kivora-tour: the client driven by a script. With --tour it walks through the client
// offscreen and writes a picture of every step; without, it opens the client's window and
// signs in by itself or reports what the client does, for scripts timing or killing it.

#include "ClientLaunch.h"
#include "FirstFrameReport.h"
#include "ScriptedStart.h"
#include "Tour.h"
#include "TourOptions.h"

#include <QGuiApplication>
#include <QTextStream>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>
#include <optional>

Q_IMPORT_QML_PLUGIN(KivoraPlugin)

namespace {

int runWindow(const TourOptions& options) {
    std::unique_ptr<ClientLaunch> launch;
    std::optional<ScriptedStart> script;
    std::optional<FirstFrameReport> firstFrame;
    ClientLaunch::whenKeyed(options.client.storageDir, [&](const DatabaseKeying& keying) {
        launch = std::make_unique<ClientLaunch>(options.client, options.client.storageDir, keying);
        QQuickWindow* window = launch->quickWindow();
        if (!window) {
            QTextStream(stderr) << "kivora-tour: " << launch->errorString() << Qt::endl;
            QCoreApplication::exit(1);
            return;
        }
        Kivora& kivora = launch->kivora();
        QObject::connect(&kivora, &Kivora::closeRequested, qApp, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        if (!options.signInPhoneNumber.isEmpty() || options.reportState)
            script.emplace(kivora, options.signInPhoneNumber, options.signInPin, options.reportState);
        if (options.reportFirstFrame)
            firstFrame.emplace(kivora, window);
        if (launch->fillsScreen())
            window->showMaximized();
        else
            window->show();
        launch->window().startAfterFirstFrame();
    });
    const int code = QCoreApplication::exec();
    // What watches the client goes before it.
    firstFrame.reset();
    script.reset();
    return code;
}

} // namespace

int main(int argc, char* argv[]) {
    ClientLaunch::protectMemory(argc, argv);
    ClientLaunch::tuneHeap();
    const auto name = QStringLiteral("kivora-tour");
    if (ShellOptions::onlyPrints(argc, argv)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(name);
        QCoreApplication::setApplicationVersion(QStringLiteral(KIVORA_VERSION));
        QString error;
        TourOptions::parse(QCoreApplication::arguments(), &error);
        QTextStream(stderr) << "kivora-tour: " << error << Qt::endl;
        return 2;
    }
    // The tour needs no display: it draws offscreen, with the software renderer.
    if (TourOptions::asksForTour(argc, argv)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
            qputenv("QT_QUICK_BACKEND", "software");
    }
    ShellOptions::emulateDensity(argc, argv);
    QGuiApplication app(argc, argv);
    // The client's name: its storage folder, its keyring entry and its settings are the client's.
    QCoreApplication::setApplicationName(QStringLiteral("kivora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KIVORA_VERSION));

    QString error;
    const std::optional<TourOptions> options = TourOptions::parse(QCoreApplication::arguments(), &error);
    if (!options) {
        QTextStream(stderr) << "kivora-tour: " << error << Qt::endl;
        return 2;
    }
    return options->tour() ? Tour::run(*options) : runWindow(*options);
}
