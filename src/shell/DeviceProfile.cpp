// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceProfile.h"

#include "CustomDPIProvider.h"
#include "ShellOptions.h"

#include <QScreen>

#include <cmath>

// Derives window size, pixel resolution and density from the options and the screen. choose fills
// these fields and densityClass reads them, so a profile needs choose first: its default dpi is 0.
int DeviceProfile::densityClass() const {
    return CustomDPIProvider::runtimeDPI(dpi, resolution.width(), resolution.height());
}

double DeviceProfile::effectiveDensity(double logicalDpi, double devicePixelRatio) {
    if (!std::isfinite(logicalDpi) || logicalDpi <= 0)
        logicalDpi = 96;
    if (!std::isfinite(devicePixelRatio) || devicePixelRatio <= 0)
        devicePixelRatio = 1;
    // 96 logical dpi at ratio 2 gives 320; 120 at ratio 1 gives 200.
    return 160.0 * devicePixelRatio * logicalDpi / 96.0;
}

DeviceProfile DeviceProfile::choose(const ShellOptions& options, const QScreen* screen) {
    DeviceProfile profile;
    const double ratio = screen && screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1.0;
    const QSize available = screen ? screen->availableGeometry().size() : QSize();
    if (options.size) {
        // A size of 1080x1920 at ratio 2 makes a 540x960 window; the minimum of 1 keeps tiny sizes
        // from rounding to zero.
        profile.windowSize = QSize(qMax(1, qRound(options.size->width() / ratio)),
                                   qMax(1, qRound(options.size->height() / ratio)));
    } else if (!available.isEmpty() && qMin(available.width(), available.height()) < PHONE_SHORT_SIDE) {
        profile.windowSize = available;
        profile.fillsScreen = true;
    }
    // Without a size option, the default 480x800 at ratio 1.5 becomes 720x1200 pixels.
    profile.resolution = options.size ? *options.size : (QSizeF(profile.windowSize) * ratio).toSize();
    profile.dpi =
        options.dpi ? *options.dpi : effectiveDensity(screen ? screen->logicalDotsPerInch() : 96, ratio);
    return profile;
}
