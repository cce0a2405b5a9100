// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListOptionsModel.h"

// Serves the sort options to a view as a flat list, with the chosen row kept as a number beside
// the options rather than inside them. Setters announce just the rows and roles that changed,
// except for a new option list, which resets the view.
int ListOptionsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_options.size());
}

QVariant ListOptionsModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Option& option = _options.at(index.row());
    switch (role) {
    case SortOptionIdRole:
        return option.sortOptionId;
    case Qt::DisplayRole:
    case SortOptionRole:
        return option.sortOption;
    case IconImgRole:
        return option.iconImg;
    case SelectedRole:
        return index.row() == _selected;
    default:
        return {};
    }
}

QHash<int, QByteArray> ListOptionsModel::roleNames() const {
    return {{SortOptionIdRole, "sortOptionId"},
            {SortOptionRole, "sortOption"},
            {IconImgRole, "iconImg"},
            {SelectedRole, "selected"}};
}

// The reset leaves _selected as it is, so the same row number stays chosen in the new list.
void ListOptionsModel::setOptions(const QList<Option>& options) {
    beginResetModel();
    _options = options;
    endResetModel();
}

void ListOptionsModel::setIcon(int row, const QUrl& icon) {
    if (row < 0 || row >= _options.size() || _options[row].iconImg == icon)
        return;
    _options[row].iconImg = icon;
    emit dataChanged(index(row), index(row), {IconImgRole});
}

// Stores the new row before signalling, so both repainted rows read the new state: going from 1 to
// 3 updates rows 1 and 3. A row outside the list, such as -1, marks nothing.
void ListOptionsModel::setSelected(int row) {
    if (row == _selected)
        return;
    const int previous = _selected;
    _selected = row;
    if (previous >= 0 && previous < _options.size())
        emit dataChanged(index(previous), index(previous), {SelectedRole});
    if (row >= 0 && row < _options.size())
        emit dataChanged(index(row), index(row), {SelectedRole});
}
