// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Keeps the picture files of one storage folder within a size, dropping the least recently
// shown first (a lookup that finds a file marks it shown, see ReturnImage). Picture files
// are those in the pictures folder; nothing else is counted or touched.
//
// Not thread-safe: one worker at a time uses it.
class PictureCache {
public:
    // The most the pictures of one storage folder may take.
    static constexpr qint64 DEFAULT_LIMIT = 100 * 1024 * 1024;

    PictureCache(QString storageDir, qint64 limit);

    // A picture file has been written: counts it and, when the pictures take more than the
    // limit, deletes the least recently shown ones (never this one) down to nine tenths of
    // it. Returns the paths deleted.
    QStringList added(const QString& path);

    qint64 total() const { return _total; }
    void setLimit(qint64 limit) { _limit = limit; }

private:
    void scan();
    QStringList evict(const QString& keep);

    QString _storageDir;
    qint64 _limit;
    bool _scanned = false;
    qint64 _total = 0;
    QHash<QString, qint64> _sizes; // path -> bytes
};
