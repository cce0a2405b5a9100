// SPDX-License-Identifier: GPL-3.0-or-later
#include "Artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace {
// The club's colours: a deep teal and a warm coral, on cream.
const QColor TEAL(0x0E, 0x5E, 0x63);
const QColor TEAL_DARK(0x09, 0x40, 0x44);
const QColor TEAL_LIGHT(0x2B, 0x8E, 0x8C);
const QColor CORAL(0xF0, 0x7B, 0x3F);
const QColor CORAL_DARK(0xC4, 0x55, 0x20);
const QColor CREAM(0xFB, 0xF5, 0xEC);
const QColor MIST(0xE3, 0xE9, 0xE8);
const QColor SLATE(0x5E, 0x6C, 0x6D);

// Sizes are in pixels, not points, so lettering scales with the picture whatever the screen's
// resolution. Qt wants a pixel size above zero, hence the floor of 1.
QFont boldFont(qreal pixelSize) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    return font;
}

// An open book seen from the front: two pages curving up from the spine.
void drawBook(QPainter& p, const QRectF& r, const QColor& color) {
    const qreal w = r.width();
    const qreal h = r.height();
    const QPointF spineTop(r.center().x(), r.top() + h * 0.18);
    const QPointF spineBottom(r.center().x(), r.bottom());
    // Traces one page: from the foot of the spine along the lower edge, up the outer edge and back
    // along the top. A side of -1 or 1 mirrors the x offsets about the spine, so both pages share
    // one outline.
    auto page = [&](qreal side) {
        QPainterPath path;
        path.moveTo(spineBottom);
        path.cubicTo(QPointF(r.center().x() + side * w * 0.18, r.bottom() - h * 0.12),
                     QPointF(r.center().x() + side * w * 0.34, r.bottom() - h * 0.10),
                     QPointF(r.center().x() + side * w * 0.5, r.bottom() - h * 0.06));
        path.lineTo(r.center().x() + side * w * 0.5, r.top() + h * 0.06);
        path.cubicTo(QPointF(r.center().x() + side * w * 0.34, r.top()),
                     QPointF(r.center().x() + side * w * 0.16, r.top() + h * 0.02), spineTop);
        path.closeSubpath();
        return path;
    };
    // The painter's pen and brush are changed and not restored. On return the pen is the
    // translucent spine pen, so callers set their own before drawing text or lines.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(page(-1));
    p.drawPath(page(1));
    // the gap of the spine
    p.setPen(QPen(QColor(0, 0, 0, 60), std::max(1.0, w * 0.03)));
    p.drawLine(spineTop, spineBottom);
}

// The corner radius is a share of the shorter side: a 140 x 40 logo at 0.24 gets 9.6 px. It draws
// from the painter's origin and leaves no pen set, which logo() relies on for its disc.
void drawRoundedBackground(QPainter& p, const QSizeF& s, const QColor& color, qreal radiusShare = 0.22) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const qreal radius = std::min(s.width(), s.height()) * radiusShare;
    p.drawRoundedRect(QRectF(QPointF(0, 0), s), radius, radius);
}

