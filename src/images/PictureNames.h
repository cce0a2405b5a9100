// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct AppContext;
class LocalDBRequests;

// Picture files are named by a keyed hash of what they show, all in one folder: a listing
// of the storage names no product, no list and no title. The key is this installation's
// own, made once at random and kept in the encrypted database.
namespace PictureNames {

// The folder of every picture file, or nothing when there is no storage folder.
std::optional<QString> folder(const QString& storageDir);

// The file name of a product's picture in a view, under the given key. One file whatever the
// size, as one row: a picture fetched at a new size replaces the older one.
QString fileName(const QByteArray& key, qint64 productId, int flag, const QString& view);

// The installation's key, made on first use; nothing when the database cannot give one.
// Read once a storage folder and kept for the process.
std::optional<QByteArray> key(const AppContext& context);

// The whole path of such a picture file; nothing without a key or storage folder.
std::optional<QString> filePath(const AppContext& context, qint64 productId, int flag, const QString& view);

// Removes the folders of the older layout (<storage>/<product id>/), once their rows are gone.
void dropOlderLayout(const QString& storageDir);

} // namespace PictureNames
