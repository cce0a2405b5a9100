// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>

class QScreen;
struct ShellOptions;

// The device the client believes it runs on: its effective density, which chooses the
// pictures, and the window's size in dp. On a phone-sized screen the window fills it; on a
// desktop it is phone-sized; the command line can emulate any device.
struct DeviceProfile {
    static constexpr QSize DEFAULT_WINDOW{480, 800};
    // A screen whose shorter side is under this many dp is a phone's.
    static constexpr int PHONE_SHORT_SIDE = 600;

    double dpi = 0;   // effective density: dots per inch of the device's pixels
    QSize resolution; // the window's size in device pixels
    QSize windowSize = DEFAULT_WINDOW;
    bool fillsScreen = false;

    int densityClass() const;

    // Qt's desktop baseline of 96 logical dpi at a device-pixel ratio of 1 is one pixel a dp.
    static double effectiveDensity(double logicalDpi, double devicePixelRatio);

    // --size gives the device pixels, drawn at the screen's device-pixel ratio (which --dpi
    // has set); without it the window fills a phone's screen or is phone-sized.
    static DeviceProfile choose(const ShellOptions& options, const QScreen* screen);
};
