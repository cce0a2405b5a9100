// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Puts the screen into one of the density classes the client has sizes and pictures
// for: 160, 240 or 320.
class CustomDPIProvider {
public:
    // dpi: the reported dots per inch; width, height: the resolution in pixels.
    static int runtimeDPI(double dpi, int width, int height);
};
