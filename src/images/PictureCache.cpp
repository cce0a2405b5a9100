// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureCache.h"

#include "PictureNames.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>
#include <vector>

PictureCache::PictureCache(QString storageDir, qint64 limit)
    : _storageDir(std::move(storageDir))
    , _limit(limit) {}

void PictureCache::scan() {
    _scanned = true;
    _sizes.clear();
    _total = 0;
    const std::optional<QString> pictures = PictureNames::folder(_storageDir);
    if (!pictures)
        return;
    QDirIterator files(*pictures, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (files.hasNext()) {
        files.next();
        const qint64 size = files.fileInfo().size();
        _sizes.insert(files.filePath(), size);
        _total += size;
    }
}

QStringList PictureCache::added(const QString& path) {
    if (!_scanned) {
        scan(); // finds the new file too
    } else {
        _total -= _sizes.value(path, 0);
        const qint64 size = QFileInfo(path).size();
        _sizes.insert(path, size);
        _total += size;
    }
    if (_total <= _limit)
        return {};
    return evict(path);
}

QStringList PictureCache::evict(const QString& keep) {
    // Files may have gone meanwhile (the clean-up of removed products) and been shown since:
    // look at what is there now.
    scan();
    if (_total <= _limit)
        return {};
    std::vector<std::pair<QDateTime, QString>> byShown;
    byShown.reserve(size_t(_sizes.size()));
    for (auto it = _sizes.cbegin(); it != _sizes.cend(); ++it) {
        if (it.key() != keep)
            byShown.emplace_back(QFileInfo(it.key()).lastModified(), it.key());
    }
    std::sort(byShown.begin(), byShown.end());
    // Down to nine tenths, so that the next few pictures do not each cost a look at all.
    const qint64 target = _limit - _limit / 10;
    QStringList dropped;
    for (const auto& [shown, path] : byShown) {
        if (_total <= target)
            break;
        if (!QFile::remove(path))
            continue;
        _total -= _sizes.take(path);
        dropped.append(path);
    }
    return dropped;
}
