// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

// The current width and height of the client's window in pixels; 0 until the window
// is first sized, then refreshed on every resize.
class DeviceSizes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application")
    Q_PROPERTY(int deviceWidth READ deviceWidth WRITE setDeviceWidth NOTIFY deviceWidthChanged)
    Q_PROPERTY(int deviceHeight READ deviceHeight WRITE setDeviceHeight NOTIFY deviceHeightChanged)

public:
    explicit DeviceSizes(QObject* parent = nullptr);

    int deviceWidth() const { return _deviceWidth; }
    int deviceHeight() const { return _deviceHeight; }
    void setDeviceWidth(int width);
    void setDeviceHeight(int height);
    // What a resize of the application does.
    void resize(int width, int height);

signals:
    void deviceWidthChanged();
    void deviceHeightChanged();

private:
    int _deviceWidth = 0;
    int _deviceHeight = 0;
};
