/*
 * Picks the density and resolution the client works with, from the command line or the real
 * screen, and derives the density class from them.
 */
#include "DeviceProfile.h"

#include "CustomDPIProvider.h"
#include "ShellOptions.h"

#include <QScreen>

int DeviceProfile::densityClass() const {
    return CustomDPIProvider::runtimeDPI(dpi, resolution.width(), resolution.height());
}

DeviceProfile DeviceProfile::choose(const ShellOptions& options, const QScreen* screen) {
    DeviceProfile profile;
    if (options.size)
        profile.windowSize = *options.size;
    const double screenDpi = screen ? screen->physicalDotsPerInch() : 0;
    // QScreen::size() is in device-independent pixels: 1280x720 at ratio 1.5 becomes 1920x1080
    // here.
    const QSize screenPixels =
        screen ? (QSizeF(screen->size()) * screen->devicePixelRatio()).toSize() : QSize();

    if (options.dpi || options.size || screenDpi <= 0 || screenPixels.isEmpty()) {
        // With --size alone a 96 dpi screen still gives 96.
        profile.dpi = options.dpi.value_or(screenDpi > 0 ? screenDpi : 160);
        profile.resolution = profile.windowSize;
    } else {
        profile.dpi = screenDpi;
        profile.resolution = screenPixels;
    }
    return profile;
}
