// SPDX-License-Identifier: GPL-3.0-or-later
#include "CoverRenderer.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

// Draws the text in the box with the largest pixel size up to start at which it fits.
void drawFitted(QPainter& painter, QFont font, int start, const QRect& box, const QString& text) {
    const int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap;
    // Each step keeps four fifths of the size, rounded down: 20, 16, 12, 9, 7, 5. If none fits,
    // the font stays at the last size tried and the text is drawn with that.
    for (int size = start; size >= 5; size = size * 4 / 5) {
        font.setPixelSize(size);
        painter.setFont(font);
        const QRect needed = painter.boundingRect(box, flags, text);
        if (needed.height() <= box.height() && needed.width() <= box.width())
            break;
    }
    painter.drawText(box, flags, text);
}

} // namespace

// Paints background, spine, frame and texts in that order and encodes the result in memory. Every
// measure derives from the asked size, with minimums so that lines do not vanish on tiny covers.
QByteArray CoverRenderer::render(qint64 itemId, const QString& title, const QString& author, int width,
                                 int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // Item 1 gets hue 47 and item 8 gets 376 % 360 = 16. As 47 and 360 share no factor, 360
    // consecutive ids all get different hues.
    const int hue = int((itemId * 47) % 360);
    const QColor base = QColor::fromHsv(hue, 150, 150);
    image.fill(base);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const int side = std::min(width, height);
    const int margin = std::max(1, side / 12);
    // A spine band and a frame, so even a thumbnail reads as a book.
    painter.fillRect(QRect(0, 0, std::max(1, width / 14), height), base.darker(140));
    painter.setPen(QPen(base.lighter(160), std::max(1, side / 60)));
    painter.drawRect(QRect(margin, margin, width - 2 * margin, height - 2 * margin));

    // Below 16 pixels on the shorter side no text is drawn. At 120 by 180 the margin is 10, the
    // inner box 80 by 140, the title box 93 high and the author box below it 46.
    if (side >= 16) {
        const QRect inner(2 * margin, 2 * margin, width - 4 * margin, height - 4 * margin);
        QFont titleFont(QStringLiteral("DejaVu Serif"));
        titleFont.setBold(true);
        painter.setPen(Qt::white);
        const QRect titleBox(inner.left(), inner.top(), inner.width(), inner.height() * 2 / 3);
        drawFitted(painter, titleFont, std::max(6, side / 8), titleBox, title);

        painter.setPen(base.lighter(190));
        const QRect authorBox(inner.left(), inner.top() + inner.height() * 2 / 3, inner.width(),
                              inner.height() / 3);
        drawFitted(painter, QFont(QStringLiteral("DejaVu Sans")), std::max(5, side / 12), authorBox, author);
    }
    // Painting has to be finished before the image is read for encoding.
    painter.end();

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return jpeg;
}
