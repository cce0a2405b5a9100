// SPDX-License-Identifier: GPL-3.0-or-later
#include "SaveImageLocally.h"

#include "AppContext.h"
#include "ImagesNames.h"
#include "KivoraLog.h"
#include "LocalDBQueries.h"
#include "LocalDBRequests.h"
#include "PictureNames.h"
#include "PictureQueue.h"
#include "RequestPolicy.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

SaveImageLocally::SaveImageLocally(const AppContext& context, const QVariant& merchantItemId,
                                   const QVariant& productId, int flag, const QString& view, int width,
                                   int height, const QString& suffix, Completion completion,
                                   QObject* receiver)
    : QObject(receiver)
    , _context(context)
    , _size(width, height)
    , _flag(flag)
    , _view(view)
    , _completion(std::move(completion))
    , _network(context.network) {
    const std::optional<qint64> itemId = ImageFiles::toInteger(merchantItemId);
    const std::optional<qint64> localId = ImageFiles::toInteger(productId);
    if (!itemId || !localId || !ImagesNames::isView(view) || !ImagesNames::isSuffix(suffix) ||
        !context.network || context.paths.storageDir.isEmpty()) {
        _done = true;
        deleteLater();
        return;
    }
    _productId = *localId;

    _url = context.settings.imageEndpoint;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), QString::number(*itemId));
    query.addQueryItem(QStringLiteral("width"), QString::number(width));
    query.addQueryItem(QStringLiteral("height"), QString::number(height));
    query.addQueryItem(QStringLiteral("skey"), context.settings.imageKey);
    _url.setQuery(query);

    _wholeLimit.setSingleShot(true);
    connect(&_wholeLimit, &QTimer::timeout, this, [this] { finish(false); });
    PictureQueue::of(*_network).enqueue(this, [this] { start(); });
}

// A reply still running goes with its parent: deleting it closes its connection quietly,
// while an abort would notify an access manager that may be gone already.
SaveImageLocally::~SaveImageLocally() {
    _wanted->store(false);
}

void SaveImageLocally::start() {
    if (_done || !_network) {
        finish(false);
        return;
    }
    QNetworkRequest request = RequestPolicy::request(_url);
    // Silence and a trickle are both limited: neither may hold a connection for long.
    request.setTransferTimeout(int(_context.timeouts.pictureSilence.count()));
    _reply = _network->get(request);
    _reply->setParent(this);
    // Queued so that the reply is never aborted from inside its own notice.
    QNetworkReply* reply = _reply;
    connect(
        reply, &QNetworkReply::readyRead, reply,
        [reply] {
            if (reply->bytesAvailable() > MAX_PICTURE_SIZE)
                reply->abort();
        },
        Qt::QueuedConnection);
    connect(reply, &QNetworkReply::finished, this, &SaveImageLocally::replyFinished);
    _wholeLimit.start(_context.timeouts.pictureTotal);
}

void SaveImageLocally::replyFinished() {
    QNetworkReply* reply = _reply;
    if (!reply || _done)
        return;
    _wholeLimit.stop();
    // Only a successful reply with a body may be a picture: a 404, an empty body, an error
    // page or a broken transfer leave nothing behind.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool success = reply->error() == QNetworkReply::NoError &&
                         (!status.isValid() || (status.toInt() >= 200 && status.toInt() < 300));
    if (!success || reply->bytesAvailable() > MAX_PICTURE_SIZE) {
        // Not the error text: it holds the URL, and with it the image key.
        qCWarning(lcImages, "picture of product %lld not downloaded: network error %d, HTTP status %d",
                  qlonglong(_productId), int(reply->error()), status.toInt());
        finish(false);
        return;
    }
    const QByteArray body = reply->readAll();
    dropReply();
    if (PictureQueue* queue = _network ? &PictureQueue::of(*_network) : nullptr)
        queue->release(this);
    const std::optional<QString> folder = PictureNames::folder(_context.paths.storageDir);
    if (body.isEmpty() || !folder || !_network) {
        qCWarning(lcImages, "picture of product %lld not stored: empty", qlonglong(_productId));
        finish(false);
        return;
    }
    QPointer<SaveImageLocally> self(this);
    // The record is written on the picture worker: a merge holding the write lock would
    // otherwise hold up the interface thread for as long as it runs.
    AppContext recordContext;
    recordContext.settings = _context.settings;
    recordContext.paths = _context.paths;
    recordContext.keying = _context.keying;
    // Named on the worker too: the first name reads the installation's key from the database.
    auto picture = std::make_shared<Picture>(Picture{_productId, QString(), _flag, _view});
    PictureQueue::of(*_network).store({body, _size, _context.paths.storageDir, *folder, QString(),
                                       [recordContext, picture] {
                                           const std::optional<QString> file =
                                               PictureNames::filePath(recordContext, picture->productId,
                                                                      picture->flag, picture->view);
                                           picture->fileName = file ? QFileInfo(*file).fileName() : QString();
                                           return picture->fileName;
                                       },
                                       [recordContext, picture, wanted = _wanted] {
                                           return wanted->load() && record(recordContext, *picture);
                                       }},
                                      [self](bool stored) {
                                          if (self)
                                              self->stored(stored);
                                      });
}

void SaveImageLocally::stored(bool stored) {
    if (_done)
        return;
    if (stored)
        qCInfo(lcImages, "picture of product %lld stored", qlonglong(_productId));
    else
        qCWarning(lcImages, "picture of product %lld not stored: no picture, or not written",
                  qlonglong(_productId));
    finish(stored);
}

bool SaveImageLocally::record(const AppContext& context, const Picture& picture) {
    bool failed = false;
    LocalDBRequests db(context, [&failed](const QString&) { failed = true; });
    if (failed)
        return false;
    const RecordList record{QVariantMap{
        {QStringLiteral("product_id"), picture.productId},
        {QStringLiteral("image"), picture.fileName},
        {QStringLiteral("flag"), picture.flag},
        {QStringLiteral("view"), picture.view},
    }};
    qint64 inserted = 0;
    // Immediate: a writer of another process waits for this one (and this one for it) instead
    // of both failing at once, as two deferred writers on one file can.
    if (!db.beginTransaction())
        return false;
    db.insertRequest(record, LocalDBQueries::insertInImages(), [&inserted](qint64 rows) { inserted = rows; });
    return !failed && inserted >= 1 && db.commitTransaction();
}

void SaveImageLocally::cancel() {
    _completion = {};
    finish(false);
}

void SaveImageLocally::dropReply() {
    QNetworkReply* reply = _reply;
    _reply = nullptr;
    if (!reply)
        return;
    reply->disconnect(this);
    // Never inside its own notice: a finished reply has sent them all.
    if (reply->isFinished())
        reply->deleteLater();
    else
        delete reply; // closes the connection at once, telling nobody
}

void SaveImageLocally::finish(bool stored) {
    if (_done)
        return;
    _done = true;
    _wanted->store(false);
    _wholeLimit.stop();
    dropReply();
    if (_network)
        PictureQueue::of(*_network).release(this);
    // Leave the receiver before calling out: the completion may well delete it.
    setParent(nullptr);
    deleteLater();
    const Completion completion = std::move(_completion);
    if (stored && completion)
        completion();
}
