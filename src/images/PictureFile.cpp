// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureFile.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

namespace PictureFile {

// Turns a downloaded body into the bytes to store. The size announced by the header decides,
// before the one full decode, whether to scale; a picture that is not scaled keeps its original
// bytes, so only scaled ones are encoded again.
std::optional<QByteArray> prepare(const QByteArray& body, const QSize& requested) {
    if (body.isEmpty())
        return std::nullopt;
    QBuffer input;
    input.setData(body);
    input.open(QIODevice::ReadOnly);
    QImageReader reader(&input);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // Either side is enough: for a request of 100x100, 200x200 is kept and 201x50 is scaled.
    const bool farLarger =
        requested.width() > 0 && requested.height() > 0 && size.isValid() &&
        (size.width() > FAR_LARGER * requested.width() || size.height() > FAR_LARGER * requested.height());
    // Must be set before read. The lower bound keeps thin pictures alive: 1000x2 fitted into
    // 100x100 would get height 0.
    if (farLarger)
        reader.setScaledSize(size.scaled(requested, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    // Read in full: a header alone does not make a picture.
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    if (!farLarger)
        return body;

    QByteArray scaled;
    QBuffer output(&scaled);
    output.open(QIODevice::WriteOnly);
    const bool transparent = image.hasAlphaChannel();
    QImageWriter writer(&output, transparent ? QByteArrayLiteral("png") : QByteArrayLiteral("jpeg"));
    if (!transparent)
        writer.setQuality(90);
    if (!writer.write(image))
        return std::nullopt;
    return scaled;
}

} // namespace PictureFile
