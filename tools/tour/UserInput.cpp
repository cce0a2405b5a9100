// SPDX-License-Identifier: GPL-3.0-or-later
#include "UserInput.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>

namespace {
// Every item in the visual tree: items made by a Repeater have no QObject parent to be
// found through.
void collect(QQuickItem* item, const QString& objectName, QList<QQuickItem*>& found) {
    // Depth first, with an item ahead of its children, so the outermost match comes first in the
    // list.
    if (item->objectName() == objectName)
        found << item;
    for (QQuickItem* child : item->childItems())
        collect(child, objectName, found);
}

// One hidden ancestor is enough to rule an item out. Position is not looked at: an item scrolled
// out of sight still passes, which lets tap() find it first and scroll to it afterwards.
bool onScreen(const QQuickItem* item) {
    for (const QQuickItem* it = item; it; it = it->parentItem())
        if (!it->isVisible())
            return false;
    return item->width() > 0 && item->height() > 0;
}

// Scrolls the flickables around the item until it is in sight, as a user would before a tap.
void bringIntoView(const QQuickItem* target) {
    // Works from the innermost flickable outwards; each pass maps the target afresh, so it sees
    // the scrolling already done inside.
    for (QQuickItem* it = target->parentItem(); it; it = it->parentItem()) {
        if (!it->inherits("QQuickFlickable"))
            continue;
        // The rectangle is relative to the visible area, not the content. In a view 400 high at
        // contentY 100, a target from 450 to 500 sticks out by 100, so contentY becomes 200. A
        // target taller than the view that starts above it is aligned by its top.
        const QRectF area = target->mapRectToItem(it, QRectF(0, 0, target->width(), target->height()));
        const qreal contentY = it->property("contentY").toReal();
        if (area.top() < 0)
            it->setProperty("contentY", contentY + area.top());
        else if (area.bottom() > it->height())
            it->setProperty("contentY", contentY + area.bottom() - it->height());
    }
}
} // namespace

UserInput::UserInput(QQuickWindow* window)
    : _window(window) {}

QQuickItem* UserInput::item(const QString& objectName, const QString& within) const {
    if (!_window)
        return nullptr;
    // A container name is looked up by the same rules over the whole window, so a container that
    // is not on screen yields null even if the name exists elsewhere.
    QQuickItem* root = within.isEmpty() ? _window->contentItem() : item(within);
    if (!root)
        return nullptr;
    QList<QQuickItem*> found;
    collect(root, objectName, found);
    // Several items may share a name, as the delegates of a list do; hidden ones are passed over
    // and the first one showing wins.
    for (QQuickItem* candidate : found)
        if (onScreen(candidate))
            return candidate;
    return nullptr;
}

bool UserInput::tap(const QString& objectName, const QString& within) {
    QQuickItem* target = item(objectName, within);
    if (!target)
        return false;
    bringIntoView(target);
    // Must be computed after the scrolling, which moves the target within the scene.
    const QPointF at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    return true;
}

void UserInput::drag(QPointF from, QPointF to, int steps) {
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // From x 300 to 100 in 4 steps, the moves land on 250, 200, 150 and 100. The last one reaches
    // the end point, so the release adds no jump. The cast keeps i / steps from being an integer
    // division, which would give 0 until the last step.
    for (int i = 1; i <= steps; ++i)
        mouse(QEvent::MouseMove, from + (to - from) * (qreal(i) / steps), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

void UserInput::key(int key, Qt::KeyboardModifiers modifiers) {
    if (!_window)
        return;
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    // sendEvent() delivers before it returns, so the event can live on the stack and the press is
    // handled before the release is sent.
    QCoreApplication::sendEvent(_window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(_window, &release);
}

void UserInput::type(const QString& text) {
    if (!_window)
        return;
    for (const QChar c : text) {
        // Digits map to their key by offset, so '7' becomes Key_0 + 7. Other characters get key
        // code 0 and are carried by the event's text alone.
        const int code =
            c.isDigit() ? Qt::Key_0 + c.digitValue() : (c == QLatin1Char('+') ? Qt::Key_Plus : 0);
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(_window, &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(_window, &release);
    }
}

void UserInput::backButton() {
    if (!_window)
        return;
    const QPointF middle(_window->width() / 2.0, _window->height() / 2.0);
    // The third argument is what is held down after the event, the fourth is the button that
    // caused it; hence NoButton and BackButton on the release.
    mouse(QEvent::MouseButtonPress, middle, Qt::BackButton, Qt::BackButton);
    mouse(QEvent::MouseButtonRelease, middle, Qt::NoButton, Qt::BackButton);
}

void UserInput::mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons, Qt::MouseButton button) {
    if (!_window)
        return;
    // Qt expects a move to name no causing button; the held ones stay in buttons, which is what
    // makes it a drag.
    if (type == QEvent::MouseMove)
        button = Qt::NoButton;
    QMouseEvent event(type, at, at, _window->mapToGlobal(at), button, buttons, Qt::NoModifier);
    // Velocities come from the time between events: a steady 60 frames a second.
    _time += 16;
    // The clock is never reset, so later gestures get later stamps. A drag of 10 steps spans 11
    // intervals, or 176 ms, however fast the events are really sent.
    event.setTimestamp(_time);
    QCoreApplication::sendEvent(_window, &event);
}
