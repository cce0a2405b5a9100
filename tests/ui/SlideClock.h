// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAnimationDriver>
#include <QCoreApplication>

// Drives every animation of the process by hand: time moves only when a test steps it.
class SlideClock : public QAnimationDriver {
public:
    SlideClock() { install(); }
    ~SlideClock() override { uninstall(); }

    qint64 elapsed() const override { return _now; }

    void step(qint64 ms) {
        // Animations started since the last step register on the next turn of the event loop.
        QCoreApplication::processEvents();
        _now += ms;
        advance();
    }

private:
    qint64 _now = 0;
};
