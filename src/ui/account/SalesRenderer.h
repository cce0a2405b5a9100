// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>

class SalesHistory;

// One row of the purchase history. The list view makes one per visible row and hands it a
// purchase at a time (rows are reused while the list scrolls); each purchase is formatted
// and its picture looked up in the cache, or downloaded in the row's exact picture size.
class SalesRenderer : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SalesRendererModel)
    Q_PROPERTY(SalesHistory* history READ history WRITE setHistory NOTIFY historyChanged)
    Q_PROPERTY(QVariantMap sale READ sale WRITE setSale NOTIFY saleChanged)
    Q_PROPERTY(QString titleText READ titleText NOTIFY saleChanged)
    Q_PROPERTY(QString authorText READ authorText NOTIFY saleChanged)
    Q_PROPERTY(QString priceText READ priceText NOTIFY saleChanged)
    Q_PROPERTY(QString dateText READ dateText NOTIFY saleChanged)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY saleChanged)
    Q_PROPERTY(QUrl pictureSource READ pictureSource NOTIFY pictureSourceChanged)

public:
    explicit SalesRenderer(QObject* parent = nullptr);

    // "15.00лв.": two decimals, the currency right after.
    static QString priceText(const QVariant& newPrice);
    // "Закупена на YYYY-MM-DD HH:MM" from the purchase time without its seconds; empty
    // when there is no time.
    static QString dateText(const QVariant& createdAt);
    // "-25%".
    static QString badgeText(const QVariant& discountValue);

    SalesHistory* history() const { return _history; }
    void setHistory(SalesHistory* history);
    QVariantMap sale() const { return _sale; }
    void setSale(const QVariantMap& sale);

    QString titleText() const;
    QString authorText() const;
    QString priceText() const;
    QString dateText() const;
    QString badgeText() const;
    QUrl pictureSource() const { return _pictureSource; }

signals:
    void historyChanged();
    void saleChanged();
    void pictureSourceChanged();

private:
    void showPicture();
    void setPictureSource(const QUrl& source);

    QPointer<SalesHistory> _history;
    QVariantMap _sale;
    QUrl _pictureSource;
};
