// SPDX-License-Identifier: GPL-3.0-or-later
#include "SalesHistory.h"

#include "AllDiscounts.h"
#include "AppContext.h"
#include "DensityPictures.h"
#include "DensityValue.h"
#include "GetSalesHistory.h"
#include "KivoraAppState.h"
#include "ReturnImage.h"
#include "ScreenHandle.h"
#include "ScreenReads.h"
#include "SearchSortModule.h"
#include "UiTexts.h"

#include <QDir>

#include <cmath>

// Lists the member's purchases with the percentage and the total saved. A read, direct or through
// the worker, ends in showSales(), which turns the rows into maps, works out the total and picks
// the message. showRead() then hands the rows to the search and sort panel, and the panel's
// listSourceChanged brings showPanelRows() to show them in the order it chose. The panel and this
// model share one list, so the panel's indexes are valid only for the rows last read.
SalesHistory::SalesHistory(const AppContext& context, KivoraAppState& app, ScreenHandle* handle,
                           UiTexts* texts, DeviceSizes* sizes, QObject* parent)
    : OrderedRowsModel(parent)
    , _context(context)
    , _app(app)
    , _texts(texts)
    , _panel(new SearchSortModule(texts, sizes, context.paths.applicationDir, this))
    , _pictures(new PictureLookups(context, this)) {
    // Connected before the first read below, since rows reach the view only through this signal.
    connect(_panel, &SearchSortModule::listSourceChanged, this, &SalesHistory::showPanelRows);
    if (handle) {
        connect(handle, &ScreenHandle::updateDBSignal, this, &SalesHistory::reload);
        // The handle keeps this callback, so it holds the panel by a guarded pointer and reports
        // false, nothing closed, once the panel is gone.
        handle->setCloseTransient(
            [panel = QPointer<SearchSortModule>(_panel)] { return panel && panel->closeOptions(); });
        handle->firstRead(this, [this] { read(); });
    } else {
        read();
    }
}

SalesHistory::RowSizes SalesHistory::rowSizesFor(int /*densityClass: sizes are dp*/) {
    return RowSizes{80, 111, 65, 141};
}

namespace {
// A purchase saved something to speak of: an old price above 0 (a zero one would divide by
// zero) that differs from the price paid.
bool hasSaving(double oldValue, double newValue) {
    return oldValue > 0 && oldValue != newValue;
}
} // namespace

QString SalesHistory::discountValue(const QVariant& oldPrice, const QVariant& newPrice) {
    const double oldValue = oldPrice.toDouble();
    const double newValue = newPrice.toDouble();
    if (!hasSaving(oldValue, newValue))
        return QStringLiteral("0");
    // From 20 to 15 gives 25. A price paid above the old one gives a negative figure: from 10 to
    // 12 is -20.
    const double percent = (oldValue - newValue) / oldValue * 100;
    // Prices no shop charges (a tiny old price, a huge new one) give no percentage either.
    if (!std::isfinite(percent) || std::abs(percent) > 1e9)
        return QStringLiteral("0");
    return QString::number(qRound(percent));
}

double SalesHistory::savedAmount(const QVariant& oldPrice, const QVariant& newPrice) {
    const double oldValue = oldPrice.toDouble();
    const double newValue = newPrice.toDouble();
    // Negative when more was paid than the old price, which lowers the total in showSales().
    return hasSaving(oldValue, newValue) ? oldValue - newValue : 0.0;
}

QVariant SalesHistory::data(const QModelIndex& index, int role) const {
    // Rejects an invalid index, a row outside the list and a child index, so the row lookup below
    // stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // The row number counts rows as shown, after the panel's search and sort, not as they were
    // read.
    const QVariantMap& sale = shownRow<QList<QVariantMap>>(index.row());
    switch (role) {
    case SaleRole: {
        // The row as the panel holds it, Latin forms included.
        QVariantMap withForms = sale;
        // Added to a copy on request, so the shared rows stay as they were read.
        SearchSortRules::addLatinForms(withForms);
        return withForms;
    }
    case SaleIdRole:
        return sale.value(QStringLiteral("sale_id"));
    case ProductIdRole:
        return sale.value(QStringLiteral("product_id"));
    case Qt::DisplayRole:
    case TitleRole:
        return sale.value(QStringLiteral("title"));
    case AuthorRole:
        return sale.value(QStringLiteral("author"));
    default:
        return {};
    }
}

