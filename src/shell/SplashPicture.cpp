// SPDX-License-Identifier: GPL-3.0-or-later
#include "SplashPicture.h"

#include <QImageReader>

// An empty path leaves the future invalid, which readers test before get().
SplashPicture::SplashPicture(const QString& file) {
    if (file.isEmpty())
        return;
    _image = std::async(std::launch::async, [file] { return QImageReader(file).read(); }).share();
}

// Blocks until decoding ends. The aspect ratio is kept: a 400x200 picture asked for at 100x100
// comes back as 100x50.
QImage SplashPicture::Provider::requestImage(const QString&, QSize* size, const QSize& requestedSize) {
    QImage picture = _picture.valid() ? _picture.get() : QImage();
    if (!picture.isNull() && requestedSize.isValid() && requestedSize != picture.size())
        picture = picture.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (size)
        *size = picture.size();
    return picture;
}
