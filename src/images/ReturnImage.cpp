#include "ReturnImage.h"

#include "AppContext.h"
#include "ImagesNames.h"
#include "LocalDBQueries.h"
#include "LocalDBRequests.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

std::optional<QUrl> lookUp(const AppContext& context, const QVariant& productIdValue, int flag,
                           const QString& view) {
    const std::optional<qint64> productId = ImageFiles::toInteger(productIdValue);
    if (!productId)
        return std::nullopt;
    const std::optional<QString> folder = ImageFiles::productFolder(context.paths.storageDir, *productId);
    if (!folder)
        return std::nullopt;

    bool failed = false;
    LocalDBRequests db(context, [&failed](const QString&) { failed = true; });
    if (failed)
        return std::nullopt;
    RowList rows;
    db.selectRequest(LocalDBQueries::selectFromImages(*productId, flag, view),
                     [&rows](const RowList& result) { rows = result; });
    if (failed || !rows || rows->isEmpty())
        return std::nullopt;

    // Every row of a product and view names the same file; the latest one counts.
    const QString image = rows->last().value(QStringLiteral("image")).toString();
    if (!ImageFiles::isPlainFileName(image))
        return std::nullopt;
    const QFileInfo file(QDir(*folder).filePath(image));
    if (!file.isFile())
        return std::nullopt;
    // Marks the picture shown: the cache drops the least recently shown ones first.
    ::utimensat(AT_FDCWD, QFile::encodeName(file.absoluteFilePath()).constData(), nullptr, 0);
    return QUrl::fromLocalFile(file.absoluteFilePath());
}

} // namespace

ReturnImage::ReturnImage(const AppContext& context, const QVariant& productId, int flag, const QString& view,
                         Callback callback) {
    const std::optional<QUrl> pictureUrl = lookUp(context, productId, flag, view);
    if (callback)
        callback(pictureUrl);
}
