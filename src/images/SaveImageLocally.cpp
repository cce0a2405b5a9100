#include "SaveImageLocally.h"

#include "AppContext.h"
#include "ImagesNames.h"
#include "KivoraLog.h"
#include "LocalDBQueries.h"
#include "LocalDBRequests.h"
#include "OwnerOnly.h"
#include "RequestPolicy.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QUrlQuery>

SaveImageLocally::SaveImageLocally(const AppContext& context, const QVariant& merchantItemId,
                                   const QVariant& productId, int flag, const QString& view, int width,
                                   int height, const QString& suffix, Completion completion,
                                   QObject* receiver)
    : QObject(receiver)
    , _context(context)
    , _flag(flag)
    , _view(view)
    , _completion(std::move(completion)) {
    const std::optional<qint64> itemId = ImageFiles::toInteger(merchantItemId);
    const std::optional<qint64> localId = ImageFiles::toInteger(productId);
    if (!itemId || !localId || !ImagesNames::isView(view) || !ImagesNames::isSuffix(suffix) ||
        !context.network || context.paths.storageDir.isEmpty()) {
        deleteLater();
        return;
    }
    _productId = *localId;
    _fileName = QString::number(_productId) + suffix;

    QUrl url = context.settings.imageEndpoint;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), QString::number(*itemId));
    query.addQueryItem(QStringLiteral("width"), QString::number(width));
    query.addQueryItem(QStringLiteral("height"), QString::number(height));
    query.addQueryItem(QStringLiteral("skey"), context.settings.imageKey);
    url.setQuery(query);

    // An endpoint that stops answering must not keep the download alive for ever.
    QNetworkRequest request = RequestPolicy::request(url);
    request.setTransferTimeout(int(context.timeouts.serverReply.count()));
    _reply = context.network->get(request);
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
}

void SaveImageLocally::replyFinished() {
    QNetworkReply* reply = _reply;
    if (!reply)
        return;
    reply->deleteLater();
    _reply = nullptr;

    // Only a successful reply with a body is a picture: a 404, an empty body, an error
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
    const QByteArray picture = reply->readAll();
    const bool stored = !picture.isEmpty() && store(picture);
    if (stored)
        qCInfo(lcImages, "picture of product %lld stored", qlonglong(_productId));
    else
        qCWarning(lcImages, "picture of product %lld not stored: empty or not written",
                  qlonglong(_productId));
    finish(stored);
}

bool SaveImageLocally::store(const QByteArray& picture) const {
    const std::optional<QString> folder = ImageFiles::productFolder(_context.paths.storageDir, _productId);
    if (!folder || !OwnerOnly::makeFolder(*folder))
        return false;
    QSaveFile file(QDir(*folder).filePath(_fileName));
    if (!file.open(QIODevice::WriteOnly) || !OwnerOnly::restrict(file) ||
        file.write(picture) != picture.size() || !file.commit())
        return false;

    bool failed = false;
    LocalDBRequests db(_context, [&failed](const QString&) { failed = true; });
    if (failed)
        return false;
    const RecordList record{QVariantMap{
        {QStringLiteral("product_id"), _productId},
        {QStringLiteral("image"), _fileName},
        {QStringLiteral("flag"), _flag},
        {QStringLiteral("view"), _view},
    }};
    qint64 inserted = 0;
    db.insertRequest(record, LocalDBQueries::insertInImages(), [&inserted](qint64 rows) { inserted = rows; });
    return !failed && inserted >= 1;
}

void SaveImageLocally::finish(bool stored) {
    // Leave the receiver before calling out: the completion may well delete it.
    setParent(nullptr);
    deleteLater();
    const Completion completion = std::move(_completion);
    if (stored && completion)
        completion();
}
