// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ServerReplies.h"
#include "ServerRequests.h"

#include <QJsonObject>
#include <QVariantMap>

// The six commands of the server endpoint: the request record each request travels as,
// the reply each reply record is read into, and the way each command tells a failed reply
// from one its flow goes on with. The channel adds `command` and `key`.
namespace ServerCommands {

enum Command {
    SignIn = 1,           // SignInRequest: InsertNewUser, nobody signed in yet
    UserDetails = 2,      // UserDetailsRequest: UpdateUserDetails
    PushRegistration = 3, // PushRegistrationRequest: PushNotifications
    Update = 4,           // UpdateRequest: UpdateDB
    Catalogue = 5,        // nothing: NoUserData
    ChangeAccount = 6,    // ChangeAccountRequest: InsertNewUser, a member already stored
};

// The form record each request travels as: the wire's field names, in the wire's order
// (the channel sorts them by name); nothing else builds one.
QVariantMap record(const SignInRequest& request);
QVariantMap record(const UserDetailsRequest& request);
QVariantMap record(const PushRegistrationRequest& request);
QVariantMap record(const UpdateRequest& request);
QVariantMap catalogueRecord();
QVariantMap record(const ChangeAccountRequest& request);

// The typed replies read out of reply records (the failure record included); nothing else
// reads a reply record's keys. A data set's sections are taken out of the record.
SignInReply readSignIn(QJsonObject reply, const QDateTime& serverTime);
UserDetailsReply readUserDetails(const QJsonObject& reply);
PushRegistrationReply readPushRegistration(const QJsonObject& reply);
UpdateReply readUpdate(QJsonObject reply, const QDateTime& serverTime);
CatalogueReply readCatalogue(QJsonObject reply, const QDateTime& serverTime);
DataSet takeDataSet(QJsonObject& reply);

// How a sign-in (commands 1 and 6) ends on the server's side.
SignInReply::Outcome signInOutcome(const QJsonObject& reply);

// Command 2: `error` equals 1, `serverError` is true, or `updateStatus` equals 0.
bool userDetailsFailed(const QJsonObject& reply);

// Command 3: `error` or `serverError` holds any true value.
bool pushRegistrationFailed(const QJsonObject& reply);

// Command 4: `error` holds any true value, or `serverError` is true.
bool updateFailed(const QJsonObject& reply);

// Command 5: `error` or `serverError` is present with any value but null, 0 and false included.
bool catalogueFailed(const QJsonObject& reply);

// The value tests the rules above are made of.
bool equalsOne(const QJsonValue& value);  // 1, "1" (as a number) or true
bool equalsZero(const QJsonValue& value); // 0, "0" (as a number) or false
bool isTruthy(const QJsonValue& value);   // not null, 0, false or empty text

} // namespace ServerCommands
