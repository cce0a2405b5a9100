// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenReads.h"

#include "GetLocalDBDiscounts.h"

#include <QThread>

#include <array>

namespace {
template <class Value> struct Takers {
    QList<std::pair<QPointer<QObject>, std::function<void(Value)>>> takers;
    bool read = false; // the reader delivered (a failed discount read delivers nothing)
    Value value{};

    bool wanted() const { return !takers.isEmpty(); }
    void add(QObject* taker, std::function<void(Value)> take) { takers.append({taker, std::move(take)}); }
    void hand() {
        if (!read)
            return;
        // The last taker gets the rows themselves: a list's copy costs the interface thread
        // as much as its read did.
        qsizetype last = takers.size() - 1;
        while (last >= 0 && !(takers.at(last).first && takers.at(last).second))
            --last;
        for (qsizetype i = 0; i <= last; ++i) {
            auto& [taker, take] = takers[i];
            if (taker && take)
                take(i == last ? std::move(value) : Value(value));
        }
    }
};
} // namespace

struct ScreenReads::Batch {
    std::array<Takers<DiscountList>, 2> discounts; // by DiscountTable
    Takers<std::optional<SaleRows>> sales;
    Takers<std::optional<MemberCardDetails>> card;

    // Runs on the worker, on the context's own copy.
    void read(const AppContext& context) {
        for (DiscountTable table : {DiscountTable::Mass, DiscountTable::Personal}) {
            Takers<DiscountList>& list = discounts[size_t(table)];
            if (list.wanted())
                GetLocalDBDiscounts(context, table, [&list](DiscountList rows) {
                    list.value = std::move(rows);
                    list.read = true;
                });
        }
        if (sales.wanted()) {
            sales.value = GetSalesHistory::read(context);
            sales.read = true;
        }
        if (card.wanted()) {
            card.value = GetMemberCard::read(context);
            card.read = true;
        }
    }

    void hand() {
        for (auto& list : discounts)
            list.hand();
        sales.hand();
        card.hand();
    }
};

ScreenReads::ScreenReads(const AppContext& context, QObject* parent)
    : QObject(parent)
    , _context(context) {}

ScreenReads::~ScreenReads() {
    if (_thread)
        _thread->wait();
}

ScreenReads::Batch& ScreenReads::wanted() {
    if (!_wanted)
        _wanted = std::make_unique<Batch>();
    scheduleStart();
    return *_wanted;
}

void ScreenReads::readDiscounts(DiscountTable table, QObject* taker, std::function<void(DiscountList)> take) {
    wanted().discounts[size_t(table)].add(taker, std::move(take));
}

void ScreenReads::readSales(QObject* taker, std::function<void(std::optional<SaleRows>)> take) {
    wanted().sales.add(taker, std::move(take));
}

void ScreenReads::readMemberCard(QObject* taker, std::function<void(std::optional<MemberCardDetails>)> take) {
    wanted().card.add(taker, std::move(take));
}

void ScreenReads::scheduleStart() {
    setBusy(true);
    if (_startScheduled || _running)
        return;
    _startScheduled = true;
    // Once this pass of the event loop is over: every screen a reload reaches has asked.
    QMetaObject::invokeMethod(this, &ScreenReads::start, Qt::QueuedConnection);
}

void ScreenReads::start() {
    _startScheduled = false;
    if (_running || !_wanted)
        return;
    _running = std::move(_wanted);
    // The worker's own copy: nothing of the caller's is touched from it, the clock included.
    AppContext own;
    own.settings = _context.settings;
    own.paths = _context.paths;
    own.keying = _context.keying;
    own.now = [at = _context.now()] { return at; };
    if (_thread)
        _thread->wait();
    _thread.reset(QThread::create([this, batch = _running.get(), own] {
        batch->read(own);
        QMetaObject::invokeMethod(this, &ScreenReads::deliver, Qt::QueuedConnection);
    }));
    _thread->start();
    if (!_thread->isRunning() && !_thread->isFinished()) {
        // No thread to be had: read here rather than never.
        _thread.reset();
        _running->read(own);
        deliver();
    }
}

void ScreenReads::deliver() {
    if (_thread)
        _thread->wait();
    const std::unique_ptr<Batch> done = std::move(_running);
    if (done)
        done->hand();
    if (_wanted)
        start();
    else
        setBusy(false);
}

void ScreenReads::setBusy(bool busy) {
    if (_busy == busy)
        return;
    _busy = busy;
    emit busyChanged();
}
