#pragma once

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSize>
#include <QString>
#include <QUrl>

class Kivora;

// The client's one window: loads the QML module's main file for the application object,
// sizes the window and reports its every resize, and hands it to the application object
// for the back key and the life-cycle events.
class KivoraWindow {
public:
    static QUrl mainFile();

    KivoraWindow(Kivora& kivora, QSize size);

    QQuickWindow* window() const { return _window; }
    QQmlApplicationEngine& engine() { return _engine; }
    // Empty when the window loaded.
    QString errorString() const { return _error; }

    // Runs the start-up sequence once the splash has been on screen for a frame.
    void startAfterFirstFrame();

private:
    Kivora& _kivora;
    QQmlApplicationEngine _engine;
    QPointer<QQuickWindow> _window;
    QString _error;
};
