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
    own.now = [at = context.now()] { return at; };
    _thread.reset(QThread::create([this, own = std::move(own), table] {
        GetLocalDBDiscounts(own, table, [this](DiscountList rows) { _outcome = std::move(rows); });
    }));
    connect(
        _thread.get(), &QThread::finished, this,
        [this] {
            _landed = true;
            emit landed();
        },
        Qt::QueuedConnection);
    _thread->start();
}

DiscountsReadAhead::~DiscountsReadAhead() {
    if (_thread)
        _thread->wait();
}