QHash<int, QByteArray> SalesHistory::roleNames() const {
    return {{Qt::DisplayRole, "display"}, {SaleRole, "sale"},   {SaleIdRole, "saleId"},
            {ProductIdRole, "productId"}, {TitleRole, "title"}, {AuthorRole, "author"}};
}

void SalesHistory::read() {
    showSales(GetSalesHistory::read(_context));
}

void SalesHistory::reload() {
    // Without a worker the read runs directly; with one, its result arrives in the same
    // showSales().
    if (!_reads) {
        read();
        return;
    }
    _reads->readSales(this, [this](const std::optional<SaleRows>& sales) { showSales(sales); });
}

void SalesHistory::showSales(const std::optional<SaleRows>& sales) {
    // No value means the read failed, unlike an empty list, which means no purchases. A failure
    // empties the list but leaves the total as it was too.
    if (!sales) {
        // The message keeps its text; the next reading tries the database again.
        showRead({});
        return;
    }
    QList<QVariantMap> rows;
    rows.reserve(qsizetype(sales->size()));
    double saved = 0;
    for (const SaleRow& sale : *sales) {
        rows.append({{QStringLiteral("sale_id"), sale.saleId},
                     {QStringLiteral("product_id"), sale.productId},
                     {QStringLiteral("old_price"), sale.oldPrice},
                     {QStringLiteral("new_price"), sale.newPrice},
                     {QStringLiteral("created_at"), sale.createdAt},
                     {QStringLiteral("merchant_item_id"), sale.merchantItemId},
                     {QStringLiteral("title"), sale.title},
                     {QStringLiteral("author"), sale.author},
                     {QStringLiteral("description"), sale.description},
                     {QStringLiteral("discount_value"), discountValue(sale.oldPrice, sale.newPrice)}});
        // Sums the exact differences, not the rounded percentages; rows without a usable old price
        // add 0.
        saved += savedAmount(sale.oldPrice, sale.newPrice);
    }
    showRead(rows);

    const auto text = [this](const char* key) {
        return _texts ? _texts->text(QLatin1String(key)) : QString();
    };
    QString total;
    // Shown only to a signed-in member with at least one purchase; otherwise the text is empty. A
    // sum of 12.5 is printed as 12.50.
    if (_app.isUserLogIn() && !rows.isEmpty())
        total = text("totalSavedTitle") + QLatin1Char(' ') + QString::number(saved, 'f', 2) +
                QStringLiteral("лв.");
    if (total != _totalSaved) {
        _totalSaved = total;
        emit totalSavedChanged();
    }
    // Being signed out is tested first, so its message wins even when rows were read.
    if (!_app.isUserLogIn())
        setMessage(text("noSuchUserSales"));
    else if (rows.isEmpty())
        setMessage(text("noSales"));
    else
        setMessage(QString());
}

void SalesHistory::showRead(const QList<QVariantMap>& rows) {
    // Replaced before the panel is told, because showPanelRows() applies the panel's indexes to
    // this list. The list is const and shared, so neither side can change rows under the other.
    _read = std::make_shared<const QList<QVariantMap>>(rows);
    _panel->createListSourceBackUp(
        std::make_shared<const SearchSortRules::SharedRows<QList<QVariantMap>>>(_read));
}

void SalesHistory::showPanelRows() {
    // A new order with the same number of rows sends no countChanged.
    const int before = count();
    showOrder(_read, _panel->shownIndexes());
    if (count() != before)
        emit countChanged();
}

void SalesHistory::setMessage(const QString& message) {
    if (message == _message)
        return;
    _message = message;
    emit messageChanged();
}

void SalesHistory::setDensityClass(int densityClass) {
    if (densityClass == _densityClass)
        return;
    _densityClass = densityClass;
    // The panel is updated before the signal, so bindings that run on it find both at the new
    // class.
    _panel->setDensityClass(densityClass);
    emit densityClassChanged();
}

int SalesHistory::searchPanelTop() const {
    return AllDiscounts::searchPanelTopFor(_densityClass);
}

QUrl SalesHistory::asset(const QString& relativePath) const {
    // A relative path is resolved against the application directory; absoluteFilePath() returns an
    // absolute one unchanged.
    return QUrl::fromLocalFile(QDir(_context.paths.applicationDir).absoluteFilePath(relativePath));
}

QUrl SalesHistory::badgeSource() const {
    return asset(DensityPictures::forClass(_densityClass).salesBadge);
}

QUrl SalesHistory::defaultPicture() const {
    return asset(DensityPictures::forClass(_densityClass).defaultCover);
}
