// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackArrow.h"

#include "KivoraHomeView.h"
#include "ScreenList.h"

// Re-tests the home view's history on each historyChanged and signals only when the answer flips.
// The constructor calls update() itself, since entries may already stand in the history when the
// arrow is made.
BackArrow::BackArrow(KivoraHomeView* home, std::function<void()> back, QObject* parent)
    : QObject(parent)
    , _home(home)
    , _back(std::move(back)) {
    if (_home)
        connect(_home, &KivoraHomeView::historyChanged, this, &BackArrow::update);
    update();
}

bool BackArrow::shownFor(const QStringList& history) {
    if (history.size() < 2)
        return false;
    // A name that the screen list does not know gives null and counts as no overlay.
    const ScreenEntry* top = ScreenList::find(history.last());
    return top && top->isOverlay();
}

void BackArrow::tap() {
    if (_visible && _back)
        _back();
}

void BackArrow::update() {
    const bool visible = _home && shownFor(_home->historyNames());
    if (visible == _visible)
        return;
    _visible = visible;
    emit visibleChanged();
}
