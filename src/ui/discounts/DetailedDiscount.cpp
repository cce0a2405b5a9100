// SPDX-License-Identifier: GPL-3.0-or-later
#include "DetailedDiscount.h"

#include "AppContext.h"
#include "DensityPictures.h"
#include "DensityValue.h"
#include "DeviceSizes.h"
#include "DiscountFormats.h"
#include "DiscountScreenContext.h"
#include "GetDiscountDetail.h"
#include "ImagesNames.h"
#include "KivoraAppState.h"
#include "PictureNames.h"
#include "ReturnImage.h"
#include "SaveImageLocally.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageReader>

namespace {
const QString PRODUCT_ID = QStringLiteral("product_id");
const QString MERCHANT_ITEM_ID = QStringLiteral("merchant_item_id");
const QString DISCOUNT_ID = QStringLiteral("discount_id");
const QString DISCOUNTS_DB = QStringLiteral("discounts_db");
const QString DISCOUNT_VALUE = QStringLiteral("discount_value");
const QString DESCRIPTION = QStringLiteral("description");
// The picture box at the start of a showing, and in density class 320 also the fallback for
// pictures that are too large or too small.
const QSize DEFAULT_BOX(215, 300);
} // namespace

DetailedDiscount::DetailedDiscount(DiscountScreenContext* screen, KivoraAppState& app, DeviceSizes* sizes,
                                   QObject* parent)
    : QObject(parent)
    , _screen(screen)
    , _app(app)
    , _sizes(sizes)
    , _stores(new MerchantStores(this)) {
    connect(&_app, &KivoraAppState::detailedDiscountSignal_SHOW, this, &DetailedDiscount::showDiscount);
    connect(&_app, &KivoraAppState::detailedDiscountSignal_HIDDEN, this, &DetailedDiscount::hidden);
    if (_sizes) {
        // Width and height report separately, so one rotation may run resize() twice, the first
        // time with only one of the two values new.
        const auto follow = [this] { resize(_sizes->deviceWidth(), _sizes->deviceHeight()); };
        connect(_sizes, &DeviceSizes::deviceWidthChanged, this, follow);
        connect(_sizes, &DeviceSizes::deviceHeightChanged, this, follow);
        if (_sizes->deviceWidth() > 0 && _sizes->deviceHeight() > 0)
            follow(); // placed in a window that already has its size
    }
    if (_screen)
        connect(_screen, &DiscountScreenContext::densityClassChanged, this, [this] {
            emit densityChanged();
            emit layoutChanged();
        });
    showDefaultCover();
}

void DetailedDiscount::showDiscount(const QVariantMap& record) {
    // Each showing starts from the default cover: the last one's slide-out may have been cut
    // short by this one, and then its HIDDEN never came.
    showDefaultCover();
    setPictureBox(boxFor(DEFAULT_BOX));
    _resetOnHidden = true;
    emit scrollToTopRequested();
    _fetchedAgain = false;
    _startedPortrait = _portrait;
    _followPicture = true;
    _showing = true;
    ++_showingNumber;
    if (_download)
        _download->cancel();
    _record = record;
    if (!_screen)
        return;

    const bool wholeRow = record.contains(DISCOUNT_VALUE);
    GetDiscountDetail reader(_screen->context());
    if (!reader.isOpen() || wholeRow) {
        fill(wholeRow ? Source::Row : Source::NotFound, withDescription(reader, record));
    } else {
        // A push message's id is outside input: anything but a whole number names no discount.
        const std::optional<qint64> id = ImageFiles::toInteger(record.value(DISCOUNT_ID));
        if (!id) {
            fill(Source::NotFound, {});
        } else {
            const bool mass = record.value(DISCOUNTS_DB).toString() == discountTableName(DiscountTable::Mass);
            const std::optional<QVariantMap> found =
                reader.discount(mass ? DiscountTable::Mass : DiscountTable::Personal, *id);
            if (!found)
                return; // the query failed: not shown this time
            if (found->isEmpty()) {
                fill(Source::NotFound, {});
            } else {
                _record.insert(PRODUCT_ID, found->value(PRODUCT_ID));
                fill(Source::Found, *found);
            }
        }
    }
    _stores->show(reader.stores(_title == NOT_FOUND ? QVariant() : _record.value(PRODUCT_ID)));
    emit _app.detailedDiscountSignal_READY();
}

