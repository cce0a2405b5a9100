// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiscountsRenderer.h"

#include "AppContext.h"
#include "DensityPictures.h"
#include "DensityValue.h"
#include "DiscountFormats.h"
#include "DiscountScreenContext.h"
#include "ImagesNames.h"
#include "PictureNames.h"
#include "ReturnImage.h"
#include "SaveImageLocally.h"

#include <QDir>

// Turns one discount row at a time into ready display texts and a picture address for a list
// delegate. A new row, screen or density class goes through show(), which formats the texts,
// announces them and then picks the picture. New texts redo just the ending-soon mark, and wanting
// the picture again redoes just the picture. A download remembers the value _shown had when it
// started, so a late result for an earlier row can be told apart. Without a screen there is
// neither picture nor mark.
DiscountsRenderer::DiscountsRenderer(QObject* parent)
    : QObject(parent) {}

void DiscountsRenderer::setScreen(DiscountScreenContext* screen) {
    if (_screen == screen)
        return;
    // Cuts every connection from the old screen to this object, so that a replaced screen can no
    // longer trigger a refresh here.
    if (_screen)
        disconnect(_screen, nullptr, this, nullptr);
    _screen = screen;
    if (_screen) {
        connect(_screen, &DiscountScreenContext::densityClassChanged, this, [this] {
            emit densityChanged();
            show();
        });
        // New texts change the mark only: no new picture lookup.
        connect(_screen, &DiscountScreenContext::textsChanged, this, [this] {
            showEndingSoon();
            emit discountChanged();
        });
    }
    emit screenChanged();
    emit densityChanged();
    show();
}

void DiscountsRenderer::setDiscount(const DiscountRow& discount) {
    _discount = discount;
    show();
}

void DiscountsRenderer::show() {
    // Counting up first makes any download begun by an earlier show drop its result, even when the
    // same row is shown again, for instance after a density change.
    ++_shown;
    const DiscountRow& row = _discount;
    _title = DiscountFormats::text(row.title);
    _author = DiscountFormats::text(row.author);
    _oldPrice = DiscountFormats::amount(row.oldPrice);
    _newPrice = DiscountFormats::amount(row.newPrice);
    _endDate = DiscountFormats::validity(row.endDate, row.infinite);
    showEndingSoon();
    _discountValue = DiscountFormats::discountValue(row.discountValue, row.discountType);
    _fixedPicture = DiscountFormats::isFixedPictureType(row.discountTypeId);
    emit discountChanged();
    showPicture();
}

// Empty parts are skipped so that no stray commas are read out: a title "Tea" and a new price
// "2.00" with nothing else give "Tea, 2.00". The old price is not among the parts.
QString DiscountsRenderer::accessibleName() const {
    QStringList parts;
    for (const QString& part : {_title, _author, _newPrice, _discountValue, _endingSoon, _endDate})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QStringLiteral(", "));
}

// Sets the field without a signal, so the caller has to emit discountChanged() afterwards.
void DiscountsRenderer::showEndingSoon() {
    const bool soon = _screen && DiscountFormats::endsSoon(_discount.endDate, _discount.infinite,
                                                           _screen->context().now().date());
    _endingSoon = soon ? _screen->text(QStringLiteral("endingSoonTitle")) : QString();
}

void DiscountsRenderer::showPicture() {
    // A row equal to a default-made one stands for no row and clears the picture.
    if (!_screen || _discount == DiscountRow()) {
        setPictureSource({});
        return;
    }
    const DensityPictures pictures = DensityPictures::forClass(densityClass());
    const std::optional<qint64> type = ImageFiles::toInteger(_discount.discountTypeId);
    // A type id that is not an integer leaves the optional empty, which equals neither 3 nor 4, so
    // such a row goes on to the product picture.
    if (type == 3) {
        setPictureSource(_screen->asset(pictures.productDiscount));
        return;
    }
    if (type == 4) {
        setPictureSource(_screen->asset(pictures.basketDiscount));
        return;
    }

    const QUrl defaultPicture = _screen->asset(pictures.defaultCover);
    // Without a stored product there is no folder to cache in and no item to ask for.
    const std::optional<qint64> productId = ImageFiles::toInteger(_discount.productId);
    if (!productId) {
        setPictureSource(defaultPicture);
        return;
    }
    const AppContext& context = _screen->context();
    const std::optional<QUrl> cached =
        _screen->pictureLookups()->lookUp(*productId, 0, ImagesNames::VIEW_DISCOUNTS);
    if (cached) {
        setPictureSource(*cached);
        return;
    }
    // The default picture stands in until the download's callback replaces it, and stays when no
    // download starts: the picture is not wanted, or the merchant item id is not an integer.
    setPictureSource(defaultPicture);
    const QVariant merchantItemId = _discount.merchantItemId;
    if (!_pictureWanted || !ImageFiles::toInteger(merchantItemId))
        return;
    // Copied for the callback, which runs later, when _discount and _shown may already belong to
    // another row.
    const quint64 shown = _shown;
    const qint64 product = *productId;
    const QSize size = requestSize();
    new SaveImageLocally(
        context, merchantItemId, product, 0, ImagesNames::VIEW_DISCOUNTS, size.width(), size.height(),
        ImagesNames::DISCOUNTS_RENDERER,
        [this, shown, product] {
            if (shown != _shown)
                return; // the view shows another row by now
            // The download has read the key: naming the file reads nothing now.
            if (const auto file =
                    PictureNames::filePath(_screen->context(), product, 0, ImagesNames::VIEW_DISCOUNTS))
                setPictureSource(QUrl::fromLocalFile(*file));
        },
        this);
}

// Leaves _shown alone because the row itself has not changed; only show() makes earlier downloads
// outdated.
void DiscountsRenderer::setPictureWanted(bool wanted) {
    if (_pictureWanted == wanted)
        return;
    _pictureWanted = wanted;
    emit pictureWantedChanged();
    if (!wanted) {
        // Its connection is better used by a row on screen.
        for (SaveImageLocally* download : findChildren<SaveImageLocally*>(Qt::FindDirectChildrenOnly))
            download->cancel();
        return;
    }
    showPicture(); // the cached picture, or a download of it
}

// An unchanged address emits nothing, so the view is not told to load the same picture again.
void DiscountsRenderer::setPictureSource(const QUrl& source) {
    if (_pictureSource == source)
        return;
    _pictureSource = source;
    emit pictureSourceChanged();
}

// 160 is the fallback class, so sizes and picture names can be worked out before a screen is set.
int DiscountsRenderer::densityClass() const {
    return _screen ? _screen->densityClass() : 160;
}

QSize DiscountsRenderer::requestSize() const {
    // The server is asked for the class's pixels, which the row draws in its dp.
    return perDensity(densityClass(), QSize(130, 184), QSize(115, 160), QSize(80, 111));
}

int DiscountsRenderer::pictureWidth() const {
    return 80;
}

int DiscountsRenderer::pictureHeight() const {
    return 111;
}

int DiscountsRenderer::badgeSide() const {
    return 75;
}

int DiscountsRenderer::rowHeight() const {
    return 147;
}

bool DiscountsRenderer::authorSingleLine() const {
    return true;
}

QUrl DiscountsRenderer::badgeSource() const {
    return _screen ? _screen->asset(DensityPictures::forClass(densityClass()).discountBadge) : QUrl();
}
