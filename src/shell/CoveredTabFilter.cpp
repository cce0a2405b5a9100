// SPDX-License-Identifier: GPL-3.0-or-later
#include "CoveredTabFilter.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

// Moves the focus itself on a Tab press, stepping along the chain until covered finds neither the
// item nor an ancestor marked. Returning true consumes the key, while false leaves it to the
// window's own handling.
bool CoveredTabFilter::covered(const QQuickItem* item) {
    for (; item; item = item->parentItem())
        if (item->property("covered").toBool())
            return true;
    return false;
}

bool CoveredTabFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) ||
        (key->modifiers() & ~Qt::KeyboardModifiers(Qt::ShiftModifier)))
        return false;
    auto* window = qobject_cast<QQuickWindow*>(watched);
    if (!window)
        return false;
    // Shift+Tab may arrive as Key_Backtab or as Key_Tab with Shift; both walk backwards.
    const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    // With nothing focused the walk starts at the content item, which is never itself a target.
    QQuickItem* from = window->activeFocusItem() ? window->activeFocusItem() : window->contentItem();
    QQuickItem* next = from;
    // The chain is a ring; a full turn without a free item leaves the key to Qt.
    for (int step = 0; step < 10000; ++step) {
        next = next->nextItemInFocusChain(forward);
        if (!next || next == from)
            return false;
        if (!covered(next) && next != window->contentItem()) {
            next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    // Bounds a walk that never meets its starting item again.
    return false;
}
