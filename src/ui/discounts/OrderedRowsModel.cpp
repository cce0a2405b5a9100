// SPDX-License-Identifier: GPL-3.0-or-later
#include "OrderedRowsModel.h"

#include <algorithm>
#include <numeric>

namespace {
// Beyond this many separate removals and insertions a view spends more on following each
// one than on rebuilding what it shows, so the changed middle goes in one step instead.
constexpr size_t MAX_STEPS = 64;
} // namespace

// Keeps a list of indexes into a shared read and tells the view how that list changes. A new read
// resets the view, while a new order over the same read goes through followOrder(). That removes
// the rows that vanish, reorders the survivors and inserts the new ones, in this sequence because
// each step relies on the one before, or swaps one block when there would be too many steps. While
// rows are split between _order and _rest, shownCount() and sourceIndexAt() read both as one list,
// so a view asking in mid-change gets matching answers.
int OrderedRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownCount();
}

void OrderedRowsModel::setRead(std::shared_ptr<const void> read, qsizetype size,
                               const std::vector<int>* order) {
    beginResetModel();
    _read = std::move(read);
    _size = size;
    if (order) {
        _order = *order;
    } else {
        _order.resize(size_t(size));
        std::iota(_order.begin(), _order.end(), 0);
    }
    _rest.clear();
    _restPos = 0;
    endResetModel();
}

// The indexes must lie in 0 to _size - 1 and appear once each, since they address the flag tables
// directly.
void OrderedRowsModel::followOrder(const std::vector<int>& order) {
    if (order == _order)
        return;
    if (changeRuns(order) > MAX_STEPS) {
        replaceMiddle(order);
        return;
    }
    const size_t size = size_t(_size);
    std::vector<char> inTarget(size, 0);
    for (int i : order)
        inTarget[size_t(i)] = 1;
    std::vector<char> inOld(size, 0);
    for (int i : _order)
        inOld[size_t(i)] = 1;

    removeMissing(inTarget);
    std::vector<int> wanted;
    wanted.reserve(_order.size());
    for (int i : order) {
        if (inOld[size_t(i)])
            wanted.push_back(i);
    }
    reorder(wanted);
    insertNew(order, inOld);
}

// Counts blocks of neighbouring rows, as each block is one signal. From 0 1 2 3 4 to 0 2 4 5, the
// removals 1 and 3 and the insertion 5 make 3. Moves are not counted, so a pure reorder gives 0.
size_t OrderedRowsModel::changeRuns(const std::vector<int>& target) const {
    const size_t size = size_t(_size);
    std::vector<char> inTarget(size, 0);
    for (int i : target)
        inTarget[size_t(i)] = 1;
    std::vector<char> inOld(size, 0);
    for (int i : _order)
        inOld[size_t(i)] = 1;
    size_t runs = 0;
    bool inRun = false;
    for (int i : _order) {
        const bool removed = !inTarget[size_t(i)];
        runs += removed && !inRun;
        inRun = removed;
    }
    inRun = false;
    for (int i : target) {
        const bool added = !inOld[size_t(i)];
        runs += added && !inRun;
        inRun = added;
    }
    return runs;
}

// Keeps the common start and end and replaces what lies between. From 0 1 2 3 4 to 0 5 6 4, prefix
// and suffix are 1: rows 1 to 3 are removed, then rows 1 to 2 inserted.
void OrderedRowsModel::replaceMiddle(const std::vector<int>& target) {
    const size_t common = std::min(_order.size(), target.size());
    size_t prefix = 0;
    while (prefix < common && _order[prefix] == target[prefix])
        ++prefix;
    size_t suffix = 0;
    // The limit common - prefix keeps a row from being counted in both the prefix and the suffix.
    while (suffix < common - prefix &&
           _order[_order.size() - 1 - suffix] == target[target.size() - 1 - suffix])
        ++suffix;
    if (_order.size() > prefix + suffix) {
        beginRemoveRows({}, int(prefix), int(_order.size() - suffix) - 1);
        _order.erase(_order.begin() + qsizetype(prefix), _order.end() - qsizetype(suffix));
        endRemoveRows();
    }
    if (target.size() > prefix + suffix) {
        beginInsertRows({}, int(prefix), int(target.size() - suffix) - 1);
        _order.insert(_order.begin() + qsizetype(prefix), target.begin() + qsizetype(prefix),
                      target.end() - qsizetype(suffix));
        endInsertRows();
    }
}

void OrderedRowsModel::removeMissing(const std::vector<char>& inTarget) {
    _rest = std::move(_order);
    _order.clear();
    _order.reserve(_rest.size());
    _restPos = 0;
    while (_restPos < _rest.size()) {
        if (inTarget[size_t(_rest[_restPos])]) {
            _order.push_back(_rest[_restPos++]);
            continue;
        }
        size_t end = _restPos;
        while (end < _rest.size() && !inTarget[size_t(_rest[end])])
            ++end;
        const int first = int(_order.size());
        beginRemoveRows({}, first, first + int(end - _restPos) - 1);
        // Moving _restPos is the removal itself, as shownCount() counts _rest from there. It has
        // to happen between the begin and end calls.
        _restPos = end;
        endRemoveRows();
    }
    _rest.clear();
    _restPos = 0;
}

void OrderedRowsModel::reorder(const std::vector<int>& wanted) {
    if (wanted == _order)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> rowOf(size_t(_size), -1);
    for (size_t row = 0; row < wanted.size(); ++row)
        rowOf[size_t(wanted[row])] = int(row);
    // Taken after layoutAboutToBeChanged, because views may create persistent indexes in answer to
    // that signal.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    // Maps old row to source index to new row, so it needs the old _order. With _order 4 7 and
    // wanted 7 4, an index on row 0 holds source 4 and moves to row 1.
    for (const QModelIndex& index : from)
        to.append(index.isValid() ? this->index(rowOf[size_t(_order[size_t(index.row())])]) : QModelIndex());
    _order = wanted;
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void OrderedRowsModel::insertNew(const std::vector<int>& target, const std::vector<char>& inOld) {
    if (target.size() == _order.size())
        return;
    _rest = std::move(_order);
    _order.clear();
    _order.reserve(target.size());
    _restPos = 0;
    size_t k = 0;
    while (k < target.size()) {
        if (inOld[size_t(target[k])]) {
            // After reorder() the survivors stand in target order, so the next one in _rest is
            // exactly target[k].
            _order.push_back(_rest[_restPos++]);
            ++k;
            continue;
        }
        size_t end = k;
        while (end < target.size() && !inOld[size_t(target[end])])
            ++end;
        const int first = int(_order.size());
        beginInsertRows({}, first, first + int(end - k) - 1);
        _order.insert(_order.end(), target.begin() + qsizetype(k), target.begin() + qsizetype(end));
        k = end;
        endInsertRows();
    }
    _rest.clear();
    _restPos = 0;
}
