// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

struct AppContext;
class LocalDBRequests;

// Looks up the cached picture of a product for one view. Answers, exactly once and before
// construction returns, the file's URL, or nothing when no recorded file exists.
class ReturnImage {
public:
    using Callback = std::function<void(const std::optional<QUrl>& pictureUrl)>;

    ReturnImage(const AppContext& context, const QVariant& productId, int flag, const QString& view,
                Callback callback);
};

// The same lookups for the rows of a list, over one read connection: opened at the first
// lookup and closed once control returns to the event loop, so the rows a view makes in one
// pass share it instead of opening the database each.
class PictureLookups : public QObject {
public:
    explicit PictureLookups(const AppContext& context, QObject* parent = nullptr);
    ~PictureLookups() override;

    std::optional<QUrl> lookUp(const QVariant& productId, int flag, const QString& view);

private:
    const AppContext& _context;
    std::unique_ptr<LocalDBRequests> _db;
    bool _failed = false;
};
