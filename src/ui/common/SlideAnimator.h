// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointer>

#include <chrono>
#include <functional>

class ScreenHandle;

// Moves the screens over the content area: an overlay slides in from the right edge and out
// to it, or is parked there or put on screen at once; a resize moves the edge under the
// slides running to it. What follows a screen's arrival at the edge is its owner's.
class SlideAnimator {
public:
    using Arrived = std::function<void(ScreenHandle*)>;

    // owner: the navigator; a slide that ends after it has gone completes nothing.
    SlideAnimator(QObject* owner, std::chrono::milliseconds slideOutDuration, Arrived arrivedAtEdge);

    // The content area's width: where overlays rest off screen.
    qreal edge() const { return _edge; }
    void moveEdge(qreal edge, const QList<ScreenHandle*>& overlays, const QList<ScreenHandle*>& tabs);

    void slideIn(ScreenHandle* overlay, std::chrono::milliseconds duration, std::function<void()> done = {});
    void slideOut(ScreenHandle* screen);
    // Off screen at once; a slide-out cut short still arrives.
    void park(ScreenHandle* overlay);
    void putOnScreen(ScreenHandle* overlay);

private:
    QPointer<QObject> _owner;
    std::chrono::milliseconds _slideOut;
    Arrived _arrived;
    qreal _edge = 0;
};
