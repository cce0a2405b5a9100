// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ReturnImage.h"
#include "SaveImageLocally.h"

#include <QPointer>
#include <QTest>

// Runs one download to its end and tells whether its completion was called. The completion
// must never come before the constructor has returned.
inline bool runDownload(const AppContext& context, const QVariant& merchantItemId, const QVariant& productId,
                        int flag, const QString& view, int width, int height, const QString& suffix) {
    int completions = 0;
    bool constructed = false;
    bool early = false;
    QPointer<SaveImageLocally> download =
        new SaveImageLocally(context, merchantItemId, productId, flag, view, width, height, suffix, [&] {
            ++completions;
            early = !constructed;
        });
    constructed = true;
    if (!QTest::qWaitFor([&] { return download.isNull(); }, 10000))
        qWarning("download did not end");
    QTest::qWait(0); // let a stray late completion show up
    if (early || completions > 1)
        qWarning("completion called early or more than once");
    return download.isNull() && !early && completions == 1;
}

// The cache lookup; std::nullopt for "no picture", and an empty URL when the callback
// was not called exactly once.
inline std::optional<QUrl> lookUp(const AppContext& context, const QVariant& productId, int flag,
                                  const QString& view) {
    int answers = 0;
    std::optional<QUrl> url;
    ReturnImage(context, productId, flag, view, [&](const std::optional<QUrl>& answer) {
        ++answers;
        url = answer;
    });
    return answers == 1 ? url : std::optional<QUrl>(QUrl());
}
