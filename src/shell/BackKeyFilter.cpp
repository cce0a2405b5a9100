// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackKeyFilter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

// Turns the key and mouse events that mean back into one handler call per press. eventFilter tests
// each event with isBackKey and consumes the ones that match; on a press it runs releaseTextFocus
// before the handler, which receives the result.
BackKeyFilter::BackKeyFilter(std::function<void(bool)> backKeyPressed, QObject* parent)
    : QObject(parent)
    , _backKeyPressed(std::move(backKeyPressed)) {}

bool BackKeyFilter::isBackKey(const QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // The keypad flag is dropped so that Alt with the keypad's Left still equals plain Alt.
        // Other modifiers count: Shift+Escape is no back key.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        return key->key() == Qt::Key_Back || (key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) ||
               (key->key() == Qt::Key_Left && modifiers == Qt::AltModifier);
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return static_cast<const QMouseEvent*>(event)->button() == Qt::BackButton;
    default:
        return false;
    }
}

bool BackKeyFilter::releaseTextFocus(QObject* window) {
    auto* quick = qobject_cast<QQuickWindow*>(window);
    // A watched object that is no Quick window, or a window without a focused item, ends up as
    // null and reports that nothing was released.
    QQuickItem* focused = quick ? quick->activeFocusItem() : nullptr;
    // Text inputs are the items that take input-method text.
    if (!focused || !focused->inputMethodQuery(Qt::ImEnabled).toBool())
        return false;
    focused->setFocus(false, Qt::OtherFocusReason);
    return true;
}

bool BackKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (!isBackKey(event))
        return QObject::eventFilter(watched, event);
    event->accept();
    // One press, one step back: held keys repeat and a button also releases.
    const bool press = event->type() == QEvent::MouseButtonPress ||
                       (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->isAutoRepeat());
    // Releases, repeats and double-click events end here, consumed without a handler call.
    if (!press)
        return true;
    const bool released = releaseTextFocus(watched);
    if (_backKeyPressed)
        _backKeyPressed(released);
    return true;
}
