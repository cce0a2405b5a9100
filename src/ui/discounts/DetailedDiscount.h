// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MerchantStores.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>

class DeviceSizes;
class DiscountScreenContext;
class SaveImageLocally;
class GetDiscountDetail;
class KivoraAppState;

// The overlay that shows one discount in full. It is asked through the application's
// detailedDiscountSignal_SHOW, with a list's discount row or a push message's detail record
// (discounts_db, discount_id, merchant_item_id), which it looks up in the local database.
// Once its texts are filled it sends detailedDiscountSignal_READY; on the following
// detailedDiscountSignal_HIDDEN it puts the default cover back.
class DetailedDiscount : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(DetailedDiscountModel)
    QML_UNCREATABLE("Owned by the application")
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString author READ author NOTIFY textsChanged)
    Q_PROPERTY(QString discountValue READ discountValue NOTIFY textsChanged)
    Q_PROPERTY(QString oldPrice READ oldPrice NOTIFY textsChanged)
    Q_PROPERTY(QString newPrice READ newPrice NOTIFY textsChanged)
    Q_PROPERTY(QString endDate READ endDate NOTIFY textsChanged)
    Q_PROPERTY(QString description READ description NOTIFY textsChanged)
    Q_PROPERTY(bool oldPriceStruck READ oldPriceStruck NOTIFY textsChanged)
    Q_PROPERTY(QUrl pictureSource READ pictureSource NOTIFY pictureChanged)
    Q_PROPERTY(int pictureBoxWidth READ pictureBoxWidth NOTIFY pictureBoxChanged)
    Q_PROPERTY(int pictureBoxHeight READ pictureBoxHeight NOTIFY pictureBoxChanged)
    Q_PROPERTY(int largestPictureWidth READ largestPictureWidth NOTIFY layoutChanged)
    Q_PROPERTY(int largestPictureHeight READ largestPictureHeight NOTIFY layoutChanged)
    Q_PROPERTY(bool portrait READ portrait NOTIFY layoutChanged)
    Q_PROPERTY(int priceFontSize READ priceFontSize NOTIFY layoutChanged)
    Q_PROPERTY(bool pricesCentered READ portrait NOTIFY layoutChanged)
    Q_PROPERTY(int pictureColumnPercent READ pictureColumnPercent NOTIFY layoutChanged)
    Q_PROPERTY(int badgeSide READ badgeSide NOTIFY densityChanged)
    Q_PROPERTY(QUrl badgeSource READ badgeSource NOTIFY densityChanged)
    Q_PROPERTY(MerchantStores* stores READ stores CONSTANT)

public:
    static inline const QString NOT_FOUND = QStringLiteral("Промоцията не съществува");

    // sizes may be null: the largest picture size then stays 215 × 300 until resize().
    DetailedDiscount(DiscountScreenContext* screen, KivoraAppState& app, DeviceSizes* sizes,
                     QObject* parent = nullptr);

    QString title() const { return _title; }
    QString author() const { return _author; }
    QString discountValue() const { return _discountValue; }
    QString oldPrice() const { return _oldPrice; }
    QString newPrice() const { return _newPrice; }
    QString endDate() const { return _endDate; }
    QString description() const { return _description; }
    bool oldPriceStruck() const { return !_oldPrice.isEmpty(); }
    QUrl pictureSource() const { return _pictureSource; }
    QSize pictureSize() const { return _pictureSize; }
    int pictureBoxWidth() const { return _pictureBox.width(); }
    int pictureBoxHeight() const { return _pictureBox.height(); }
    QSize pictureBox() const { return _pictureBox; }
    int largestPictureWidth() const { return _largest.width(); }
    int largestPictureHeight() const { return _largest.height(); }
    QSize largestPictureSize() const { return _largest; }
    bool portrait() const { return _portrait; }
    int priceFontSize() const;
    int pictureColumnPercent() const { return _portrait ? 55 : 25; }
    int badgeSide() const;
    QUrl badgeSource() const;
    // The record shown, with product_id added once the database has answered.
    QVariantMap record() const { return _record; }
    bool showing() const { return _showing; }
    // Where the shown product is sold.
    MerchantStores* stores() const { return _stores; }

    // What the application's signals do.
    void showDiscount(const QVariantMap& record);
    void hidden();
    // Lays the overlay out for the window's size.
    void resize(int deviceWidth, int deviceHeight);

signals:
    void textsChanged();
    void pictureChanged();
    void pictureBoxChanged();
    void layoutChanged();
    void densityChanged();
    // Each showing starts at the top of the content.
    void scrollToTopRequested();

private:
    enum class Source { Row, Found, NotFound };
    void fill(Source source, const QVariantMap& values);
    static QVariantMap withDescription(GetDiscountDetail& reader, const QVariantMap& row);
    void setPicture();
    void download();
    void loadPicture(const QUrl& url);
    void showDefaultCover();
    void setPictureBox(const QSize& box);
    QSize boxFor(const QSize& picture) const;
    QSize requestSize() const;

    QPointer<DiscountScreenContext> _screen;
    KivoraAppState& _app;
    QPointer<DeviceSizes> _sizes;
    QVariantMap _record;
    MerchantStores* _stores;
    QString _title;
    QString _author;
    QString _discountValue;
    QString _oldPrice;
    QString _newPrice;
    QString _endDate;
    QString _description;
    QUrl _pictureSource;
    QSize _pictureSize;
    QSize _pictureBox{215, 300};
    QSize _largest{215, 300};
    bool _portrait = true;
    bool _startedPortrait = true;
    bool _fetchedAgain = false;
    bool _followPicture = false;
    bool _resetOnHidden = false;
    bool _showing = false;
    // Counts the showings, so that a picture arriving for an earlier one is dropped.
    quint64 _showingNumber = 0;
    // The picture download of the current showing; it stops when the showing ends.
    QPointer<SaveImageLocally> _download;
};
