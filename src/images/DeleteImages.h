// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QVariantList>

#include <functional>

struct AppContext;
class LocalDBRequests;

// Removes the cached pictures (files and rows) of every product not in
// productsToKeep, for the given views. Completes before construction returns: true when
// the clean-up ran through, whether or not it found pictures; false on a database failure.
class DeleteImages {
public:
    DeleteImages(const AppContext& context, const QVariantList& productsToKeep, const QStringList& views,
                 std::function<void(bool)> completion);

    // The same on a connection the caller holds, inside the caller's transaction: the rows
    // go with it, and the removal of the files is handed to removeFiles, which the caller
    // runs once its transaction has been kept (a rolled-back run leaves every picture).
    using FileRemoval = std::function<void(std::function<void()> removeFiles)>;
    DeleteImages(LocalDBRequests& db, const QString& storageDir, const QVariantList& productsToKeep,
                 const QStringList& views, const FileRemoval& removeFiles,
                 std::function<void(bool)> completion);
};
