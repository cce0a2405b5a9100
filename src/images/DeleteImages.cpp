// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeleteImages.h"

#include "AppContext.h"
#include "ImagesNames.h"
#include "LocalDBQueries.h"
#include "LocalDBRequests.h"
#include "PictureNames.h"

#include <QDir>
#include <QFile>

namespace {

// Removes one recorded picture file: its row is the only thing that knows its name.
void removePictureFile(const QString& storageDir, const Row& row) {
    const QString image = row.value(QStringLiteral("image")).toString();
    if (!ImageFiles::isPlainFileName(image))
        return;
    const std::optional<QString> folder = PictureNames::folder(storageDir);
    if (!folder)
        return;
    QDir dir(*folder);
    if (dir.exists(image))
        dir.remove(image);
}

// Reads the rows to drop, hands their files to removeFiles, deletes the rows. A failed
// request calls no result callback, so a missing result is the failure.
bool cleanUpOn(LocalDBRequests& db, const QString& storageDir, const QVariantList& productsToKeep,
               const QStringList& views, const DeleteImages::FileRemoval& removeFiles) {
    RowList rows;
    bool read = false;
    db.selectRequest(LocalDBQueries::selectImagesForDelete(productsToKeep, views),
                     [&](const RowList& result) {
                         rows = result;
                         read = true;
                     });
    if (!read)
        return false;
    bool deleted = false;
    db.deleteRequest(LocalDBQueries::deleteImages(productsToKeep, views),
                     [&deleted](qint64) { deleted = true; });
    if (deleted && rows) {
        removeFiles([storageDir, rows = *rows] {
            for (const Row& row : rows)
                removePictureFile(storageDir, row);
        });
    }
    return deleted;
}

bool cleanUp(const AppContext& context, const QVariantList& productsToKeep, const QStringList& views) {
    bool failed = false;
    LocalDBRequests db(context, [&failed](const QString&) { failed = true; });
    if (failed)
        return false;
    const bool ok = cleanUpOn(db, context.paths.storageDir, productsToKeep, views,
                              [](const std::function<void()>& removeFiles) { removeFiles(); });
    return ok && !failed;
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

DeleteImages::DeleteImages(LocalDBRequests& db, const QString& storageDir, const QVariantList& productsToKeep,
                           const QStringList& views, const FileRemoval& removeFiles,
                           std::function<void(bool)> completion) {
    const bool ranThrough = cleanUpOn(db, storageDir, productsToKeep, views, removeFiles);
    if (completion)
        completion(ranThrough);
}
