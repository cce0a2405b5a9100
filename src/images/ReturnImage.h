#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <optional>

struct AppContext;

// Looks up the cached picture of a product for one view. Answers, exactly once and before
// construction returns, the file's URL, or nothing when no recorded file exists.
class ReturnImage {
public:
    using Callback = std::function<void(const std::optional<QUrl>& pictureUrl)>;

    ReturnImage(const AppContext& context, const QVariant& productId, int flag, const QString& view,
                Callback callback);
};
