// SPDX-License-Identifier: GPL-3.0-or-later
#include "RequestChannelApi.h"

#include "AppContext.h"
#include "ServerCommands.h"
#include "URLRequestJSONData.h"

namespace {

// A large reply is handed on unparsed; whoever takes it parses it, on whichever thread.
template <typename Reply, typename Read>
void sendForDeferred(const AppContext& context, QVariantMap record, int command,
                     ServerApi::Completion<DeferredReply<Reply>> completion, Read read) {
    // The work is split over two lambdas. The outer one runs when the exchange ends and only wraps
    // the body in a DeferredReply; the inner one parses the JSON and builds the typed reply when
    // the DeferredReply is evaluated. A failed exchange takes the same path with no body, and read
    // then gets the failure record.
    URLRequestJSONData::sendForBody(context, std::move(record), command,
                                    [completion = std::move(completion), read](const ReplyBody& body) {
                                        // Calling an empty std::function throws, so this test lets
                                        // a caller pass no completion.
                                        if (completion)
                                            completion(DeferredReply<Reply>([body = body, read]() mutable {
                                                const QDateTime serverTime = body.serverTime;
                                                // takeRecord() empties the captured body, which is
                                                // why the lambda is mutable. A second run on the
                                                // same capture would find no body and read the
                                                // failure record.
                                                return read(body.takeRecord(), serverTime);
                                            }));
                                    });
}

} // namespace

ServerApi& ServerApi::of(const AppContext& context) {
    // The channel holds nothing of its own, so one serves every context that names no other.
    static RequestChannelApi channel;
    // The static channel lasts until the program ends, but a server named by the context must
    // outlive the use of the returned reference.
    return context.server ? *context.server : channel;
}

void RequestChannelApi::signIn(const AppContext& context, const SignInRequest& request,
                               Completion<DeferredReply<SignInReply>> completion) {
    // The request is turned into its form record here, before anything is sent, while the reading
    // of the answer is left to whoever takes the DeferredReply.
    sendForDeferred<SignInReply>(context, ServerCommands::record(request), ServerCommands::SignIn,
                                 std::move(completion), &ServerCommands::readSignIn);
}

void RequestChannelApi::saveUserDetails(const AppContext& context, const UserDetailsRequest& request,
                                        Completion<UserDetailsReply> completion) {
    // No DeferredReply here: send() delivers a record that is already parsed, and the typed reply
    // is built inside the callback. After a failed exchange that is the failure record, so the
    // reader has to cope with one that lacks the usual fields.
    URLRequestJSONData::send(context, ServerCommands::record(request), ServerCommands::UserDetails,
                             [completion = std::move(completion)](const QJsonObject& reply) {
                                 if (completion)
                                     completion(ServerCommands::readUserDetails(reply));
                             });
}

void RequestChannelApi::registerForPush(const AppContext& context, const PushRegistrationRequest& request,
                                        Completion<PushRegistrationReply> completion) {
    // Record, command number and reader must belong to the same command. The compiler checks the
    // request and reply types, but it would not notice a wrong number.
    URLRequestJSONData::send(context, ServerCommands::record(request), ServerCommands::PushRegistration,
                             [completion = std::move(completion)](const QJsonObject& reply) {
                                 if (completion)
                                     completion(ServerCommands::readPushRegistration(reply));
                             });
}

void RequestChannelApi::update(const AppContext& context, const UpdateRequest& request,
                               Completion<DeferredReply<UpdateReply>> completion) {
    // Deferred like signIn(), so the thread that evaluates the reply bears the cost of parsing it.
    sendForDeferred<UpdateReply>(context, ServerCommands::record(request), ServerCommands::Update,
                                 std::move(completion), &ServerCommands::readUpdate);
}

void RequestChannelApi::catalogue(const AppContext& context,
                                  Completion<DeferredReply<CatalogueReply>> completion) {
    // This command takes no input from the caller, so its record comes from catalogueRecord()
    // alone.
    sendForDeferred<CatalogueReply>(context, ServerCommands::catalogueRecord(), ServerCommands::Catalogue,
                                    std::move(completion), &ServerCommands::readCatalogue);
}

void RequestChannelApi::changeAccount(const AppContext& context, const ChangeAccountRequest& request,
                                      Completion<DeferredReply<SignInReply>> completion) {
    // The answer is read as a sign-in reply, so a change to readSignIn() or SignInReply affects
    // both commands.
    sendForDeferred<SignInReply>(context, ServerCommands::record(request), ServerCommands::ChangeAccount,
                                 std::move(completion), &ServerCommands::readSignIn);
}
