// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QPointer>
#include <QQuickWindow>
#include <QString>

class QQuickItem;

// Input as a user gives it, delivered to the window as events: taps, drags and keys. Used
// by the tour, which runs without a display.
class UserInput {
public:
    explicit UserInput(QQuickWindow* window);

    // The first visible item of that object name, or none; within the named item when
    // `within` is given.
    QQuickItem* item(const QString& objectName, const QString& within = {}) const;
    // Taps the middle of the named item; false when it is not on screen.
    bool tap(const QString& objectName, const QString& within = {});
    // Presses at from, moves to `to` in steps, releases there (window coordinates).
    void drag(QPointF from, QPointF to, int steps = 12);
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The mouse's back button, in the middle of the window.
    void backButton();
    // Types text into whatever has the keyboard focus, one key per character.
    void type(const QString& text);

private:
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons,
               Qt::MouseButton button = Qt::LeftButton);

    QPointer<QQuickWindow> _window;
    ulong _time = 1000;
};
