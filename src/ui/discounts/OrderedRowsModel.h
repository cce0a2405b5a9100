// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>

#include <memory>
#include <vector>

// A list model that shows rows of a read through an order of indexes into them. A read is
// any shared container of rows with size() and operator[] (a vector of typed rows, a list
// of maps); the model keeps the one it shows. A new read resets the view; a new order over
// the same read reaches the view as removals, one reorder and insertions, so a keystroke
// in a search keeps the delegates it can.
class OrderedRowsModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;

protected:
    int shownCount() const { return int(_order.size() + _rest.size() - _restPos); }
    // The read's index of the row shown at position row (0 <= row < shownCount()).
    int sourceIndexAt(int row) const {
        const size_t r = size_t(row);
        return r < _order.size() ? _order[r] : _rest[_restPos + r - _order.size()];
    }
    // The row shown at position row, of a read of type Rows (the type it was shown with).
    template <class Rows> const auto& shownRow(int row) const { return read<Rows>()[sourceIndexAt(row)]; }
    // The read shown, as the type it was shown with; empty before the first.
    template <class Rows> const Rows& read() const {
        static const Rows none;
        return _read ? *static_cast<const Rows*>(_read.get()) : none;
    }
    // All rows of a read, in their order: a reset.
    template <class Rows> void resetRows(std::shared_ptr<const Rows> rows) {
        const qsizetype size = qsizetype(rows->size());
        setRead(std::move(rows), size, nullptr);
    }
    // The rows of source at the indexes of order, in that order. Over the read already
    // shown (the same shared object) the view follows the change step by step; over
    // another one it is reset.
    template <class Rows> void showOrder(std::shared_ptr<const Rows> source, const std::vector<int>& order) {
        if (source == _read && qsizetype(source->size()) == _size) {
            followOrder(order);
            return;
        }
        const qsizetype size = qsizetype(source->size());
        setRead(std::move(source), size, &order);
    }

private:
    void setRead(std::shared_ptr<const void> read, qsizetype size, const std::vector<int>* order);
    void followOrder(const std::vector<int>& order);
    size_t changeRuns(const std::vector<int>& target) const;
    void replaceMiddle(const std::vector<int>& target);
    void removeMissing(const std::vector<char>& inTarget);
    void reorder(const std::vector<int>& wanted);
    void insertNew(const std::vector<int>& target, const std::vector<char>& inOld);

    std::shared_ptr<const void> _read;
    qsizetype _size = 0;
    // Shown: _order, then _rest from _restPos. Between the steps of a change _order holds
    // what is done and _rest what is still to pass; otherwise _rest is empty.
    std::vector<int> _order;
    std::vector<int> _rest;
    size_t _restPos = 0;
};
