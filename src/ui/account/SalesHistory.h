// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DensityValue.h"
#include "GetSalesHistory.h"
#include "OrderedRowsModel.h"
#include "SearchSortModule.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>

#include <memory>

struct AppContext;
class DeviceSizes;
class KivoraAppState;
class PictureLookups;
class ScreenHandle;
#include "ScreenReads.h"
class UiTexts;

// The member's purchases, newest first, as the search and sort panel above them passes
// them on. Read from the local database when it is made and on every reload signal of its
// screen handle; each read replaces the list as a whole. Rows cannot be opened.
class SalesHistory : public OrderedRowsModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(SalesHistoryModel)
    QML_UNCREATABLE("Owned by the application")
    Q_PROPERTY(SearchSortModule* searchSortModule READ searchSortModule CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(bool messageShown READ messageShown NOTIFY messageChanged)
    Q_PROPERTY(QString totalSaved READ totalSaved NOTIFY totalSavedChanged)
    Q_PROPERTY(int densityClass READ densityClass WRITE setDensityClass NOTIFY densityClassChanged)
    Q_PROPERTY(int pictureWidth READ pictureWidth NOTIFY densityClassChanged)
    Q_PROPERTY(int pictureHeight READ pictureHeight NOTIFY densityClassChanged)
    Q_PROPERTY(int badgeSize READ badgeSize NOTIFY densityClassChanged)
    Q_PROPERTY(int rowHeight READ rowHeight NOTIFY densityClassChanged)
    Q_PROPERTY(int searchPanelTop READ searchPanelTop NOTIFY densityClassChanged)
    Q_PROPERTY(QUrl badgeSource READ badgeSource NOTIFY densityClassChanged)
    Q_PROPERTY(QUrl defaultPicture READ defaultPicture NOTIFY densityClassChanged)

public:
    enum Role { SaleRole = Qt::UserRole + 1, SaleIdRole, ProductIdRole, TitleRole, AuthorRole };

    // The sizes of a row for a density class; 160 stands for any class but 240 and 320.
    struct RowSizes {
        int pictureWidth;
        int pictureHeight;
        int badgeSize;
        int rowHeight;
    };
    static RowSizes rowSizesFor(int densityClass);

    // The saving of a purchase in whole percent, as text: "0" without an old price (below
    // 0, or 0) or when nothing was saved.
    static QString discountValue(const QVariant& oldPrice, const QVariant& newPrice);
    // What a purchase saved in leva, by the same rule: 0 where the row shows -0%.
    static double savedAmount(const QVariant& oldPrice, const QVariant& newPrice);

    // handle: the home view's hold on the history tab (its updateDBSignal reloads); texts
    // and sizes may be null.
    SalesHistory(const AppContext& context, KivoraAppState& app, ScreenHandle* handle, UiTexts* texts,
                 DeviceSizes* sizes, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const AppContext& context() const { return _context; }
    // The picture lookups of the rows, sharing one read connection per pass.
    PictureLookups* pictureLookups() const { return _pictures; }
    SearchSortModule* searchSortModule() const { return _panel; }
    int count() const { return shownCount(); }
    const QList<QVariantMap>& rows() const { return _panel->listSource(); }
    QString message() const { return _message; }
    bool messageShown() const { return !_message.isEmpty(); }
    // "Спестихте общо: 12.50лв." over every stored purchase of the member (whatever the
    // search shows); empty without a member or without purchases.
    QString totalSaved() const { return _totalSaved; }

    int densityClass() const { return _densityClass; }
    void setDensityClass(int densityClass);
    int pictureWidth() const { return rowSizesFor(_densityClass).pictureWidth; }
    int pictureHeight() const { return rowSizesFor(_densityClass).pictureHeight; }
    // The picture's size asked of the server: the class's pixels, drawn in the row's dp.
    QSize requestSize() const {
        return perDensity(_densityClass, QSize(115, 160), QSize(100, 140), QSize(80, 111));
    }
    int badgeSize() const { return rowSizesFor(_densityClass).badgeSize; }
    int rowHeight() const { return rowSizesFor(_densityClass).rowHeight; }
    // Below the tab bar, where the all-discounts list has its panel.
    int searchPanelTop() const;
    QUrl badgeSource() const;
    QUrl defaultPicture() const;

    // Reads the purchases again (what the reload signal does).
    Q_INVOKABLE void read();
    // The reads of a reload go through reads, on its worker, from now on (else at once).
    void setScreenReads(ScreenReads* reads) { _reads = reads; }

signals:
    void countChanged();
    void messageChanged();
    void totalSavedChanged();
    void densityClassChanged();

private:
    void reload();
    void showSales(const std::optional<SaleRows>& sales);
    void showRead(const QList<QVariantMap>& rows);
    void showPanelRows();
    void setMessage(const QString& message);
    QUrl asset(const QString& relativePath) const;

    const AppContext& _context;
    KivoraAppState& _app;
    QPointer<UiTexts> _texts;
    QPointer<ScreenReads> _reads;
    // The purchases of the last read, shared with the panel.
    std::shared_ptr<const QList<QVariantMap>> _read = std::make_shared<const QList<QVariantMap>>();
    SearchSortModule* _panel;
    PictureLookups* _pictures;
    QString _message;
    QString _totalSaved;
    int _densityClass = 160;
};
