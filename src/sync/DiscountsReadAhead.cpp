// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiscountsReadAhead.h"

#include "DatabaseFile.h"
#include "GetLocalDBDiscounts.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

DiscountsReadAhead::DiscountsReadAhead(const AppContext& context, DiscountTable table, QObject* parent)
    : QObject(parent)
    , _table(table) {
    if (context.paths.storageDir.isEmpty() ||
        !QFileInfo(QDir(context.paths.storageDir).filePath(DatabaseFile::name())).isFile())
        return;
    // The thread's own copy: nothing of the caller's is touched from it, the clock included.
    AppContext own;
    own.settings = context.settings;
    own.paths = context.paths;
    own.keying = context.keying;
    own.now = [at = context.now()] { return at; };
    _thread.reset(QThread::create([this, own = std::move(own), table] {
        // Handed over as soon as it is read; a list read from the tables is then kept, which
        // the taker does not wait for.
        bool handedOver = false;
        const auto handOver = [this, &handedOver] {
            handedOver = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    _landed = true;
                    emit landed();
                },
                Qt::QueuedConnection);
        };
        GetLocalDBDiscounts(
            own, table,
            [this, &handOver](DiscountList rows) {
                _outcome = std::move(rows);
                handOver();
            },
            GetLocalDBDiscounts::Keeping::Kept);
        if (!handedOver)
            handOver();
    }));
    _thread->start();
    // No thread to be had: nothing would ever land, so the list reads at once instead.
    if (!_thread->isRunning() && !_thread->isFinished())
        _thread.reset();
}

DiscountsReadAhead::~DiscountsReadAhead() {
    if (_thread)
        _thread->wait();
}
