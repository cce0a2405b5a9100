#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QVariantMap>

#include <optional>
#include <vector>

// A list model that shows rows of a read through an order of indexes into them. A new read
// resets the view; a new order over the same read reaches the view as removals, one
// reorder and insertions, so a keystroke in a search keeps the delegates it can.
class OrderedRowsModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;

protected:
    int shownCount() const { return int(_order.size() + _rest.size() - _restPos); }
    // The row shown at position row (0 <= row < shownCount()).
    const QVariantMap& shownRow(int row) const { return _source.at(sourceIndexAt(row)); }
    // The shown rows in their order, built when asked for.
    const QList<QVariantMap>& shownRows() const;
    // All of rows, in their order: a reset.
    void resetRows(const QList<QVariantMap>& rows);
    // The rows of source at the indexes of order, in that order. Over the source already
    // shown (the same shared list) the view follows the change step by step; over another
    // one it is reset.
    void showOrder(const QList<QVariantMap>& source, const std::vector<int>& order);

private:
    int sourceIndexAt(int row) const {
        const size_t r = size_t(row);
        return r < _order.size() ? _order[r] : _rest[_restPos + r - _order.size()];
    }
    size_t changeRuns(const std::vector<int>& target) const;
    void replaceMiddle(const std::vector<int>& target);
    void removeMissing(const std::vector<char>& inTarget);
    void reorder(const std::vector<int>& wanted);
    void insertNew(const std::vector<int>& target, const std::vector<char>& inOld);

    QList<QVariantMap> _source;
    // Shown: _order, then _rest from _restPos. Between the steps of a change _order holds
    // what is done and _rest what is still to pass; otherwise _rest is empty.
    std::vector<int> _order;
    std::vector<int> _rest;
    size_t _restPos = 0;
    mutable std::optional<QList<QVariantMap>> _rows;
};
