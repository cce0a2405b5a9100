// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BarcodePattern.h"

#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// One of the member card's codes, drawn black on white over the item's whole area (the
// white includes the quiet zone a reader needs, whatever the theme), with whole-pixel
// modules so that every bar stays sharp. Its implicit height fits the code to the width:
// a square for QR, a band for Code 128.
class BarcodeView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool qr READ qr WRITE setQr NOTIFY qrChanged)
    // Whether the text could be written in this symbology.
    Q_PROPERTY(bool drawn READ drawn NOTIFY textChanged)

public:
    explicit BarcodeView(QQuickItem* parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString& text);
    bool qr() const { return _qr; }
    void setQr(bool qr);
    bool drawn() const { return !_modules.isNull(); }

    void paint(QPainter* painter) override;

signals:
    void textChanged();
    void qrChanged();

private:
    BarcodePattern::Kind kind() const {
        return _qr ? BarcodePattern::Kind::Qr : BarcodePattern::Kind::Code128;
    }
    void encode();
    void fitHeight();
    // The side of one module in pixels for the current width; at least 1.
    int moduleSide() const;

    QString _text;
    bool _qr = false;
    QImage _modules;
};
