// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSize>
#include <QString>
#include <QUrl>

#include <memory>

class Kivora;

// The client's one window: loads the QML module's main file for the application object,
// sizes the window and reports its every resize, and hands it to the application object
// for the back key and the life-cycle events.
class KivoraWindow {
public:
    static QUrl mainFile();

    // An engine made before the client, on which the main file starts compiling at once (on
    // the engine's loader thread) while the client is made and reads what is stored.
    static std::unique_ptr<QQmlApplicationEngine> prepareEngine();

    // Loads the main file on the prepared engine, or on a new one.
    KivoraWindow(Kivora& kivora, QSize size, std::unique_ptr<QQmlApplicationEngine> engine = {});

    QQuickWindow* window() const { return _window; }
    QQmlApplicationEngine& engine() { return *_engine; }
    // Empty when the window loaded.
    QString errorString() const { return _error; }

    // Runs the start-up sequence once the splash has been on screen for a frame.
    void startAfterFirstFrame();

private:
    Kivora& _kivora;
    std::unique_ptr<QQmlApplicationEngine> _engine;
    QPointer<QQuickWindow> _window;
    QString _error;
};
