// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QVariant>

#include <functional>
#include <utility>

// What each of the server's commands answers, read out of the reply record. A failed exchange
// (the failure record) reads as the command's failure.

// The sections of a reply's data set, as the server sent them: a missing section (and each
// one a DataSet is made without) is undefined, a null one null. The table synchronisers
// check the records inside.
struct DataSet {
    QJsonValue userDetails{QJsonValue::Undefined};
    QJsonValue discountTypes{QJsonValue::Undefined};
    QJsonValue merchants{QJsonValue::Undefined};
    QJsonValue allMerchantsIds{QJsonValue::Undefined};
    QJsonValue stores{QJsonValue::Undefined};
    QJsonValue allStoresIds{QJsonValue::Undefined};
    QJsonValue products{QJsonValue::Undefined};
    QJsonValue allProductsIds{QJsonValue::Undefined};
    QJsonValue history{QJsonValue::Undefined};
    QJsonValue allSalesIds{QJsonValue::Undefined};
    QJsonValue massDiscounts{QJsonValue::Undefined};
    QJsonValue allMassDiscountIds{QJsonValue::Undefined};
    QJsonValue personalDiscounts{QJsonValue::Undefined};
    QJsonValue allPersonalDiscountIds{QJsonValue::Undefined};
};

// Commands 1 and 6.
struct SignInReply {
    enum class Outcome {
        NoSuchUser, // `error` equals 1
        TryAgain,   // the failure record
        Accepted,   // on to the sections
    };
    Outcome outcome = Outcome::TryAgain;
    QJsonValue deviceNumber{QJsonValue::Undefined}; // command 6: the device's new number
    DataSet data;
    QDateTime serverTime; // the server's clock when it answered; invalid when unknown
};

// Command 2.
struct UserDetailsReply {
    bool stored = false;
};

// Command 3.
struct PushRegistrationReply {
    bool failed = true;     // the registration starts again
    bool confirmed = false; // the server registered the device
    QVariant deviceNumber;  // the number the server gave the device
};

// Command 4. `stores` and `merchants` may be missing from its data set.
struct UpdateReply {
    bool failed = true; // nothing is applied
    DataSet data;
    QDateTime serverTime;
};

// Command 5: the public part of the data set.
struct CatalogueReply {
    bool failed = true;
    DataSet data;
    QDateTime serverTime;
};

// A reply read where it is taken, which may be a worker thread: a large reply is parsed
// there, not on the thread that received it. Taken once; afterwards it reads as a failure.
template <typename Reply> class DeferredReply {
public:
    using Read = std::function<Reply()>;

    DeferredReply() = default;
    explicit DeferredReply(Read read)
        : _read(std::move(read)) {}

    static DeferredReply ready(Reply reply) {
        return DeferredReply([reply = std::move(reply)] { return reply; });
    }

    Reply take() {
        const Read read = std::exchange(_read, Read());
        return read ? read() : Reply{};
    }

private:
    Read _read;
};
