// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

// The sizes of text and space, in dp: every text of every screen takes one of these named
// sizes. The window's device-pixel ratio scales them to the screen; the density class only
// chooses the pictures.
class DisplayScale : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application")
    Q_PROPERTY(int densityClass READ densityClass CONSTANT)
    Q_PROPERTY(int body READ body CONSTANT)
    Q_PROPERTY(int secondary READ secondary CONSTANT)
    Q_PROPERTY(int title READ title CONSTANT)
    Q_PROPERTY(int heading READ heading CONSTANT)
    Q_PROPERTY(int price READ price CONSTANT)
    Q_PROPERTY(int badge READ badge CONSTANT)
    Q_PROPERTY(int smallest READ smallest CONSTANT)
    Q_PROPERTY(int margin READ margin CONSTANT)
    Q_PROPERTY(int spacing READ spacing CONSTANT)
    Q_PROPERTY(int icon READ icon CONSTANT)

public:
    explicit DisplayScale(int densityClass, QObject* parent = nullptr);

    int densityClass() const { return _densityClass; }
    // Running text: messages, descriptions, inputs, buttons.
    int body() const { return _body; }
    // Second lines and titles of inputs: authors, dates, labels.
    int secondary() const { return _secondary; }
    // A row's title.
    int title() const { return _title; }
    // The detail's title.
    int heading() const { return _heading; }
    // Prices in a row.
    int price() const { return _price; }
    // The value on a badge (shrunk further where a long value would leave the disc).
    int badge() const { return _badge; }
    // The floor to which a fitted text may shrink.
    int smallest() const { return _smallest; }
    // Space at a screen's edges and between groups.
    int margin() const { return _margin; }
    // Space between the lines of one group.
    int spacing() const { return _spacing; }
    // The side of a drawn control glyph (clear, show/hide, back arrow).
    int icon() const { return _icon; }

private:
    int _densityClass;
    int _body;
    int _secondary;
    int _title;
    int _heading;
    int _price;
    int _badge;
    int _smallest;
    int _margin;
    int _spacing;
    int _icon;
};