// A list's row carries no description (the lists leave it out); its product's is read here.
QVariantMap DetailedDiscount::withDescription(GetDiscountDetail& reader, const QVariantMap& row) {
    if (!reader.isOpen() || row.contains(DESCRIPTION) || row.value(PRODUCT_ID).isNull())
        return row;
    QVariantMap values = row;
    if (const std::optional<QVariant> description = reader.description(row.value(PRODUCT_ID)))
        values.insert(DESCRIPTION, *description);
    return values;
}

// Everything is cleared first, so that a discount without an author, say, does not keep the last
// one's. A discount not found gets just its title, and since setPicture() is skipped, the default
// cover stays.
void DetailedDiscount::fill(Source source, const QVariantMap& values) {
    _title.clear();
    _author.clear();
    _discountValue.clear();
    _oldPrice.clear();
    _newPrice.clear();
    _endDate.clear();
    _description.clear();
    if (source == Source::NotFound) {
        _title = NOT_FOUND;
        emit textsChanged();
        return;
    }
    _title = DiscountFormats::text(values, QStringLiteral("title"));
    const QString author = DiscountFormats::text(values, QStringLiteral("author"));
    // Without an author the line stays empty instead of showing the bare prefix.
    if (!author.isEmpty())
        _author = QStringLiteral("Автор: ") + author;
    _discountValue = DiscountFormats::discountValue(values.value(DISCOUNT_VALUE),
                                                    values.value(QStringLiteral("discount_type")));
    _oldPrice = DiscountFormats::amount(values.value(QStringLiteral("old_price")));
    _newPrice = DiscountFormats::amount(values.value(QStringLiteral("new_price")));
    _endDate = DiscountFormats::validity(values.value(QStringLiteral("end_date")),
                                         values.value(QStringLiteral("infinite")));
    _description = DiscountFormats::text(values, DESCRIPTION);
    emit textsChanged();
    setPicture();
}

void DetailedDiscount::setPicture() {
    // Without a stored product there is nothing to look up or to cache: the default cover stays.
    const std::optional<qint64> productId = ImageFiles::toInteger(_record.value(PRODUCT_ID));
    if (!productId || !_screen)
        return;
    std::optional<QUrl> cached;
    // The callback writes to a local variable, so this relies on ReturnImage answering before its
    // constructor returns; a later answer would find the variable gone.
    ReturnImage(_screen->context(), *productId, 1, ImagesNames::VIEW_DETAIL,
                [&cached](const std::optional<QUrl>& url) { cached = url; });
    if (cached)
        loadPicture(*cached);
    else
        download();
}

void DetailedDiscount::download() {
    const std::optional<qint64> productId = ImageFiles::toInteger(_record.value(PRODUCT_ID));
    const QVariant merchantItemId = _record.value(MERCHANT_ITEM_ID);
    if (!productId || !ImageFiles::toInteger(merchantItemId) || !_screen)
        return;
    const AppContext& context = _screen->context();
    const quint64 showing = _showingNumber;
    const qint64 product = *productId;
    if (_download)
        _download->cancel();
    const QSize size = requestSize();
    const AppContext* shownContext = &context;
    _download = new SaveImageLocally(
        context, merchantItemId, product, 1, ImagesNames::VIEW_DETAIL, size.width(), size.height(),
        ImagesNames::DETAIL_IMG,
        [this, showing, product, shownContext] {
            if (showing != _showingNumber)
                return; // that showing has ended
            // The download has read the key: naming the file reads nothing now.
            if (const auto file = PictureNames::filePath(*shownContext, product, 1, ImagesNames::VIEW_DETAIL))
                loadPicture(QUrl::fromLocalFile(*file));
        },
        this);
}

