// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DiscountRow.h"
#include "GetLocalDBDiscounts.h"
#include "OrderedRowsModel.h"

#include <QPointer>
#include <QtQmlIntegration/qqmlintegration.h>

#include <memory>

class DeviceSizes;
#include "DiscountScreenContext.h"
class DiscountsReadAhead;
class KivoraAppState;
class ScreenHandle;

// A list of the discounts that are valid today, read from the local database when it is
// made and again on every reload signal of its screen handle. A tap on a row opens the
// discount's detail, except for types 3 and 4, which cannot be opened.
class DiscountsListModel : public OrderedRowsModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application")
    Q_PROPERTY(DiscountScreenContext* screen READ screen CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(int listTop READ listTop NOTIFY geometryChanged)
    Q_PROPERTY(int listHeight READ listHeight NOTIFY geometryChanged)
    Q_PROPERTY(int actionBarHeight READ actionBarHeight WRITE setActionBarHeight NOTIFY geometryChanged)

public:
    enum Role {
        DiscountRole = Qt::UserRole + 1,
        DiscountIdRole,
        DiscountTypeIdRole,
        TitleRole,
        PressableRole
    };

    // handle: the home view's hold on this screen, whose updateDBSignal makes the list read
    // again; it may be null. sizes may be null (then the list has no height of its own).
    DiscountsListModel(DiscountScreenContext* screen, KivoraAppState& app, DiscountTable table,
                       ScreenHandle* handle, DeviceSizes* sizes, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    DiscountScreenContext* screen() const { return _screen; }
    int count() const { return shownCount(); }
    // The shown rows, in their order (a copy).
    DiscountRows rows() const;
    // The rows of the last read, in the reader's order.
    const DiscountRows& currentRows() const { return *_current; }
    int selectedIndex() const { return _selected; }

    virtual int listTop() const = 0;
    int listHeight() const;
    int actionBarHeight() const { return _actionBarHeight; }
    void setActionBarHeight(int height);

    // Reads the rows again (what the reload signal does).
    Q_INVOKABLE void read();
    // What the reload signal does: a read() through the screens' worker reads when the
    // screen context has them, else at once.
    void reload();
    // The first read taken from a read ahead of the same table instead (when it started;
    // else, or without one, a read() at once): the list stays empty until its outcome lands,
    // and a read() before then is newer and wins. A failed one leaves the list as a failed
    // read does.
    void readFrom(const std::shared_ptr<DiscountsReadAhead>& ahead);
    // A read ahead is on its way and nothing has been read since.
    bool awaitingReadAhead() const { return _awaiting != nullptr; }
    // A tap on the row at index.
    Q_INVOKABLE void tap(int index);

signals:
    void countChanged();
    void selectedIndexChanged();
    void geometryChanged();
    // awaitingReadAhead() has become false.
    void readAheadSettled();

protected:
    using SharedRows = std::shared_ptr<const DiscountRows>;
    // The rows of a read; the list shows them unless a subclass decides otherwise.
    virtual void rowsRead(const SharedRows& rows);
    void setShownRows(const SharedRows& rows);
    // The rows of source at the indexes of order (see OrderedRowsModel::showOrder).
    void setShownOrder(const SharedRows& source, const std::vector<int>& order);
    const SharedRows& current() const { return _current; }
    KivoraAppState& app() const { return _app; }

private:
    void setSelectedIndex(int index);
    void showRead(DiscountList rows);
    void settleReadAhead();

    QPointer<DiscountScreenContext> _screen;
    KivoraAppState& _app;
    DiscountTable _table;
    QPointer<DeviceSizes> _sizes;
    SharedRows _current = std::make_shared<const DiscountRows>();
    int _selected = -1;
    int _actionBarHeight = 0;
    std::shared_ptr<DiscountsReadAhead> _awaiting;
};
