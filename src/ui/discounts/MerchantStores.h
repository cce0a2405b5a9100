// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQmlIntegration/qqmlintegration.h>

#include "GetDiscountDetail.h"

class UiTexts;

// Where a discounted product can be bought: the stores of the merchant that sells it, as the
// synchronised stores table names them (each store's name, which holds its town and
// address), with the merchant's name. Read from the local database, so it shows offline.
class MerchantStores : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the discount detail")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString merchantName READ merchantName NOTIFY changed)
    Q_PROPERTY(QStringList stores READ stores NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)

public:
    explicit MerchantStores(QObject* parent = nullptr);

    void setTexts(UiTexts* texts);

    QString title() const { return _title; }
    QString merchantName() const { return _merchantName; }
    QStringList stores() const { return _stores; }
    // Nothing shows for a product without a known store.
    bool shown() const { return !_stores.isEmpty(); }

    // The stores of a product as its detail read them (none for an absent id or a failed read).
    void show(const std::vector<GetDiscountDetail::StoreRow>& rows);
    void clear();

signals:
    void changed();

private:
    void setLangTitles();

    QPointer<UiTexts> _texts;
    QString _title;
    QString _merchantName;
    QStringList _stores;
};
