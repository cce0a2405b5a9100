// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

// One picture of the client: its file name under assets/images, its size in pixels and how
// it is drawn into a transparent canvas of that size.
struct Picture {
    QString fileName;
    QSize size;
    std::function<void(QPainter&, const QSizeF&)> draw;

    QImage render() const;
};

// Every picture that the screens name, for each density class.
QList<Picture> artworkCatalogue();

// The application icon at the usual sizes of the hicolor icon theme, as
// hicolor/<N>x<N>/apps/<iconName>.png.
inline constexpr int ICON_SIZES[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
QList<Picture> iconCatalogue(const QString& iconName);
