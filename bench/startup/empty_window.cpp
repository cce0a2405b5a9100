// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up baselines: an empty window of the client's size that prints "first-frame"
// once its first frame has been drawn. `material` (the default): a Qt Quick Controls window
// in the Material style, what the client's first frame loads; `templates`: a window of the
// Qt Quick Templates with no style, what a window drawn without the style would load.

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const bool templates = argc > 1 && std::strcmp(argv[1], "templates") == 0;
    if (!templates)
        QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    if (templates) {
        engine.loadData(R"(
            import QtQuick
            import QtQuick.Templates as T
            T.ApplicationWindow {
                width: 480
                height: 800
                visible: true
                color: "white"
            })");
    } else {
        engine.loadData(R"(
            import QtQuick
            import QtQuick.Controls
            import QtQuick.Controls.Material
            ApplicationWindow {
                width: 480
                height: 800
                visible: true
                Material.theme: Material.Light
            })");
    }
    auto* window =
        engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window)
        return 1;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            std::printf("first-frame\n");
            std::fflush(stdout);
        },
        Qt::SingleShotConnection);
    return QGuiApplication::exec();
}
