#pragma once

#include "FlowFixture.h"
#include "KivoraAppState.h"
#include "UiTexts.h"

#include <QHash>

// A reference server, a fresh database talking to it, the shared flags and language texts
// that read "text:<key>", as the sign-in flow's messages do in FlowFixture.
struct AccountFixture : FlowFixture {
    KivoraAppState app;
    UiTexts texts;

    static const QStringList& textKeys() {
        static const QStringList keys{QStringLiteral("enterPhoneNumberTitle"),
                                      QStringLiteral("enterPinTitle"),
                                      QStringLiteral("connectBtnTitle"),
                                      QStringLiteral("forgottenPin"),
                                      QStringLiteral("forMoreInformation"),
                                      QStringLiteral("tryAgainError"),
                                      QStringLiteral("noSuchUser"),
                                      QStringLiteral("phoneNumberTitle"),
                                      QStringLiteral("pinTitle"),
                                      QStringLiteral("firstNameTitle"),
                                      QStringLiteral("lastNameTitle"),
                                      QStringLiteral("dobTitle"),
                                      QStringLiteral("maleTitle"),
                                      QStringLiteral("femaleTitle"),
                                      QStringLiteral("updateBtnTitle"),
                                      QStringLiteral("cancelBtnTitle"),
                                      QStringLiteral("noSales"),
                                      QStringLiteral("noSuchUserSales"),
                                      QStringLiteral("connecting"),
                                      QStringLiteral("searchPromp"),
                                      QStringLiteral("orderBy"),
                                      QStringLiteral("orderByTitle"),
                                      QStringLiteral("orderByAuthor"),
                                      QStringLiteral("orderByPrice"),
                                      QStringLiteral("orderByDiscountValue"),
                                      QStringLiteral("orderByCreationDate")};
        return keys;
    }

    // Every text as prefix + key.
    void setTexts(const QString& prefix = QStringLiteral("text:")) {
        QHash<QString, QString> all;
        for (const QString& key : textKeys())
            all.insert(key, prefix + key);
        texts.setCurrentLang(all);
    }

    AccountFixture() { setTexts(); }
};
