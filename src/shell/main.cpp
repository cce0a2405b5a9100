// kivora: the client. Opens the phone-sized window.

#include "ClientLaunch.h"
#include "ShellOptions.h"

#include <QGuiApplication>
#include <QTextStream>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KivoraPlugin)

namespace {

int runClient(const ShellOptions& options) {
    ClientLaunch launch(options, options.storageDir);
    QQuickWindow* window = launch.quickWindow();
    if (!window) {
        QTextStream(stderr) << "kivora: " << launch.errorString() << Qt::endl;
        return 1;
    }
    QObject::connect(&launch.kivora(), &Kivora::closeRequested, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window->show();
    launch.window().startAfterFirstFrame();
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char* argv[]) {
    ClientLaunch::protectMemory(argc, argv);
    ClientLaunch::tuneHeap();
    // --help and --version print and exit: no window system needed, nor a display.
    if (ShellOptions::onlyPrints(argc, argv)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("kivora"));
        QCoreApplication::setApplicationVersion(QStringLiteral(KIVORA_VERSION));
        QString error;
        ShellOptions::parse(QCoreApplication::arguments(), &error);
        QTextStream(stderr) << "kivora: " << error << Qt::endl;
        return 2;
    }
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kivora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KIVORA_VERSION));

    QString error;
    const std::optional<ShellOptions> options = ShellOptions::parse(QCoreApplication::arguments(), &error);
    if (!options) {
        QTextStream(stderr) << "kivora: " << error << Qt::endl;
        return 2;
    }
    return runClient(*options);
}
