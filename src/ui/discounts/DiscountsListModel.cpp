// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiscountsListModel.h"

#include "DeviceSizes.h"
#include "DiscountFormats.h"
#include "DiscountScreenContext.h"
#include "DiscountsReadAhead.h"
#include "GetLocalDBDiscounts.h"
#include "KivoraAppState.h"
#include "ScreenHandle.h"
#include "ScreenReads.h"

// Reads one discount table into a shared constant snapshot and shows it as list rows. Rows come
// through read() directly, through reload() on a worker when the screen has ScreenReads, or
// through readFrom() from a read begun earlier. Each way ends in showRead, which keeps the
// snapshot and hands it to the virtual rowsRead; an override can choose rows and order through
// setShownOrder. The constructor only connects signals, so the first read must be started
// separately.
DiscountsListModel::DiscountsListModel(DiscountScreenContext* screen, KivoraAppState& app,
                                       DiscountTable table, ScreenHandle* handle, DeviceSizes* sizes,
                                       QObject* parent)
    : OrderedRowsModel(parent)
    , _screen(screen)
    , _app(app)
    , _table(table)
    , _sizes(sizes) {
    if (handle)
        connect(handle, &ScreenHandle::updateDBSignal, this, &DiscountsListModel::reload);
    if (_sizes)
        connect(_sizes, &DeviceSizes::deviceHeightChanged, this, &DiscountsListModel::geometryChanged);
    if (_screen)
        connect(_screen, &DiscountScreenContext::densityClassChanged, this,
                &DiscountsListModel::geometryChanged);
}

QVariant DiscountsListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DiscountRow& row = shownRow<DiscountRows>(index.row());
    switch (role) {
    case DiscountRole:
        return QVariant::fromValue(row);
    case DiscountIdRole:
        return row.discountId;
    case DiscountTypeIdRole:
        return row.discountTypeId;
    case Qt::DisplayRole:
    case TitleRole:
        return DiscountFormats::text(row.title);
    case PressableRole:
        return !DiscountFormats::isFixedPictureType(row.discountTypeId);
    default:
        return {};
    }
}

QHash<int, QByteArray> DiscountsListModel::roleNames() const {
    return {{DiscountRole, "discount"},
            {DiscountIdRole, "discountId"},
            {DiscountTypeIdRole, "discountTypeId"},
            {TitleRole, "title"},
            {PressableRole, "pressable"}};
}

void DiscountsListModel::read() {
    if (!_screen)
        return;
    // Newer than whatever a read ahead brings.
    settleReadAhead();
    // A failed read answers nothing: the list keeps what it shows.
    GetLocalDBDiscounts(_screen->context(), _table, [this](DiscountList rows) { showRead(std::move(rows)); });
}

void DiscountsListModel::reload() {
    ScreenReads* reads = _screen ? _screen->screenReads() : nullptr;
    if (!reads) {
        read();
        return;
    }
    // Settled before the request goes out, so a read ahead that lands while the worker reads
    // cannot show its older rows.
    settleReadAhead();
    reads->readDiscounts(_table, this, [this](DiscountList rows) { showRead(std::move(rows)); });
}

void DiscountsListModel::readFrom(const std::shared_ptr<DiscountsReadAhead>& ahead) {
    // A read ahead that was not started has nothing to wait for, and one of another table would
    // bring the wrong rows, so both fall back to a direct read.
    if (!ahead || !ahead->started() || ahead->table() != _table) {
        read();
        return;
    }
    _awaiting = ahead;
    auto land = [this, ahead] {
        // Since the connection was made, a newer read may have cleared _awaiting or another
        // readFrom replaced it; these rows are then out of date.
        if (_awaiting != ahead)
            return;
        // Nothing, when the read failed: as a failed read, the list keeps what it shows.
        if (std::optional<DiscountList> outcome = ahead->takeOutcome())
            showRead(std::move(*outcome));
        // Reached after a failed read too, so a listener to readAheadSettled is not left waiting.
        settleReadAhead();
    };
    if (ahead->hasLanded())
        land();
    else
        connect(ahead.get(), &DiscountsReadAhead::landed, this, land, Qt::SingleShotConnection);
}

void DiscountsListModel::settleReadAhead() {
    if (!_awaiting)
        return;
    // Cleared before the signal, so a slot that calls back into read() finds nothing awaited and
    // does not raise it again.
    _awaiting.reset();
    emit readAheadSettled();
}

void DiscountsListModel::showRead(DiscountList rows) {
    // An answer without rows becomes an empty snapshot, so _current is not null once a read has
    // been shown.
    _current = std::make_shared<const DiscountRows>(std::move(rows).value_or(DiscountRows()));
    rowsRead(_current);
}

DiscountRows DiscountsListModel::rows() const {
    DiscountRows shown;
    shown.reserve(size_t(count()));
    for (int row = 0; row < count(); ++row)
        shown.push_back(shownRow<DiscountRows>(row));
    return shown;
}

void DiscountsListModel::rowsRead(const SharedRows& rows) {
    setShownRows(rows);
}

void DiscountsListModel::setShownRows(const SharedRows& rows) {
    // Taken before the reset, because countChanged goes out only when the number differs: 5 rows
    // replaced by 5 others raise none.
    const int before = count();
    resetRows(rows);
    // The old index could now point at a different discount.
    setSelectedIndex(-1);
    if (before != count())
        emit countChanged();
}

void DiscountsListModel::setShownOrder(const SharedRows& source, const std::vector<int>& order) {
    const int before = count();
    showOrder(source, order);
    setSelectedIndex(-1);
    if (before != count())
        emit countChanged();
}

void DiscountsListModel::tap(int index) {
    if (index < 0 || index >= count())
        return;
    setSelectedIndex(index);
    const DiscountRow& row = shownRow<DiscountRows>(index);
    // A fixed picture opens nothing, and its row stays selected until another tap or new rows
    // change that.
    if (DiscountFormats::isFixedPictureType(row.discountTypeId))
        return;
    // The detail takes a whole row as a map, as it takes a push message's record.
    emit _app.detailedDiscountSignal_SHOW(row.toMap());
    // Clearing the selection lets a second tap on the same row raise selectedIndexChanged again.
    setSelectedIndex(-1);
}

void DiscountsListModel::setSelectedIndex(int index) {
    if (_selected == index)
        return;
    _selected = index;
    emit selectedIndexChanged();
}

int DiscountsListModel::listHeight() const {
    if (!_sizes)
        return 0;
    // With a device height of 800, an action bar of 56 and a list top of 120, the list gets 624.
    // The lower bound keeps a very small window from giving a negative height.
    return qMax(0, _sizes->deviceHeight() - _actionBarHeight - listTop());
}

void DiscountsListModel::setActionBarHeight(int height) {
    if (_actionBarHeight == height)
        return;
    _actionBarHeight = height;
    emit geometryChanged();
}
