// SPDX-License-Identifier: GPL-3.0-or-later
#include "KivoraWindow.h"

#include "Kivora.h"
#include "ScreenList.h"

#include <QQmlComponent>
#include <QTimer>

QUrl KivoraWindow::mainFile() {
    return QUrl(QStringLiteral("qrc:/qt/qml/Kivora/Main.qml"));
}

namespace {
std::unique_ptr<QQmlApplicationEngine> makeEngine() {
    auto engine = std::make_unique<QQmlApplicationEngine>();
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    return engine;
}
} // namespace

std::unique_ptr<QQmlApplicationEngine> KivoraWindow::prepareEngine() {
    std::unique_ptr<QQmlApplicationEngine> engine = makeEngine();
    // Compiled on the engine's loader thread; the window's load takes them from there. The
    // first tab is on view from the first frame (the login, when shown, covers it).
    for (const QUrl& file : {mainFile(), mainFile().resolved(QUrl(ScreenList::client().first().file))})
        new QQmlComponent(engine.get(), file, QQmlComponent::Asynchronous, engine.get());
    return engine;
}

KivoraWindow::KivoraWindow(Kivora& kivora, QSize size, std::unique_ptr<QQmlApplicationEngine> engine)
    : _kivora(kivora)
    , _engine(engine ? std::move(engine) : makeEngine()) {
    QObject::connect(_engine.get(), &QQmlApplicationEngine::warnings, _engine.get(),
                     [this](const QList<QQmlError>& list) {
                         for (const QQmlError& warning : list)
                             _error += warning.toString() + QLatin1Char('\n');
                     });
    _engine->addImageProvider(SplashPicture::providerId(),
                              new SplashPicture::Provider(kivora.splashPicture()));
    _engine->setInitialProperties({{QStringLiteral("kivora"), QVariant::fromValue(&kivora)}});
    _engine->load(mainFile());

    const QList<QObject*> roots = _engine->rootObjects();
    _window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
    if (!_window) {
        if (_error.isEmpty())
            _error = QStringLiteral("the main window did not load");
        return;
    }
    _error.clear();
    auto report = [this] { _kivora.resize(_window->width(), _window->height()); };
    QObject::connect(_window, &QWindow::widthChanged, _engine.get(), report);
    QObject::connect(_window, &QWindow::heightChanged, _engine.get(), report);
    _window->resize(size);
    report();
    _kivora.appComplete(_window);
    // The screens not on view are built once the first screen after the splash is drawn.
    QObject::connect(&_kivora, &Kivora::splashVisibleChanged, _engine.get(), [this] {
        if (_kivora.splashVisible() || !_window)
            return;
        QPointer<Kivora> kivora(&_kivora);
        auto build = [kivora] {
            if (kivora)
                kivora->buildViewsAhead();
        };
        QObject::connect(_window, &QQuickWindow::frameSwapped, _engine.get(), build,
                         static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        // A window that is not drawn builds them all the same.
        QTimer::singleShot(1000, _engine.get(), build);
    });
}

void KivoraWindow::startAfterFirstFrame() {
    if (!_window) {
        _kivora.start();
        return;
    }
    QPointer<Kivora> kivora(&_kivora);
    auto start = [kivora] {
        if (kivora)
            kivora->start();
    };
    // Queued, so the frame that showed the splash is finished first.
    QObject::connect(_window, &QQuickWindow::frameSwapped, _engine.get(), start,
                     static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    // A window that is never drawn (hidden, minimised at once) still starts.
    QTimer::singleShot(1000, _engine.get(), start);
}
