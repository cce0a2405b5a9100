// SPDX-License-Identifier: GPL-3.0-or-later
#include "FirstFrameReport.h"

#include "AllDiscounts.h"
#include "Kivora.h"
#include "KivoraHomeView.h"

#include <QQuickWindow>

#include <cstdio>

namespace {
// The newest overlay of the history, else the tab in front.
QString screenOnTop(const KivoraHomeView& view) {
    const QList<ScreenHandle*> history = view.historyManagement();
    if (!history.isEmpty() && history.last()->isOverlay())
        return history.last()->name();
    const int tab = view.tabAtPosition(0);
    return tab >= 0 ? view.tab(tab)->name() : QStringLiteral("-");
}
} // namespace

FirstFrameReport::FirstFrameReport(Kivora& kivora, QQuickWindow* window, QObject* parent)
    : QObject(parent)
    , _kivora(kivora)
    , _window(window) {
    // With a threaded scene graph the signal comes from the render thread; the automatic
    // connection then queues the slot to this object's thread.
    connect(window, &QQuickWindow::frameSwapped, this, &FirstFrameReport::frameSwapped);
}

void FirstFrameReport::frameSwapped() {
    // Every drawn frame comes through here. Those under the splash are passed over, and _reported
    // keeps later ones from printing again.
    if (_reported || _kivora.splashVisible())
        return;
    _reported = true;
    std::printf("kivora-first-frame: %s rows=%d\n", qPrintable(screenOnTop(*_kivora.homeView())),
                _kivora.discountScreens()->allDiscounts()->count());
    // Into a pipe, standard output is buffered; without the flush the script would see the line
    // late.
    std::fflush(stdout);
}
