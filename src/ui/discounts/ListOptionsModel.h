// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QUrl>
#include <QtQmlIntegration/qqmlintegration.h>

// The sort options of the search and sort panel, one row each: the field it sorts by,
// its title, its arrow picture (or none) and whether it is the chosen one.
class ListOptionsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the search and sort panel")

public:
    enum Role { SortOptionIdRole = Qt::UserRole + 1, SortOptionRole, IconImgRole, SelectedRole };

    struct Option {
        QString sortOptionId;
        QString sortOption;
        QUrl iconImg;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Option>& options() const { return _options; }
    int selected() const { return _selected; }

    void setOptions(const QList<Option>& options);
    void setIcon(int row, const QUrl& icon);
    void setSelected(int row);

private:
    QList<Option> _options;
    int _selected = -1;
};
