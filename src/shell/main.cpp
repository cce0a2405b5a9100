// SPDX-License-Identifier: GPL-3.0-or-later
// kivora: the client. Opens the phone-sized window.

#include "ApplicationIcon.h"
#include "ClientLaunch.h"
#include "PlatformStorage.h"
#include "ShellOptions.h"
#include "SingleInstance.h"

#include <QGuiApplication>
#include <QTextStream>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// Refers to the statically linked QML plugin by name, so that the linker keeps it and its types
// can be registered.
Q_IMPORT_QML_PLUGIN(KivoraPlugin)

namespace {

// Runs the client until its event loop ends and gives the loop's exit code, or the claim's code
// when this start must not go on.
int runClient(const ShellOptions& options) {
    // Before anything reads the database: a second start on the folder raises the first and ends.
    const StoragePaths paths = platformStoragePaths(options.storageDir);
    SingleInstance instance(paths.storageDir);
    if (const std::optional<int> exitCode = instance.claim())
        return *exitCode;
    QGuiApplication::setWindowIcon(applicationIcon(paths.applicationDir));
    QGuiApplication::setDesktopFileName(QStringLiteral(KIVORA_APP_ID));
    // The client is made once the database's key is known.
    std::unique_ptr<ClientLaunch> launch;
    // The callback holds references to locals of this function, which stay alive for as long as
    // exec() below runs.
    ClientLaunch::whenKeyed(paths.storageDir,
                            [&launch, &options, &instance, &paths](const DatabaseKeying& keying) {
                                launch = std::make_unique<ClientLaunch>(options, paths.storageDir, keying);
                                QQuickWindow* window = launch->quickWindow();
                                if (!window) {
                                    QTextStream(stderr) << "kivora: " << launch->errorString() << Qt::endl;
                                    QCoreApplication::exit(1);
                                    return;
                                }
                                // Queued, so that quit runs from the event loop, after the code
                                // that emitted the signal has returned.
                                QObject::connect(&launch->kivora(), &Kivora::closeRequested, qApp,
                                                 &QCoreApplication::quit, Qt::QueuedConnection);
                                // The window can be handed over only now: the claim comes first,
                                // before there is a client to own one.
                                instance.setWindow(window);
                                if (launch->fillsScreen())
                                    window->showMaximized();
                                else
                                    window->show();
                                launch->window().startAfterFirstFrame();
                            });
    // On return the locals go in reverse order: the launch is destroyed before the instance that
    // claimed the folder.
    return QCoreApplication::exec();
}

} // namespace

// The arguments are looked at raw first, since the kind of application object and the density must
// be settled before that object exists; the full parse needs the object and comes after.
int main(int argc, char* argv[]) {
    ClientLaunch::protectMemory(argc, argv);
    ClientLaunch::tuneHeap();
    // --help and --version print and exit: no window system needed, nor a display.
    if (ShellOptions::onlyPrints(argc, argv)) {
        // The lines after parse() run only if it returns; they then report its error and end with
        // 2.
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("kivora"));
        QCoreApplication::setApplicationVersion(QStringLiteral(KIVORA_VERSION));
        QString error;
        ShellOptions::parse(QCoreApplication::arguments(), &error);
        QTextStream(stderr) << "kivora: " << error << Qt::endl;
        return 2;
    }
    // Must come before QGuiApplication is built, as Qt sets up its screen scaling then.
    ShellOptions::emulateDensity(argc, argv);
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kivora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KIVORA_VERSION));

    QString error;
    const std::optional<ShellOptions> options = ShellOptions::parse(QCoreApplication::arguments(), &error);
    // Exit code 2 stands for arguments that did not parse, apart from the 1 used when the window
    // cannot be made.
    if (!options) {
        QTextStream(stderr) << "kivora: " << error << Qt::endl;
        return 2;
    }
    // The application object outlives everything runClient makes, as Qt needs for windows.
    return runClient(*options);
}