void logo(QPainter& p, const QSizeF& s) {
    // All but the text box's width is measured from the height, so the mark stays round however
    // wide the logo is.
    const qreal h = s.height();
    drawRoundedBackground(p, s, TEAL, 0.24);
    const QRectF mark(h * 0.12, h * 0.12, h * 0.76, h * 0.76);
    p.setBrush(CORAL);
    p.drawEllipse(mark);
    drawBook(
        p,
        mark.adjusted(mark.width() * 0.2, mark.height() * 0.26, -mark.width() * 0.2, -mark.height() * 0.24),
        CREAM);
    p.setPen(CREAM);
    // The text box starts one height in and stops a tenth of a height before the right edge: on
    // 140 x 40 it runs from x = 40 to x = 136.
    p.setFont(boldFont(h * 0.48));
    p.drawText(QRectF(h * 1.0, 0, s.width() - h * 1.1, h), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Kivora"));
}

void settingsIcon(QPainter& p, const QSizeF& s) {
    drawRoundedBackground(p, s, TEAL_DARK);
    const QPointF c(s.width() / 2, s.height() / 2);
    const qreal outer = s.width() * 0.34;
    const qreal inner = s.width() * 0.25;
    QPainterPath gear;
    const int teeth = 8;
    // Four points make one tooth, 32 in all and 11.25 degrees apart. Points 0 and 1 lie on the
    // outer radius, 2 and 3 on the inner one, so the flanks slope between 11.25 and 22.5 degrees.
    for (int i = 0; i < teeth * 4; ++i) {
        const qreal angle = i * std::numbers::pi * 2 / (teeth * 4);
        const qreal radius = (i % 4 == 0 || i % 4 == 1) ? outer : inner;
        const QPointF point(c.x() + radius * std::cos(angle), c.y() + radius * std::sin(angle));
        i == 0 ? gear.moveTo(point) : gear.lineTo(point);
    }
    gear.closeSubpath();
    // The hub is a second outline in the same path. Under the odd-even rule the area inside both
    // outlines stays unpainted, so the background shows through as a hole.
    gear.addEllipse(c, s.width() * 0.11, s.width() * 0.11);
    gear.setFillRule(Qt::OddEvenFill);
    p.setPen(Qt::NoPen);
    p.setBrush(CREAM);
    p.drawPath(gear);
}

void logoutIcon(QPainter& p, const QSizeF& s) {
    drawRoundedBackground(p, s, TEAL_DARK);
    // Both axes are measured by the width, so the drawing expects a square canvas, which the
    // catalogue gives it.
    const qreal w = s.width();
    QPen pen(CREAM, std::max(1.5, w * 0.075), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // the door, open on its right
    QPainterPath door;
    door.moveTo(w * 0.52, w * 0.24);
    door.lineTo(w * 0.24, w * 0.24);
    door.lineTo(w * 0.24, w * 0.76);
    door.lineTo(w * 0.52, w * 0.76);
    p.drawPath(door);
    // the way out
    p.setPen(QPen(CORAL, std::max(1.5, w * 0.085), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The shaft starts inside the door at 0.40 and passes its open edge at 0.52. Its end is also
    // the middle point of the arrowhead, so the two strokes meet at the tip.
    p.drawLine(QPointF(w * 0.40, w * 0.5), QPointF(w * 0.78, w * 0.5));
    p.drawPolyline(
        QPolygonF{QPointF(w * 0.64, w * 0.36), QPointF(w * 0.78, w * 0.5), QPointF(w * 0.64, w * 0.64)});
}

// A club card with the bars of its code.
void cardIcon(QPainter& p, const QSizeF& s) {
    drawRoundedBackground(p, s, TEAL_DARK);
    const qreal w = s.width();
    const QRectF card(w * 0.14, w * 0.26, w * 0.72, w * 0.48);
    p.setPen(Qt::NoPen);
    p.setBrush(CREAM);
    p.drawRoundedRect(card, w * 0.06, w * 0.06);
    p.setBrush(TEAL_DARK);
    // Left edges and widths of the bars, paired by index, as shares of the code's width. The last
    // bar ends at 0.9 + 0.04 = 0.94. A change in the number of bars must be made in both arrays
    // and in the loop's bound.
    const qreal bars[] = {0.0, 0.08, 0.13, 0.24, 0.3, 0.4, 0.47, 0.55, 0.66, 0.72, 0.82, 0.9};
    const qreal widths[] = {0.04, 0.02, 0.06, 0.03, 0.05, 0.02, 0.04, 0.06, 0.02, 0.05, 0.03, 0.04};
    // The bottom inset is larger than the top one to leave room for the coral stripe: the bars end
    // 0.14 w above the card's lower edge and the stripe begins 0.08 w above it.
    const QRectF code = card.adjusted(w * 0.08, w * 0.1, -w * 0.08, -w * 0.14);
    for (int i = 0; i < 12; ++i)
        p.drawRect(QRectF(code.left() + bars[i] * code.width(), code.top(), widths[i] * code.width(),
                          code.height()));
    p.setBrush(CORAL);
    p.drawRect(QRectF(card.left(), card.bottom() - w * 0.08, card.width(), w * 0.04));
}

// A scalloped seal that carries the discount value in white.
void badge(QPainter& p, const QSizeF& s) {
    const QPointF c(s.width() / 2, s.height() / 2);
    const qreal outer = s.width() * 0.49;
    const qreal inner = s.width() * 0.43;
    const int points = 18;
    QPolygonF seal;
    // 36 points, 10 degrees apart, alternate between the two radii. Taking off a quarter turn puts
    // the first outer point at the top, and the even count keeps the alternation unbroken where
    // the outline closes.
    for (int i = 0; i < points * 2; ++i) {
        const qreal angle = i * std::numbers::pi / points - std::numbers::pi / 2;
        const qreal radius = (i % 2 == 0) ? outer : inner;
        seal << QPointF(c.x() + radius * std::cos(angle), c.y() + radius * std::sin(angle));
    }
    // The light centre sits up and to the left of the middle. On a square canvas it is about 0.21
    // of the width away, so the radius of 0.7 just reaches the far edge of the seal: 0.21 + 0.49 =
    // 0.70.
    QRadialGradient fill(c - QPointF(s.width() * 0.15, s.height() * 0.15), s.width() * 0.7);
    fill.setColorAt(0, CORAL.lighter(112));
    fill.setColorAt(1, CORAL_DARK);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPolygon(seal);
    // Without clearing the brush, the circle would be filled with the gradient again instead of
    // being a ring.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 110), std::max(1.0, s.width() * 0.018)));
    p.drawEllipse(c, s.width() * 0.36, s.width() * 0.36);
}

void cover(QPainter& p, const QSizeF& s) {
    QLinearGradient fill(0, 0, 0, s.height());
    fill.setColorAt(0, TEAL_LIGHT);
    fill.setColorAt(1, TEAL_DARK);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRect(QRectF(QPointF(0, 0), s));
    // the spine's shadow and a thin frame, as on a hardback
    p.setBrush(QColor(0, 0, 0, 45));
    p.drawRect(QRectF(0, 0, s.width() * 0.07, s.height()));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(251, 245, 236, 120), std::max(1.0, s.width() * 0.012)));
    // The left margin is m and the right one only 0.6 m, because the spine's strip takes up part
    // of the left side. At a width of 80, m is 9.6 and the frame runs from 9.6 to 74.24. Top and
    // bottom use m as well, so they follow the width too.
    const qreal m = s.width() * 0.12;
    p.drawRect(QRectF(m, m, s.width() - m * 1.6, s.height() - m * 2));
    const qreal bookWidth = s.width() * 0.5;
    // The book is centred at 0.52 of the width, and the text box below, 1.03 widths wide, at
    // 0.515. Both sit slightly right of the middle to balance the spine.
    drawBook(p, QRectF(s.width() * 0.27, s.height() * 0.3, bookWidth, bookWidth * 0.62), CREAM);
    p.setPen(CREAM);
    p.setFont(boldFont(s.width() * 0.13));
    p.drawText(QRectF(0, s.height() * 0.62, s.width() * 1.03, s.height() * 0.2), Qt::AlignCenter,
               QStringLiteral("Kivora"));
}

void cardBackground(QPainter& p, const QSizeF& s) {
    p.setPen(QPen(MIST, std::max(1.0, s.width() * 0.015)));
    p.setBrush(CREAM);
    // A stroke lies half on each side of its path. The half-pixel inset keeps a 1 px outline whole
    // at the canvas edge and on full pixels.
    p.drawRoundedRect(QRectF(QPointF(0.5, 0.5), s - QSizeF(1, 1)), s.width() * 0.08, s.width() * 0.08);
}

// Discount type 3: a price tag.
void productDiscount(QPainter& p, const QSizeF& s) {
    cardBackground(p, s);
    const qreal w = s.width() * 0.62;
    const QRectF tag(s.width() * 0.19, s.height() * 0.5 - w * 0.42, w, w * 0.84);
    QPainterPath path;
    // The left 30 % of the tag narrows to a point at mid-height. The string hole is part of the
    // same path, so the odd-even rule leaves it open to the card behind.
    path.moveTo(tag.left() + tag.width() * 0.3, tag.top());
    path.lineTo(tag.right(), tag.top());
    path.lineTo(tag.right(), tag.bottom());
    path.lineTo(tag.left() + tag.width() * 0.3, tag.bottom());
    path.lineTo(tag.left(), tag.center().y());
    path.closeSubpath();
    path.addEllipse(QPointF(tag.left() + tag.width() * 0.24, tag.center().y()), w * 0.06, w * 0.06);
    path.setFillRule(Qt::OddEvenFill);
    p.setPen(Qt::NoPen);
    p.setBrush(CORAL);
    p.save();
    // Points go through these steps in reverse: the tag's centre moves to the origin, turns 18
    // degrees counter-clockwise, and moves back. The tag so turns about its own centre, and
    // restore() ends the rotation for later drawing.
    p.translate(tag.center());
    p.rotate(-18);
    p.translate(-tag.center());
    p.drawPath(path);
    p.setPen(CREAM);
    p.setFont(boldFont(w * 0.42));
    // The pointed part is left out of the text box, so the sign is centred on the straight-sided
    // part and not on the whole tag.
    p.drawText(tag.adjusted(tag.width() * 0.3, 0, 0, 0), Qt::AlignCenter, QStringLiteral("%"));
    p.restore();
}

// Discount type 4: a shopping basket.
void basketDiscount(QPainter& p, const QSizeF& s) {
    cardBackground(p, s);
    const qreal w = s.width() * 0.66;
    const qreal left = (s.width() - w) / 2;
    // The rim of the basket. The handle's ellipse is centred on this height, so its upper half, 0
    // to 180 degrees in Qt's sixteenths of a degree, ends on the rim.
    const qreal top = s.height() * 0.42;
    const qreal h = w * 0.62;
    QPen pen(TEAL, std::max(1.5, w * 0.07), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // handle
    p.drawArc(QRectF(left + w * 0.18, top - w * 0.36, w * 0.64, w * 0.72), 0, 180 * 16);
    // body
    QPolygonF body{QPointF(left, top), QPointF(left + w, top), QPointF(left + w * 0.86, top + h),
                   QPointF(left + w * 0.14, top + h)};
    // The handle's pen is still set, so the body gets a thick outline with rounded corners.
    p.setBrush(TEAL);
    p.drawPolygon(body);
    p.setPen(QPen(CREAM, std::max(1.0, w * 0.035), Qt::SolidLine, Qt::RoundCap));
    for (int i = 1; i < 4; ++i) {
        // The lower end is pulled a fifth of the way to the middle to follow the sloping sides:
        // the first line runs from 0.25 w to 0.30 w, the second stays upright, the third mirrors
        // the first.
        const qreal x = left + w * i / 4.0;
        p.drawLine(QPointF(x, top + h * 0.18),
                   QPointF(left + w * 0.5 + (x - left - w * 0.5) * 0.8, top + h * 0.82));
    }
    // a small coral seal with the percent sign
    const QPointF c(left + w * 0.92, top - w * 0.22);
    p.setPen(Qt::NoPen);
    p.setBrush(CORAL);
    // The seal hangs over the basket's corner but stays on the card: its right edge is at 0.17 +
    // 0.66 * 1.12, about 0.91 of the picture's width.
    p.drawEllipse(c, w * 0.2, w * 0.2);
    p.setPen(CREAM);
    p.setFont(boldFont(w * 0.22));
    p.drawText(QRectF(c.x() - w * 0.2, c.y() - w * 0.2, w * 0.4, w * 0.4), Qt::AlignCenter,
               QStringLiteral("%"));
}

void chevron(QPainter& p, const QRectF& r, bool up, const QColor& color, qreal width) {
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // y0 is the height of the two ends and y1 that of the tip. Since y grows downwards, an upward
    // chevron has its tip at the rectangle's top.
    const qreal y0 = up ? r.bottom() : r.top();
    const qreal y1 = up ? r.top() : r.bottom();
    p.drawPolyline(QPolygonF{QPointF(r.left(), y0), QPointF(r.center().x(), y1), QPointF(r.right(), y0)});
}

// The options button of the search panel: closed (teal, white arrow) and open (mist, slate arrow).
void optionsButton(QPainter& p, const QSizeF& s, bool open) {
    drawRoundedBackground(p, s, open ? MIST : TEAL, 0.18);
    const qreal w = s.width() * 0.36;
    const QRectF r((s.width() - w) / 2, s.height() / 2 - w * 0.28, w, w * 0.56);
    chevron(p, r, open, open ? SLATE : CREAM, std::max(1.5, s.width() * 0.08));
}

// There is no background: the triangle takes the full height, and the rest of the canvas stays
// transparent.
void sortArrow(QPainter& p, const QSizeF& s, bool up) {
    const qreal y0 = up ? s.height() : 0;
    const qreal y1 = up ? 0 : s.height();
    p.setPen(Qt::NoPen);
    p.setBrush(TEAL_DARK);
    p.drawPolygon(
        QPolygonF{QPointF(s.width() * 0.08, y0), QPointF(s.width() / 2, y1), QPointF(s.width() * 0.92, y0)});
}

// The application icon: the logo's mark on the logo's rounded square, without the name.
void appIcon(QPainter& p, const QSizeF& s) {
    const qreal d = std::min(s.width(), s.height());
    // A small icon keeps a margin of at least a pixel; a large one a twelfth, as icon themes do.
    const qreal margin = std::max(1.0, d / 12);
    // At 16 px the margin is 1.33 and the square 13.33. The floor of one pixel only counts for
    // sides below 12.
    const QRectF square(margin, margin, d - 2 * margin, d - 2 * margin);
    p.save();
    // The background is drawn from the origin, so the painter is moved for it alone; the mark
    // below is in canvas coordinates. restore() also brings back the earlier pen, so the pen has
    // to be cleared again before the disc.
    p.translate(square.topLeft());
    drawRoundedBackground(p, square.size(), TEAL, 0.22);
    p.restore();
    const QRectF mark = square.adjusted(square.width() * 0.1, square.height() * 0.1, -square.width() * 0.1,
                                        -square.height() * 0.1);
    p.setPen(Qt::NoPen);
    p.setBrush(CORAL);
    p.drawEllipse(mark);
    drawBook(
        p,
        mark.adjusted(mark.width() * 0.2, mark.height() * 0.26, -mark.width() * 0.2, -mark.height() * 0.24),
        CREAM);
}

void splash(QPainter& p, const QSizeF& s) {
    QRadialGradient glow(QPointF(s.width() / 2, s.height() * 0.42), s.width() * 0.8);
    glow.setColorAt(0, TEAL_LIGHT);
    glow.setColorAt(1, TEAL_DARK);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawRect(QRectF(QPointF(0, 0), s));
    const qreal d = s.width() * 0.36;
    const QRectF mark((s.width() - d) / 2, s.height() * 0.16, d, d);
    p.setBrush(CORAL);
    p.drawEllipse(mark);
    drawBook(p, mark.adjusted(d * 0.2, d * 0.27, -d * 0.2, -d * 0.23), CREAM);
    p.setPen(CREAM);
    p.setFont(boldFont(s.width() * 0.14));
    p.drawText(QRectF(0, mark.bottom() + s.height() * 0.04, s.width(), s.width() * 0.2), Qt::AlignCenter,
               QStringLiteral("Kivora"));
    p.setPen(QPen(CORAL, std::max(2.0, s.width() * 0.008), Qt::SolidLine, Qt::RoundCap));
    // This repeats the text box's top edge and goes 0.22 widths down, 0.02 below the box. At 720 x
    // 640 the box runs from 387.2 to 531.2 and the line lies at 545.6; move both together.
    const qreal y = mark.bottom() + s.height() * 0.04 + s.width() * 0.22;
    p.drawLine(QPointF(s.width() * 0.4, y), QPointF(s.width() * 0.6, y));
}

} // namespace

QImage Picture::render() const {
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is blended onto
    // it.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    draw(painter, QSizeF(size));
    // Painting has to end before the image is handed to the caller.
    painter.end();
    return canvas;
}

// Only describes the pictures; nothing is drawn until render() is called on an entry.
QList<Picture> artworkCatalogue() {
    using namespace std::placeholders;
    QList<Picture> pictures;
    auto add = [&](const QString& name, QSize size, std::function<void(QPainter&, const QSizeF&)> draw) {
        pictures.append({name, size, std::move(draw)});
    };

    // One row per density class. cls goes only into the file name; the other values are pixel
    // sizes and are not computed from it.
    struct ClassSizes {
        int cls;
        int logoHeight;
        int icon;
        QSize cover;
        QSize optionsClosed;
        QSize optionsOpen;
    };
    // Covers and type pictures at the discount row's picture box, the larger of the two rows.
    const ClassSizes classes[] = {{160, 40, 32, {80, 111}, {39, 37}, {41, 40}},
                                  {240, 60, 48, {115, 160}, {50, 48}, {51, 50}},
                                  {320, 80, 64, {130, 184}, {71, 68}, {72, 70}}};
    for (const ClassSizes& c : classes) {
        const QString suffix = QStringLiteral("_%1dpi.png").arg(c.cls);
        // The width is three and a half heights: 140 x 40, 210 x 60 and 280 x 80. The integer
        // halving is exact because the heights are even.
        add(QStringLiteral("logo") + suffix, {c.logoHeight * 3 + c.logoHeight / 2, c.logoHeight}, logo);
        add(QStringLiteral("settings") + suffix, {c.icon, c.icon}, settingsIcon);
        add(QStringLiteral("logout") + suffix, {c.icon, c.icon}, logoutIcon);
        add(QStringLiteral("card") + suffix, {c.icon, c.icon}, cardIcon);
        add(QStringLiteral("default") + suffix, c.cover, cover);
        add(QStringLiteral("product_discount") + suffix, c.cover, productDiscount);
        add(QStringLiteral("basket_discount") + suffix, c.cover, basketDiscount);
        // The bind fixes the open flag and leaves painter and size free, so the function fits
        // Picture::draw.
        add(QStringLiteral("arrow_white") + suffix, c.optionsClosed, std::bind(optionsButton, _1, _2, false));
        add(QStringLiteral("arrow_grey") + suffix, c.optionsOpen, std::bind(optionsButton, _1, _2, true));
    }
    for (int side : {65, 75, 90, 110, 115, 135, 155})
        add(QStringLiteral("discount_bg_%1px.png").arg(side), {side, side}, badge);
    add(QStringLiteral("arrow_up.png"), {26, 16}, std::bind(sortArrow, _1, _2, true));
    add(QStringLiteral("arrow_down.png"), {26, 16}, std::bind(sortArrow, _1, _2, false));
    add(QStringLiteral("arrow_up_160dpi.png"), {16, 10}, std::bind(sortArrow, _1, _2, true));
    add(QStringLiteral("arrow_down_160dpi.png"), {16, 10}, std::bind(sortArrow, _1, _2, false));
    add(QStringLiteral("default_detail.png"), {215, 300}, cover);
    add(QStringLiteral("splash.png"), {720, 640}, splash);
    return pictures;
}

// The slashes in the names stand for subfolders, which whoever saves the pictures must create. The
// name is filled in last, so a percent sign in it is not taken for a placeholder.
QList<Picture> iconCatalogue(const QString& iconName) {
    QList<Picture> icons;
    for (int side : ICON_SIZES)
        icons.append(
            {QStringLiteral("hicolor/%1x%1/apps/%2.png").arg(side).arg(iconName), {side, side}, appIcon});
    return icons;
}
