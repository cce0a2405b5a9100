// SPDX-License-Identifier: GPL-3.0-or-later
#include "SalesRenderer.h"

#include "AppContext.h"
#include "ImagesNames.h"
#include "PictureNames.h"
#include "ReturnImage.h"
#include "SalesHistory.h"
#include "SaveImageLocally.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Turns one purchase, held as a map, into the texts and picture URL that a list row binds to. The
// texts are formatted from the map whenever they are read, so only the picture is kept as state.
// Setting the history or the sale ends in showPicture, because the picture needs both and either
// may come first. That step takes the cached picture, or shows the default one and starts a
// download whose callback swaps in the cache file.
QString field(const QVariantMap& sale, const char* name) {
    return sale.value(QLatin1String(name)).toString();
}

// The picture URL of the row's cache file, where the download puts it.
QUrl cacheFileUrl(const AppContext& context, qint64 productId) {
    const auto file = PictureNames::filePath(context, productId, 0, ImagesNames::VIEW_SALES);
    if (!file)
        return {};
    return QUrl::fromLocalFile(QFileInfo(*file).absoluteFilePath());
}

} // namespace

SalesRenderer::SalesRenderer(QObject* parent)
    : QObject(parent) {}

QString SalesRenderer::priceText(const QVariant& newPrice) {
    // QString::number ignores the locale, so the decimal mark is a point everywhere; a missing
    // price reads as 0 and gives "0.00лв.".
    return QString::number(newPrice.toDouble(), 'f', 2) + QStringLiteral("лв.");
}

QString SalesRenderer::dateText(const QVariant& createdAt) {
    const QString text = createdAt.toString();
    if (text.isEmpty())
        return {};
    // Cuts the last three characters, so "2024-05-01 10:20:30" ends as "2024-05-01 10:20". The
    // qMax matters for shorter texts: left() with a negative count would return the whole text.
    return QStringLiteral("Закупена на ") + text.left(qMax(0, text.size() - 3));
}

QString SalesRenderer::badgeText(const QVariant& discountValue) {
    return QLatin1Char('-') + discountValue.toString() + QLatin1Char('%');
}

QString SalesRenderer::titleText() const {
    return field(_sale, "title");
}

QString SalesRenderer::authorText() const {
    return field(_sale, "author");
}

QString SalesRenderer::priceText() const {
    return priceText(_sale.value(QStringLiteral("new_price")));
}

QString SalesRenderer::dateText() const {
    return dateText(_sale.value(QStringLiteral("created_at")));
}

QString SalesRenderer::badgeText() const {
    return badgeText(_sale.value(QStringLiteral("discount_value")));
}

void SalesRenderer::setHistory(SalesHistory* history) {
    if (history == _history)
        return;
    _history = history;
    emit historyChanged();
    showPicture();
}

void SalesRenderer::setSale(const QVariantMap& sale) {
    // No check for an equal sale here: handing over the same purchase again repeats the picture
    // lookup.
    _sale = sale;
    emit saleChanged();
    showPicture();
}

void SalesRenderer::setPictureSource(const QUrl& source) {
    if (source == _pictureSource)
        return;
    _pictureSource = source;
    emit pictureSourceChanged();
}

void SalesRenderer::showPicture() {
    // _history is a QPointer, so this also covers a history destroyed while the row lives on.
    if (!_history || _sale.isEmpty()) {
        setPictureSource({});
        return;
    }
    const AppContext& context = _history->context();
    const QVariant productId = _sale.value(QStringLiteral("product_id"));
    const std::optional<QUrl> cached =
        _history->pictureLookups()->lookUp(productId, 0, ImagesNames::VIEW_SALES);
    if (cached) {
        setPictureSource(*cached);
        return;
    }
    // Set before the download starts, so a reused row doesn't keep the previous purchase's picture
    // while it waits.
    setPictureSource(_history->defaultPicture());

    const auto id = ImageFiles::toInteger(productId);
    if (!id)
        return;
    // The callback compares ids: if the row went from product 5 to 8, the download for 5 leaves
    // the picture alone. A sale without a readable id never matches.
    QPointer<SalesRenderer> self = this;
    // The download outlives a reuse of the row (it fills the cache), but its picture shows only
    // while the row still shows that product; it ends with the row (scrolled out of the list).
    new SaveImageLocally(
        context, _sale.value(QStringLiteral("merchant_item_id")), productId, 0, ImagesNames::VIEW_SALES,
        _history->requestSize().width(), _history->requestSize().height(), ImagesNames::SALES_RENDERER,
        [self, id = *id] {
            // The download has read the key: naming the file reads nothing now.
            if (self && self->_history &&
                ImageFiles::toInteger(self->_sale.value(QStringLiteral("product_id"))) == id)
                self->setPictureSource(cacheFileUrl(self->_history->context(), id));
        },
        this);
}
