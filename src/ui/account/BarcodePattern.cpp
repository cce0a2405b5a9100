// SPDX-License-Identifier: GPL-3.0-or-later
#include "BarcodePattern.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#include <exception>

namespace BarcodePattern {

QImage modules(Kind kind, const QString& text) {
    if (text.isEmpty())
        return {};
    try {
        ZXing::MultiFormatWriter writer(kind == Kind::Qr ? ZXing::BarcodeFormat::QRCode
                                                         : ZXing::BarcodeFormat::Code128);
        // The image holds modules alone; whoever draws it adds the margin given by quietZone.
        writer.setMargin(0);
        if (kind == Kind::Qr)
            writer.setEncoding(ZXing::CharacterSet::UTF8);
        // Width and height 0: the symbol's own size, one pixel per module; a Code 128
        // symbol is one row high.
        const ZXing::BitMatrix matrix = writer.encode(text.toStdWString(), 0, kind == Kind::Qr ? 0 : 1);
        const int width = matrix.width();
        const int height = kind == Kind::Qr ? matrix.height() : 1;
        if (width <= 0 || height <= 0)
            return {};
        QImage picture(width, height, QImage::Format_Grayscale8);
        for (int y = 0; y < height; ++y) {
            // Fetched per row because QImage aligns rows to four bytes: 21 pixels take 24 bytes.
            uchar* line = picture.scanLine(y);
            for (int x = 0; x < width; ++x)
                line[x] = matrix.get(x, y) ? 0 : 255;
        }
        return picture;
    } catch (const std::exception&) {
        // Content the symbology cannot hold.
        return {};
    }
}

int quietZone(Kind kind) {
    return kind == Kind::Qr ? 4 : 10;
}

} // namespace BarcodePattern
