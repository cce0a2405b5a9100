// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// Reads the texts of a language file: <xml><lang><key><![CDATA[text]]></key>...</lang></xml>.
// Only the first <lang> element counts, and within it the first element of each key; a key
// without an element gets the empty text. Other elements are skipped. Content that is not
// well-formed XML gives nothing, so the caller keeps the texts it has. The keys that had no
// element go into absent, when given.
namespace LanguageFile {

std::optional<QVariantMap> parse(const QByteArray& content, const QStringList& keys,
                                 QStringList* absent = nullptr);

} // namespace LanguageFile
