// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AppContext.h"
#include "DiscountRow.h"
#include "GetMemberCard.h"
#include "GetSalesHistory.h"
#include "LocalDBQueries.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QThread;

// The screens' reads of their rows (the discount lists, the purchases, the member card) on a
// worker: what the screens ask for within one pass of the event loop (a reload after a
// synchronisation asks for every list at once) is read together, on a thread of its own,
// and handed to every screen in one step, so the interface thread neither reads nor shows
// a half-updated set. A request made while a read runs is read after it, newer.
class ScreenReads : public QObject {
    Q_OBJECT

public:
    explicit ScreenReads(const AppContext& context, QObject* parent = nullptr);
    // Waits for a running read: it never goes on after its takers have gone.
    ~ScreenReads() override;

    // As GetLocalDBDiscounts delivers (nothing when the read failed); take runs on this
    // object's thread, unless taker has gone by then.
    void readDiscounts(DiscountTable table, QObject* taker, std::function<void(DiscountList)> take);
    // Nothing (std::nullopt) when the database failed.
    void readSales(QObject* taker, std::function<void(std::optional<SaleRows>)> take);
    void readMemberCard(QObject* taker, std::function<void(std::optional<MemberCardDetails>)> take);

    // A read is asked for or running: what the screens show is about to change.
    bool busy() const { return _busy; }

signals:
    void busyChanged();

private:
    struct Batch;
    Batch& wanted();
    void scheduleStart();
    void start();
    void deliver();
    void setBusy(bool busy);

    const AppContext& _context;
    std::unique_ptr<Batch> _wanted;
    std::unique_ptr<Batch> _running;
    std::unique_ptr<QThread> _thread;
    bool _startScheduled = false;
    bool _busy = false;
};
