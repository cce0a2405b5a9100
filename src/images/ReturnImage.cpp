// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReturnImage.h"

#include "AppContext.h"
#include "ImagesNames.h"
#include "LocalDBQueries.h"
#include "LocalDBRequests.h"
#include "PictureNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The product and the picture folder; nothing for a product that cannot have a picture.
struct Target {
    qint64 productId;
    QString folder;
};

std::optional<Target> targetOf(const AppContext& context, const QVariant& productIdValue) {
    const std::optional<qint64> productId = ImageFiles::toInteger(productIdValue);
    if (!productId)
        return std::nullopt;
    const std::optional<QString> folder = PictureNames::folder(context.paths.storageDir);
    if (!folder)
        return std::nullopt;
    return Target{*productId, *folder};
}

std::optional<QUrl> lookUpIn(LocalDBRequests& db, const bool& failed, const Target& target, int flag,
                             const QString& view) {
    if (failed)
        return std::nullopt;
    RowList rows;
    db.selectRequest(LocalDBQueries::selectFromImages(target.productId, flag, view),
                     [&rows](const RowList& result) { rows = result; });
    if (failed || !rows || rows->isEmpty())
        return std::nullopt;

    // Every row of a product and view names the same file; the latest one counts.
    const QString image = rows->last().value(QStringLiteral("image")).toString();
    if (!ImageFiles::isPlainFileName(image))
        return std::nullopt;
    const QFileInfo file(QDir(target.folder).filePath(image));
    if (!file.isFile())
        return std::nullopt;
    // Marks the picture shown: the cache drops the least recently shown ones first.
    ::utimensat(AT_FDCWD, QFile::encodeName(file.absoluteFilePath()).constData(), nullptr, 0);
    return QUrl::fromLocalFile(file.absoluteFilePath());
}

} // namespace

ReturnImage::ReturnImage(const AppContext& context, const QVariant& productId, int flag, const QString& view,
                         Callback callback) {
    std::optional<QUrl> pictureUrl;
    if (const std::optional<Target> target = targetOf(context, productId)) {
        bool failed = false;
        LocalDBRequests db(context, [&failed](const QString&) { failed = true; });
        pictureUrl = lookUpIn(db, failed, *target, flag, view);
    }
    if (callback)
        callback(pictureUrl);
}

PictureLookups::PictureLookups(const AppContext& context, QObject* parent)
    : QObject(parent)
    , _context(context) {}

PictureLookups::~PictureLookups() = default;

std::optional<QUrl> PictureLookups::lookUp(const QVariant& productId, int flag, const QString& view) {
    const std::optional<Target> target = targetOf(_context, productId);
    if (!target)
        return std::nullopt;
    if (!_db) {
        _failed = false;
        _db = std::make_unique<LocalDBRequests>(_context, [this](const QString&) { _failed = true; });
        // Closed once control is back in the event loop: nothing holds the file past this pass.
        QTimer::singleShot(0, this, [this] { _db.reset(); });
    }
    const std::optional<QUrl> url = lookUpIn(*_db, _failed, *target, flag, view);
    if (_failed)
        _db.reset(); // the next lookup tries the database again
    return url;
}
