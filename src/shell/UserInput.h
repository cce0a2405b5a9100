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

    // The visible item of that object name, or none.
    QQuickItem* item(const QString& objectName) const;
    // Taps the middle of the named item; false when it is not on screen.
    bool tap(const QString& objectName);
    // Presses at from, moves to `to` in steps, releases there (window coordinates).
    void drag(QPointF from, QPointF to, int steps = 12);
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

private:
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons);

    QPointer<QQuickWindow> _window;
    ulong _time = 1000;
};
