/*
 * Finds items of a window by object name and sends the window made-up mouse and key events. A tap
 * looks its item up, maps the middle to the scene and sends a press and a release there; a drag
 * sends a press, evenly spaced moves and a release. Both go through one method, which also
 * advances a clock that runs on across gestures. Events are sent, not posted, so the window has
 * received each one before the call returns.
 */
#include "UserInput.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>

namespace {
// Every item in the visual tree: items made by a Repeater have no QObject parent to be
// found through.
void collect(QQuickItem* item, const QString& objectName, QList<QQuickItem*>& found) {
    if (item->objectName() == objectName)
        found << item;
    for (QQuickItem* child : item->childItems())
        collect(child, objectName, found);
}

bool onScreen(const QQuickItem* item) {
    for (const QQuickItem* it = item; it; it = it->parentItem())
        if (!it->isVisible())
            return false;
    // An item without width or height has no area to tap, so it counts as not on screen.
    return item->width() > 0 && item->height() > 0;
}
} // namespace

UserInput::UserInput(QQuickWindow* window)
    : _window(window) {}

QQuickItem* UserInput::item(const QString& objectName) const {
    if (!_window)
        return nullptr;
    QList<QQuickItem*> found;
    collect(_window->contentItem(), objectName, found);
    // Several items may share the name; the first one on screen wins, parents before their
    // children.
    for (QQuickItem* candidate : found)
        if (onScreen(candidate))
            return candidate;
    return nullptr;
}

bool UserInput::tap(const QString& objectName) {
    const QQuickItem* target = item(objectName);
    if (!target)
        return false;
    const QPointF at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    return true;
}

void UserInput::drag(QPointF from, QPointF to, int steps) {
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // With 4 steps the moves land at 1/4, 2/4, 3/4 and exactly at the end point; with 0 steps no
    // move is sent.
    for (int i = 1; i <= steps; ++i)
        mouse(QEvent::MouseMove, from + (to - from) * (qreal(i) / steps), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

void UserInput::key(int key, Qt::KeyboardModifiers modifiers) {
    if (!_window)
        return;
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(_window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(_window, &release);
}

void UserInput::mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    if (!_window)
        return;
    // A move is caused by no button; the one held down during a drag travels in buttons.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, at, _window->mapToGlobal(at), button, buttons, Qt::NoModifier);
    // Velocities come from the time between events: a steady 60 frames a second.
    _time += 16;
    event.setTimestamp(_time);
    QCoreApplication::sendEvent(_window, &event);
}
