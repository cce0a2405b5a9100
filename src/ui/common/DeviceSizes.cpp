// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceSizes.h"

// Holds the window's two sides and signals each one separately when it changes. In resize() the
// width's signal goes out before the new height is stored, so its listeners still read the old
// height.
DeviceSizes::DeviceSizes(QObject* parent)
    : QObject(parent) {}

void DeviceSizes::setDeviceWidth(int width) {
    if (width == _deviceWidth)
        return;
    _deviceWidth = width;
    emit deviceWidthChanged();
}

void DeviceSizes::setDeviceHeight(int height) {
    if (height == _deviceHeight)
        return;
    _deviceHeight = height;
    emit deviceHeightChanged();
}

void DeviceSizes::resize(int width, int height) {
    setDeviceWidth(width);
    setDeviceHeight(height);
}
