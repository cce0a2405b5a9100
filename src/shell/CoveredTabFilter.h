// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QQuickItem;

// Tab and Shift+Tab on the window move the keyboard focus along Qt Quick's focus chain, but
// past the controls of what an overlay covers: a screen or the tab bar whose QML item (or an
// ancestor) says `covered`. Covered screens keep their input otherwise; only the keyboard's
// walk skips them, so it reaches what the user sees.
class CoveredTabFilter : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    static bool covered(const QQuickItem* item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
