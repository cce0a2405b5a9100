#pragma once

#include <QStringList>
#include <QVariantList>

#include <functional>

struct AppContext;

// Removes the cached pictures (files, emptied folders, rows) of every product not in
// productsToKeep, for the given views. Completes before construction returns: true when
// the clean-up ran through, whether or not it found pictures; false on a database failure.
class DeleteImages {
public:
    DeleteImages(const AppContext& context, const QVariantList& productsToKeep, const QStringList& views,
                 std::function<void(bool)> completion);
};
