#pragma once

#include <QSize>

class QScreen;
struct ShellOptions;

// The device the client believes it runs on: the screen metrics the density rule reads
// and the size of the window. On a desktop the window is phone-sized; the command line
// can emulate any device's dots per inch and resolution.
struct DeviceProfile {
    static constexpr QSize DEFAULT_WINDOW{480, 800};

    double dpi = 0;
    QSize resolution;
    QSize windowSize = DEFAULT_WINDOW;

    int densityClass() const;

    // Without emulation the real screen decides the class. With --dpi or --size the
    // emulated device does: a resolution that is not given is the window's, a density
    // that is not given is the screen's.
    static DeviceProfile choose(const ShellOptions& options, const QScreen* screen);
};
