// SPDX-License-Identifier: GPL-3.0-or-later
#include "MerchantStores.h"

#include "UiTexts.h"

// Condenses the store rows of a product into a list of distinct names and one merchant name, and
// keeps a title in the current language. One signal, changed(), covers all the properties.
MerchantStores::MerchantStores(QObject* parent)
    : QObject(parent) {}

void MerchantStores::setTexts(UiTexts* texts) {
    if (_texts)
        disconnect(_texts, nullptr, this, nullptr);
    _texts = texts;
    if (_texts)
        connect(_texts, &UiTexts::langUpdate, this, &MerchantStores::setLangTitles);
    setLangTitles();
}

void MerchantStores::setLangTitles() {
    _title = _texts ? _texts->text(QStringLiteral("storesTitle")) : QString();
    emit changed();
}

void MerchantStores::clear() {
    if (_stores.isEmpty() && _merchantName.isEmpty())
        return;
    _stores.clear();
    _merchantName.clear();
    emit changed();
}

void MerchantStores::show(const std::vector<GetDiscountDetail::StoreRow>& rows) {
    QStringList stores;
    QString merchant;
    for (const GetDiscountDetail::StoreRow& row : rows) {
        const QString name = row.storeName.toString().trimmed();
        // Blank names and repeats are dropped, and the first occurrence sets the order.
        if (!name.isEmpty() && !stores.contains(name))
            stores.append(name);
        // The first merchant name that is not blank wins.
        if (merchant.isEmpty())
            merchant = row.merchantName.toString().trimmed();
    }
    // A merchant name without stores is dropped, so both are empty together, as after clear().
    if (stores.isEmpty())
        merchant.clear();
    if (stores == _stores && merchant == _merchantName)
        return;
    _stores = stores;
    _merchantName = merchant;
    emit changed();
}
