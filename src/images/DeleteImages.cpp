#include "DeleteImages.h"

#include "AppContext.h"
#include "ImagesNames.h"
#include "LocalDBQueries.h"
#include "LocalDBRequests.h"

#include <QDir>
#include <QFile>

namespace {

// Removes one recorded picture file, and its product folder once nothing is left in it.
void removePictureFile(const QString& storageDir, const Row& row) {
    const std::optional<qint64> productId = ImageFiles::toInteger(row.value(QStringLiteral("product_id")));
    const QString image = row.value(QStringLiteral("image")).toString();
    if (!productId || !ImageFiles::isPlainFileName(image))
        return;
    const std::optional<QString> folder = ImageFiles::productFolder(storageDir, *productId);
    if (!folder)
        return;
    QDir dir(*folder);
    if (dir.exists(image))
        dir.remove(image);
    if (dir.exists() && dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        QDir().rmdir(*folder);
}

bool cleanUp(const AppContext& context, const QVariantList& productsToKeep, const QStringList& views) {
    bool failed = false;
    LocalDBRequests db(context, [&failed](const QString&) { failed = true; });
    if (failed)
        return false;

    RowList rows;
    bool read = false;
    db.selectRequest(LocalDBQueries::selectImagesForDelete(productsToKeep, views),
                     [&](const RowList& result) {
                         rows = result;
                         read = true;
                     });
    if (failed || !read)
        return false;

    if (rows) {
        for (const Row& row : *rows)
            removePictureFile(context.paths.storageDir, row);
    }

    bool deleted = false;
    db.deleteRequest(LocalDBQueries::deleteImages(productsToKeep, views),
                     [&deleted](qint64) { deleted = true; });
    return !failed && deleted;
}

} // namespace

DeleteImages::DeleteImages(const AppContext& context, const QVariantList& productsToKeep,
                           const QStringList& views, std::function<void(bool)> completion) {
    // Whether or not anything was found, a clean-up without a database failure succeeded:
    // the products synchroniser may go on to remove the products themselves.
    const bool ranThrough = cleanUp(context, productsToKeep, views);
    if (completion)
        completion(ranThrough);
}
