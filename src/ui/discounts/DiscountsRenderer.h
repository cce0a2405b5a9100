// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>

#include "DiscountRow.h"
#include "DiscountScreenContext.h"

// One row of a discount list: its texts in their display forms, its picture and the sizes
// of its density class. A list's delegate makes one and hands it row after row; each new
// row is handled in full, and a picture that arrives for an earlier row is dropped.
//
// The picture: types 3 and 4 show their fixed picture; any other row its cached picture,
// or the default one while the picture downloads in exactly the picture box's size.
// A row that is not on screen (a list's pooled delegate) sets pictureWanted to false: its
// downloads stop, and none starts until it is wanted again.
class DiscountsRenderer : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(DiscountsRendererModel)
    Q_PROPERTY(DiscountScreenContext* screen READ screen WRITE setScreen NOTIFY screenChanged)
    Q_PROPERTY(DiscountRow discount READ discount WRITE setDiscount NOTIFY discountChanged)
    Q_PROPERTY(QString title READ title NOTIFY discountChanged)
    Q_PROPERTY(QString author READ author NOTIFY discountChanged)
    Q_PROPERTY(QString oldPrice READ oldPrice NOTIFY discountChanged)
    Q_PROPERTY(QString newPrice READ newPrice NOTIFY discountChanged)
    Q_PROPERTY(QString endDate READ endDate NOTIFY discountChanged)
    Q_PROPERTY(QString endingSoon READ endingSoon NOTIFY discountChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY discountChanged)
    Q_PROPERTY(QString discountValue READ discountValue NOTIFY discountChanged)
    Q_PROPERTY(bool fixedPicture READ fixedPicture NOTIFY discountChanged)
    Q_PROPERTY(bool titleWraps READ fixedPicture NOTIFY discountChanged)
    Q_PROPERTY(bool pressable READ pressable NOTIFY discountChanged)
    Q_PROPERTY(bool oldPriceStruck READ oldPriceStruck NOTIFY discountChanged)
    Q_PROPERTY(QUrl pictureSource READ pictureSource NOTIFY pictureSourceChanged)
    Q_PROPERTY(bool pictureWanted READ pictureWanted WRITE setPictureWanted NOTIFY pictureWantedChanged)
    Q_PROPERTY(int pictureWidth READ pictureWidth NOTIFY densityChanged)
    Q_PROPERTY(int pictureHeight READ pictureHeight NOTIFY densityChanged)
    Q_PROPERTY(int badgeSide READ badgeSide NOTIFY densityChanged)
    Q_PROPERTY(int rowHeight READ rowHeight NOTIFY densityChanged)
    Q_PROPERTY(int authorHeight READ authorHeight CONSTANT)
    Q_PROPERTY(bool authorSingleLine READ authorSingleLine NOTIFY densityChanged)
    Q_PROPERTY(QUrl badgeSource READ badgeSource NOTIFY densityChanged)
    Q_PROPERTY(QColor titleColor READ titleColor CONSTANT)
    Q_PROPERTY(QColor oldPriceColor READ oldPriceColor CONSTANT)
    Q_PROPERTY(QColor newPriceColor READ newPriceColor CONSTANT)
    Q_PROPERTY(QColor endDateColor READ endDateColor CONSTANT)
    Q_PROPERTY(QColor discountValueColor READ discountValueColor CONSTANT)

public:
    explicit DiscountsRenderer(QObject* parent = nullptr);

    DiscountScreenContext* screen() const { return _screen; }
    void setScreen(DiscountScreenContext* screen);
    DiscountRow discount() const { return _discount; }
    void setDiscount(const DiscountRow& discount);

    QString title() const { return _title; }
    QString author() const { return _author; }
    QString oldPrice() const { return _oldPrice; }
    QString newPrice() const { return _newPrice; }
    QString endDate() const { return _endDate; }
    // The "ending soon" mark, or empty (see DiscountFormats::endsSoon; today from the clock).
    QString endingSoon() const { return _endingSoon; }
    // What a screen reader says for the row: its shown texts, in reading order.
    QString accessibleName() const;
    QString discountValue() const { return _discountValue; }
    bool fixedPicture() const { return _fixedPicture; }
    bool pressable() const { return !_fixedPicture; }
    bool oldPriceStruck() const { return !_oldPrice.isEmpty(); }
    QUrl pictureSource() const { return _pictureSource; }
    bool pictureWanted() const { return _pictureWanted; }
    void setPictureWanted(bool wanted);

    int densityClass() const;
    int pictureWidth() const;
    int pictureHeight() const;
    QSize requestSize() const;
    int badgeSide() const;
    int rowHeight() const;
    int authorHeight() const { return 40; }
    bool authorSingleLine() const;
    QUrl badgeSource() const;

    static QColor titleColor() { return QColor(0x33, 0x33, 0x33); }
    static QColor oldPriceColor() { return QColor(0x33, 0x33, 0x33); }
    static QColor newPriceColor() { return QColor(0xE9, 0x00, 0x29); }
    static QColor endDateColor() { return QColor(0xED, 0x85, 0x10); }
    static QColor discountValueColor() { return QColor(Qt::white); }

signals:
    void screenChanged();
    void discountChanged();
    void pictureSourceChanged();
    void pictureWantedChanged();
    void densityChanged();

private:
    void show();
    void showEndingSoon();
    void showPicture();
    void setPictureSource(const QUrl& source);

    QPointer<DiscountScreenContext> _screen;
    DiscountRow _discount; // all null: no row
    QString _title;
    QString _author;
    QString _oldPrice;
    QString _newPrice;
    QString _endDate;
    QString _endingSoon;
    QString _discountValue;
    bool _fixedPicture = false;
    QUrl _pictureSource;
    bool _pictureWanted = true;
    // Counts the rows shown, so a download finishing for an earlier row is recognised.
    quint64 _shown = 0;
};