void DetailedDiscount::loadPicture(const QUrl& url) {
    // The header gives the size; the view decodes the picture itself, off this thread.
    QImageReader reader(url.toLocalFile());
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return; // no picture: the shown one stays
    if (_pictureSource == url) {
        // The same file with new content (a fetch in another size): make the view read it again.
        _pictureSource.clear();
        emit pictureChanged();
    }
    _pictureSource = url;
    _pictureSize = size;
    emit pictureChanged();
    if (!_followPicture || _pictureSize.width() <= 0 || _pictureSize.height() <= 0)
        return;
    setPictureBox(boxFor(_pictureSize));
}

QSize DetailedDiscount::boxFor(const QSize& picture) const {
    QSize box = picture;
    if (_screen && _screen->densityClass() == 320) {
        const int w = picture.width();
        const int h = picture.height();
        if (h > _largest.height() || w > _largest.width() ||
            (h < DEFAULT_BOX.height() && w < DEFAULT_BOX.width()))
            box = DEFAULT_BOX;
    }
    // A picture fetched for the other orientation (or the default box) stays inside its column.
    if (!_largest.isEmpty() && (box.width() > _largest.width() || box.height() > _largest.height()))
        box = box.scaled(_largest, Qt::KeepAspectRatio);
    return box;
}

QSize DetailedDiscount::requestSize() const {
    // The server is asked for device pixels: the largest box in dp at the screen's ratio.
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const qreal ratio = app ? app->devicePixelRatio() : 1.0;
    return (QSizeF(_largest) * ratio).toSize();
}

// The cover is that of class 160 whatever the screen's density, unlike the badge in badgeSource().
// Without a screen it is an empty URL.
void DetailedDiscount::showDefaultCover() {
    const QUrl cover = _screen ? _screen->asset(DensityPictures::forClass(160).detailDefaultCover) : QUrl();
    _pictureSize = QSize();
    if (_pictureSource == cover)
        return;
    _pictureSource = cover;
    emit pictureChanged();
}

// Raising the number and cancelling the download both keep a late picture from replacing the
// cover. Texts and box stay as they are until the next showing.
void DetailedDiscount::hidden() {
    if (!_resetOnHidden)
        return;
    _resetOnHidden = false;
    _followPicture = false;
    _showing = false;
    ++_showingNumber;
    if (_download)
        _download->cancel();
    showDefaultCover();
}

void DetailedDiscount::setPictureBox(const QSize& box) {
    if (_pictureBox == box)
        return;
    _pictureBox = box;
    emit pictureBoxChanged();
}

void DetailedDiscount::resize(int deviceWidth, int deviceHeight) {
    _portrait = deviceHeight > deviceWidth;
    _largest = _portrait ? QSize(percentOf(deviceWidth, 55), percentOf(deviceHeight, 50))
                         : QSize(percentOf(deviceWidth, 25), percentOf(deviceHeight, 45));
    const bool picture = _followPicture && _pictureSize.isValid() && !_pictureSize.isEmpty();
    setPictureBox(boxFor(picture ? _pictureSize : DEFAULT_BOX));
    emit layoutChanged();
    // A showing begun in landscape has a picture too small for portrait: fetch it once more.
    if (_showing && _portrait && !_startedPortrait && !_fetchedAgain) {
        _fetchedAgain = true;
        download();
    }
}

int DetailedDiscount::priceFontSize() const {
    return _portrait ? 27 : 20;
}

int DetailedDiscount::badgeSide() const {
    return 75;
}

QUrl DetailedDiscount::badgeSource() const {
    const int density = _screen ? _screen->densityClass() : 160;
    return _screen ? _screen->asset(DensityPictures::forClass(density).detailBadge) : QUrl();
}
