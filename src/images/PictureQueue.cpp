#include "PictureQueue.h"

#include "OwnerOnly.h"
#include "PictureFile.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QSaveFile>

namespace {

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
}

PictureQueue::~PictureQueue() {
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
        if (const std::optional<QByteArray> picture = PictureFile::prepare(job.body, job.requested)) {
            written = writeFile(job.folder, job.fileName, *picture);
            if (written) {
                std::shared_ptr<PictureCache>& cache = caches->byFolder[job.storageDir];
                if (!cache)
                    cache = std::make_shared<PictureCache>(job.storageDir, caches->limit);
                cache->setLimit(caches->limit);
                cache->added(QDir(job.folder).filePath(job.fileName));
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
