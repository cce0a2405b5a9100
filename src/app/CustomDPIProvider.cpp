// SPDX-License-Identifier: GPL-3.0-or-later
#include "CustomDPIProvider.h"

#include <QtGlobal>

#include <cmath>

int CustomDPIProvider::runtimeDPI(double dpi, int width, int height) {
    // A screen that reports no usable density gets the base class.
    if (!std::isfinite(dpi) || dpi <= 0)
        return 160;
    const double w = width;
    const double h = height;
    const qint64 pixels = qint64(width) * qint64(height);
    const double diagonal = std::sqrt(w * w + h * h) / dpi;

    // Tablets of 7 to 11 inches with a middling resolution, and larger phones of about
    // half a million pixels, get 240 even when their reported density is low.
    if (diagonal > 6.9 && diagonal < 11 && pixels > 610000 && pixels < 1920000 && pixels != 1296000)
        return 240;
    if (diagonal > 4.3 && pixels > 510000 && pixels < 610000 && dpi < 240)
        return 240;
    if (dpi >= 200 && dpi < 280)
        return 240;
    if (dpi >= 280)
        return 320;
    return 160;
}
