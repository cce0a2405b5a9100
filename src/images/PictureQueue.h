// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PictureCache.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>

class QNetworkAccessManager;

// Where picture downloads wait their turn and have their bodies stored. One per access
// manager (its child, made on first use), so that pictures never hold more than
// MAX_RUNNING of the connections it keeps to a host and a command always leaves at once.
//
// Storing (decoding, scaling, writing the file, keeping the cache within its limit) runs on
// a worker thread of the queue's own, one picture after another; its outcome comes back
// through the event loop.
class PictureQueue : public QObject {
    Q_OBJECT

public:
    static constexpr int MAX_RUNNING = 2;

    static PictureQueue& of(QNetworkAccessManager& network);
    ~PictureQueue() override;

    // start runs now or once fewer than MAX_RUNNING downloads are running; the download
    // holds its turn until release() or its destruction. A download is queued once.
    void enqueue(QObject* download, std::function<void()> start);
    // The download's transfer has ended (or it is cancelled): the next one may start.
    void release(QObject* download);

    struct StoreJob {
        QByteArray body;
        QSize requested;
        QString storageDir;
        QString folder;   // the pictures folder, made when missing
        QString fileName; // inside it
        // Without a fileName: names the file, on the worker (it may read the database); an
        // empty name fails the store.
        std::function<QString()> nameFile;
        // Run on the worker once the file is written (e.g. its database record, which may
        // wait for another connection's write lock); false fails the store.
        std::function<bool()> afterWrite;
    };
    // Stores a downloaded body as a picture file; done(true) once the file is written (and
    // afterWrite agreed), done(false) when the body is no picture, the file cannot be
    // written or afterWrite failed.
    void store(StoreJob job, std::function<void(bool written)> done);

    // The most the pictures of one storage folder may take (PictureCache::DEFAULT_LIMIT).
    void setCacheLimit(qint64 bytes);

    int running() const { return int(_running.size()); }
    int waiting() const { return int(_waiting.size()); }
    // Stores being run on the worker now (0 or 1).
    int storing() const { return _workers.activeThreadCount(); }
    // Blocks until every store handed over so far has run (its outcome still comes later).
    void waitForStores() { _workers.waitForDone(); }

private:
    explicit PictureQueue(QObject* parent);
    void startWaiting();
    void forget(QObject* download);
    void stored(quint64 id, bool written);

    struct Waiting {
        QObject* key; // as it was: a QPointer is already null when destroyed() comes
        QPointer<QObject> download;
        std::function<void()> start;
    };
    QList<Waiting> _waiting;
    QList<QObject*> _running;
    bool _startPending = false;

    // Used only by the worker; shared so that a task never outlives what it uses.
    struct Caches {
        qint64 limit = PictureCache::DEFAULT_LIMIT;
        QHash<QString, std::shared_ptr<PictureCache>> byFolder;
    };
    std::shared_ptr<Caches> _caches = std::make_shared<Caches>();
    quint64 _nextStore = 0;
    QHash<quint64, std::function<void(bool)>> _stores;
    QThreadPool _workers;
};
