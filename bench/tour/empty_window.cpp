// kivora_bench_empty_window: the baseline of the client's memory: an empty Qt Quick Controls
// window in the Material style, the client's size, drawn offscreen once; then it quits.

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.loadData(QByteArrayLiteral("import QtQuick\n"
                                      "import QtQuick.Controls\n"
                                      "ApplicationWindow { width: 480; height: 800; visible: true }\n"));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // A window that never draws is no baseline.
    QTimer::singleShot(30000, &app, [] { QCoreApplication::exit(1); });
    return QCoreApplication::exec();
}
