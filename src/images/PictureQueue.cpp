// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureQueue.h"

#include "OwnerOnly.h"
#include "PictureFile.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QSaveFile>

#include <cstdlib>
#include <mutex>

namespace {

// Every queue alive in the process. A process that exits without destroying its access
// manager (exit() from a library, an application object never deleted) still runs the
// destructors of statics, the image plugins' loaders among them, while a worker may be
// decoding with them: at exit the workers are stopped first.
struct LiveQueues {
    QMutex mutex;
    QList<QThreadPool*> workers;
};

LiveQueues& liveQueues() {
    static LiveQueues* live = new LiveQueues(); // never destroyed: read at exit
    return *live;
}

void stopWorkersAtExit() {
    LiveQueues& live = liveQueues();
    QMutexLocker lock(&live.mutex);
    for (QThreadPool* workers : std::as_const(live.workers)) {
        workers->clear(); // what has not begun never will: its outcome could not be taken
        workers->waitForDone();
    }
}

void registerExitStop() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Statics end in the reverse order of their making and of atexit calls. One small
        // picture through the worker's own path (decoding, scaling, writing both kinds) makes
        // the statics it uses (plugin loaders, colour spaces) first, so they outlive the stop.
        for (const bool transparent : {false, true}) {
            QImage image(4, 4, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
            image.fill(transparent ? Qt::transparent : Qt::white);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            const std::optional<QByteArray> scaled = PictureFile::prepare(png, QSize(1, 1));
            if (scaled && !transparent)
                PictureFile::prepare(*scaled, QSize()); // reading a JPEG
        }
        std::atexit(stopWorkersAtExit);
    });
}

bool writeFile(const QString& folder, const QString& fileName, const QByteArray& bytes) {
    if (!OwnerOnly::makeFolder(folder))
        return false;
    QSaveFile file(QDir(folder).filePath(fileName));
    return file.open(QIODevice::WriteOnly) && OwnerOnly::restrict(file) &&
           file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

PictureQueue& PictureQueue::of(QNetworkAccessManager& network) {
    if (auto* queue = network.findChild<PictureQueue*>(QString(), Qt::FindDirectChildrenOnly))
        return *queue;
    return *new PictureQueue(&network);
}

PictureQueue::PictureQueue(QObject* parent)
    : QObject(parent) {
    // One picture at a time: writes to one file never overlap, and the caches need no lock.
    _workers.setMaxThreadCount(1);
    registerExitStop();
    LiveQueues& live = liveQueues();
    QMutexLocker lock(&live.mutex);
    live.workers.append(&_workers);
}

PictureQueue::~PictureQueue() {
    {
        LiveQueues& live = liveQueues();
        QMutexLocker lock(&live.mutex);
        live.workers.removeOne(&_workers);
    }
    _workers.waitForDone();
}

void PictureQueue::enqueue(QObject* download, std::function<void()> start) {
    if (!download || !start)
        return;
    connect(download, &QObject::destroyed, this, [this, download] { forget(download); });
    _waiting.append({download, download, std::move(start)});
    startWaiting();
}

void PictureQueue::release(QObject* download) {
    if (!download)
        return;
    disconnect(download, &QObject::destroyed, this, nullptr);
    forget(download);
}

void PictureQueue::forget(QObject* download) {
    _waiting.removeIf([download](const Waiting& waiting) { return waiting.key == download; });
    if (_running.removeAll(download) > 0 && !_startPending && !_waiting.isEmpty()) {
        // Started from the event loop: a download may end inside a reply's notice or its
        // owner's destructor, where a new request had better not begin.
        _startPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                _startPending = false;
                startWaiting();
            },
            Qt::QueuedConnection);
    }
}

void PictureQueue::startWaiting() {
    while (_running.size() < MAX_RUNNING && !_waiting.isEmpty()) {
        Waiting next = _waiting.takeFirst();
        if (!next.download)
            continue;
        _running.append(next.download.data());
        next.start();
    }
}

void PictureQueue::store(StoreJob job, std::function<void(bool)> done) {
    const quint64 id = ++_nextStore;
    _stores.insert(id, std::move(done));
    _workers.start([this, id, job = std::move(job), caches = _caches] {
        bool written = false;
        const QString fileName = job.fileName.isEmpty() && job.nameFile ? job.nameFile() : job.fileName;
        const std::optional<QByteArray> picture =
            fileName.isEmpty() ? std::nullopt : PictureFile::prepare(job.body, job.requested);
        if (picture) {
            written = writeFile(job.folder, fileName, *picture);
            if (written) {
                std::shared_ptr<PictureCache>& cache = caches->byFolder[job.storageDir];
                if (!cache)
                    cache = std::make_shared<PictureCache>(job.storageDir, caches->limit);
                cache->setLimit(caches->limit);
                cache->added(QDir(job.folder).filePath(fileName));
                if (job.afterWrite)
                    written = job.afterWrite();
            }
        }
        // The queue outlives its tasks (it waits for them), so it can take the outcome.
        QMetaObject::invokeMethod(
            this, [this, id, written] { stored(id, written); }, Qt::QueuedConnection);
    });
}

void PictureQueue::stored(quint64 id, bool written) {
    if (std::function<void(bool)> done = _stores.take(id))
        done(written);
}

void PictureQueue::setCacheLimit(qint64 bytes) {
    // Read by the worker: changed only between its tasks.
    _workers.waitForDone();
    _caches->limit = bytes;
}
