// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DeploymentSettings.h"
#include "FormFields.h"
#include "ReplySections.h"
#include "ServerStore.h"

#include <QDate>
#include <QJsonObject>

#include <optional>

// The six commands of the server endpoint. A request's key has been checked before; the
// reply is returned without its key, which the caller adds.
class ApiCommands {
public:
    ApiCommands(ServerStore& store, const DeploymentSettings& settings, DayClock today)
        : _store(store)
        , _settings(settings)
        , _sections(store, std::move(today)) {}

    QJsonObject handle(const FormFields& form);

    static QJsonObject refusal();

private:
    std::optional<QJsonObject> member(const FormFields& form, const QString& phoneField,
                                      const QString& pinField) const;
    QJsonObject publicPart() const;
    QJsonObject fullDataSet(const QJsonObject& member) const;
    QJsonObject update(const QJsonObject& member, const FormFields& form) const;
    QJsonObject storeDetails(QJsonObject member, const FormFields& form);
    QJsonObject registerDevice(const QJsonObject& member, const FormFields& form);
    QJsonObject changeAccount(const QJsonObject& oldMember, const QJsonObject& newMember);

    ServerStore& _store;
    const DeploymentSettings& _settings;
    ReplySections _sections;
};
