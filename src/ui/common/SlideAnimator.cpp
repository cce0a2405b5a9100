// SPDX-License-Identifier: GPL-3.0-or-later
#include "SlideAnimator.h"

#include "ScreenHandle.h"

// Moves screens through their ScreenHandle between x = 0, on screen, and _edge, off it. moveEdge
// has to come before slideOut and park, which use the edge it stores.
SlideAnimator::SlideAnimator(QObject* owner, std::chrono::milliseconds slideOutDuration,
                             Arrived arrivedAtEdge)
    : _owner(owner)
    , _slideOut(slideOutDuration)
    , _arrived(std::move(arrivedAtEdge)) {}

void SlideAnimator::moveEdge(qreal edge, const QList<ScreenHandle*>& overlays,
                             const QList<ScreenHandle*>& tabs) {
    _edge = edge;
    for (ScreenHandle* overlay : overlays) {
        if (overlay->isSliding()) {
            // A target above 0 means a slide out; a slide in, to 0, does not depend on the edge.
            if (overlay->slideTarget() > 0)
                overlay->retargetSlide(edge);
        } else if (!overlay->isVisible()) {
            overlay->setX(edge);
        }
    }
    for (ScreenHandle* tab : tabs)
        if (tab->isSliding() && tab->slideTarget() > 0)
            tab->retargetSlide(edge);
}

void SlideAnimator::slideIn(ScreenHandle* overlay, std::chrono::milliseconds duration,
                            std::function<void()> done) {
    // Visible first, so the view is wanted before the screen moves.
    overlay->setVisible(true);
    overlay->slide(overlay->x(), 0, duration, std::move(done));
}

void SlideAnimator::slideOut(ScreenHandle* screen) {
    // Checked before the callback touches this.
    QPointer<QObject> owner = _owner;
    screen->slide(screen->x(), _edge, _slideOut, [this, owner, screen] {
        if (owner)
            _arrived(screen);
    });
}

void SlideAnimator::park(ScreenHandle* overlay) {
    // Read before cancelSlide(), which ends the slide and drops its completion; _arrived is then
    // called here instead.
    const bool slidingOut = overlay->isSliding() && overlay->slideTarget() > 0;
    overlay->cancelSlide();
    overlay->setX(_edge);
    if (slidingOut) {
        _arrived(overlay);
        return;
    }
    overlay->setVisible(false);
}

void SlideAnimator::putOnScreen(ScreenHandle* overlay) {
    overlay->cancelSlide();
    overlay->setX(0);
    overlay->setVisible(true);
}
