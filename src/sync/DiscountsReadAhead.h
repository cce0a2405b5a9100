// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AppContext.h"
#include "DiscountRow.h"
#include "LocalDBQueries.h"

#include <QObject>

#include <memory>
#include <optional>
#include <utility>

class QThread;

// One table's valid discounts (as GetLocalDBDiscounts reads them) read on a thread of its own,
// on a connection of its own, from the moment it is made: the client makes it first thing,
// so the stored list is read while the window loads. The outcome is handed over on the
// thread that made it, through the event loop.
//
// Nothing is started on a first run (no working copy yet): that copy is made by the first
// opening on the interface thread, as without a read ahead.
class DiscountsReadAhead : public QObject {
    Q_OBJECT

public:
    DiscountsReadAhead(const AppContext& context, DiscountTable table, QObject* parent = nullptr);
    // Waits for the read: it never goes on after its taker has gone.
    ~DiscountsReadAhead() override;

    DiscountTable table() const { return _table; }
    bool started() const { return _thread != nullptr; }
    // The outcome has been handed over (never, when not started).
    bool hasLanded() const { return _landed; }
    // Once landed, once: what GetLocalDBDiscounts delivered, or nothing when the read failed.
    std::optional<DiscountList> takeOutcome() {
        return _landed ? std::exchange(_outcome, std::nullopt) : std::nullopt;
    }

signals:
    void landed();

private:
    DiscountTable _table;
    // Written by the thread alone until it has landed.
    std::optional<DiscountList> _outcome;
    std::unique_ptr<QThread> _thread;
    bool _landed = false;
};
