// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FaultSwitch.h"
#include "HttpReply.h"
#include "ServerStore.h"

#include <QJsonArray>

// The test control endpoint (only with --control): faults, data changes and the log of
// received requests. One JSON object per request:
//   {"fault": "delay", "ms": 500, "route": "api", "times": 1}   switch a fault on
//   {"op": "reset"}                                             all faults off
//   {"op": "upsert", "kind": "products", "record": {...}}       add or change a record
//   {"op": "delete", "kind": "stores", "id": 3}                 delete a record
//   {"op": "get", "kind": "members"}                            the stored records of a kind
//   {"op": "requests"} / {"op": "clearRequests"}                the received requests
//   {"op": "generate", "products": 5000, "mass_discounts": 1000,
//    "personal_discounts": 50, "history": 50, "user_id": 1}     a large catalogue added
class ControlCommands {
public:
    ControlCommands(ServerStore& store, FaultSwitch& faults, QJsonArray& requestLog)
        : _store(store)
        , _faults(faults)
        , _requestLog(requestLog) {}

    HttpReply handle(const QByteArray& body);

private:
    HttpReply upsert(const QJsonObject& command);
    HttpReply remove(const QJsonObject& command);
    HttpReply get(const QJsonObject& command) const;
    HttpReply generate(const QJsonObject& command);

    ServerStore& _store;
    FaultSwitch& _faults;
    QJsonArray& _requestLog;
};
