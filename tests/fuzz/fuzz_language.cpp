// SPDX-License-Identifier: GPL-3.0-or-later
// A language file, as shipped or as the server sends it, through the language object:
// parsing, the deployment's values put in, the texts every screen reads.

#include "FuzzSupport.h"

#include "Languages.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::instance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport& support = FuzzSupport::instance();
    support.network().setBody(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    Languages lang(support.context());
    support.runUntil([&lang] { return !lang.loading(); });
    // A failed load keeps the texts it had; a good one has every key and nothing else.
    const QVariantMap texts = lang.currentLang();
    if (texts.size() != Languages::keys().size())
        __builtin_trap();
    for (const QString& key : Languages::keys())
        (void)lang.text(key).size();
    // The server's copy goes the same way.
    lang.updateLanguage(QStringLiteral("lang_bg"));
    support.runUntil([&lang] { return !lang.loading(); });
    return 0;
}
