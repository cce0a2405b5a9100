// kivora: the client. Opens the phone-sized window, or with --tour walks through the client
// offscreen and writes a picture of every step.

#include "ApplicationIcon.h"
#include "DeviceProfile.h"
#include "FirstFrameReport.h"
#include "Kivora.h"
#include "KivoraWindow.h"
#include "PlatformStorage.h"
#include "ScriptedStart.h"
#include "ShellOptions.h"
#include "SingleInstance.h"
#include "Tour.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QTextStream>
#include <QThreadPool>
#include <QtQml/qqmlextensionplugin.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

Q_IMPORT_QML_PLUGIN(KivoraPlugin)

namespace {

int runClient(const ShellOptions& options) {
    KivoraSetup setup;
    setup.settings = DeploymentSettings::compiledIn();
    setup.paths = platformStoragePaths(options.storageDir);
    // Before anything reads the database: a second start raises the first and ends.
    SingleInstance instance(setup.paths.storageDir);
    if (const std::optional<int> exitCode = instance.claim())
        return *exitCode;
    QGuiApplication::setWindowIcon(applicationIcon(setup.paths.applicationDir));
    QGuiApplication::setDesktopFileName(QStringLiteral(KIVORA_APP_ID));
    // First: the stored list is read and the window's files compile, each on a thread of its
    // own, while the client is made and the window loads.
    setup.firstListAhead = Kivora::readFirstListAhead(setup);
    std::unique_ptr<QQmlApplicationEngine> engine = KivoraWindow::prepareEngine();
    // The system's fonts are listed on a thread of the pool (the font database is made for
    // any thread): the first text the window lays out does not wait for it.
    QThreadPool::globalInstance()->start([] { QFontDatabase::families(); });
    const DeviceProfile profile = DeviceProfile::choose(options, QGuiApplication::primaryScreen());
    setup.densityClass = profile.densityClass();
    setup.theme = ThemeChoice::fromName(options.theme);
    setup.readHiddenListsOnFirstUse = true;

    Kivora kivora(setup);
    KivoraWindow window(kivora, profile.windowSize, std::move(engine));
    if (!window.window()) {
        QTextStream(stderr) << "kivora: " << window.errorString() << Qt::endl;
        return 1;
    }
    QObject::connect(&kivora, &Kivora::closeRequested, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    std::optional<ScriptedStart> script;
    if (!options.signInPhoneNumber.isEmpty() || options.reportState)
        script.emplace(kivora, options.signInPhoneNumber, options.signInPin, options.reportState);
    std::optional<FirstFrameReport> firstFrame;
    if (options.reportFirstFrame)
        firstFrame.emplace(kivora, window.window());
    instance.setWindow(window.window());
    window.window()->show();
    window.startAfterFirstFrame();
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char* argv[]) {
#ifdef __GLIBC__
    // glibc gives every thread that allocates a heap of its own, and keeps what was freed in
    // it: a merge's reply parsed on the worker, a body received on the network thread would
    // each leave their peak behind. One heap for the interface thread, one shared by the rest.
    mallopt(M_ARENA_MAX, 2);
    // Large blocks (reply bodies, parsed sections, row vectors) each in pages of their own,
    // given back when freed, instead of the threshold rising to the largest one freed so far.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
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
    // The tour needs no display: it draws offscreen, with the software renderer.
    if (ShellOptions::asksForTour(argc, argv)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
            qputenv("QT_QUICK_BACKEND", "software");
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
    return options->tour() ? Tour::run(*options) : runClient(*options);
}
