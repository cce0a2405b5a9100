// SPDX-License-Identifier: GPL-3.0-or-later
#include "BarcodeView.h"

#include <QPainter>

#include <algorithm>

namespace {
// A Code 128 band is this many modules high (beside its quiet zones), about a fifth of a
// typical card number's width: easy for a till's scanner to hit.
constexpr int BAR_MODULES = 40;
} // namespace

// The side of a module depends on the item's width, so each width change works out the implicit
// height again; a new text or symbology gets there through encode().
BarcodeView::BarcodeView(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(false);
    setFillColor(Qt::white);
    connect(this, &QQuickItem::widthChanged, this, &BarcodeView::fitHeight);
}

void BarcodeView::setText(const QString& text) {
    if (text == _text)
        return;
    _text = text;
    encode();
    emit textChanged();
}

void BarcodeView::setQr(bool qr) {
    if (qr == _qr)
        return;
    _qr = qr;
    encode();
    emit qrChanged();
}

void BarcodeView::encode() {
    // A text that is empty or cannot be written gives a null image, which fitHeight() turns into
    // an implicit height of 0 and paint() leaves blank.
    _modules = BarcodePattern::modules(kind(), _text);
    fitHeight();
    update();
}

int BarcodeView::moduleSide() const {
    if (_modules.isNull())
        return 1;
    const int across = _modules.width() + 2 * BarcodePattern::quietZone(kind());
    // Integer division keeps modules at whole pixels. A QR code 21 modules wide with a quiet zone
    // of 4 spans 29, so a width of 300 gives a side of 10, not 10.3.
    return std::max(1, int(width()) / across);
}

void BarcodeView::fitHeight() {
    if (_modules.isNull()) {
        setImplicitHeight(0);
        return;
    }
    const int quiet = BarcodePattern::quietZone(kind());
    // The one-row Code 128 image says nothing about bar height, so the constant stands in: 40 + 2
    // * 10 = 60 rows.
    const int rows = _qr ? _modules.height() + 2 * quiet : BAR_MODULES + 2 * quiet;
    setImplicitHeight(rows * moduleSide());
    update();
}

void BarcodeView::paint(QPainter* painter) {
    // The fill colour has already painted the whole item white.
    if (_modules.isNull())
        return;
    const int side = moduleSide();
    const int codeWidth = _modules.width() * side;
    const int codeHeight = _qr ? _modules.height() * side : BAR_MODULES * side;
    // Pixels lost to the rounding in moduleSide() are shared between both sides: 21 modules of 10
    // in a width of 300 start at 45.
    const int left = (int(width()) - codeWidth) / 2;
    const int top = (int(height()) - codeHeight) / 2;
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::black);
    for (int y = 0; y < _modules.height(); ++y) {
        const uchar* line = _modules.constScanLine(y);
        for (int x = 0; x < _modules.width();) {
            if (line[x] != 0) {
                ++x;
                continue;
            }
            // Neighbouring black modules are drawn as one rectangle from x up to, but not
            // including, end.
            int end = x;
            while (end < _modules.width() && line[end] == 0)
                ++end;
            painter->drawRect(left + x * side, top + (_qr ? y * side : 0), (end - x) * side,
                              _qr ? side : codeHeight);
            x = end;
        }
    }
}
