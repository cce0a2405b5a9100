// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FlowFixture.h"
#include "KivoraAppState.h"
#include "Languages.h"
#include "UiTexts.h"

#include <QHash>

// A reference server, a fresh database talking to it, the shared flags and language texts
// that read "text:<key>", as the sign-in flow's messages do in FlowFixture.
struct AccountFixture : FlowFixture {
    KivoraAppState app;
    UiTexts texts;

    // Every text as prefix + key.
    void setTexts(const QString& prefix = QStringLiteral("text:")) {
        QHash<QString, QString> all;
        for (const QString& key : Languages::keys() + Languages::clientKeys())
            all.insert(key, prefix + key);
        texts.setCurrentLang(all);
    }

    AccountFixture() { setTexts(); }
};
