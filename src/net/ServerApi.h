// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ServerReplies.h"
#include "ServerRequests.h"

#include <functional>

struct AppContext;

// The server's six commands, as the flows ask them. The real one is RequestChannelApi; a
// test hands the flows another through AppContext::server.
//
// Every call reports exactly once, never before it has returned, and nothing is called
// after that. A failed exchange reports the command's failure. The context is the one the
// exchange runs in (settings, network, time limits); it outlives the call.
class ServerApi {
public:
    template <typename Reply> using Completion = std::function<void(Reply reply)>;

    virtual ~ServerApi() = default;

    // The API a context's operations use: its `server`, or the request channel when it names none.
    static ServerApi& of(const AppContext& context);

    virtual void signIn(const AppContext& context, const SignInRequest& request,
                        Completion<DeferredReply<SignInReply>> completion) = 0;
    virtual void saveUserDetails(const AppContext& context, const UserDetailsRequest& request,
                                 Completion<UserDetailsReply> completion) = 0;
    virtual void registerForPush(const AppContext& context, const PushRegistrationRequest& request,
                                 Completion<PushRegistrationReply> completion) = 0;
    virtual void update(const AppContext& context, const UpdateRequest& request,
                        Completion<DeferredReply<UpdateReply>> completion) = 0;
    virtual void catalogue(const AppContext& context,
                           Completion<DeferredReply<CatalogueReply>> completion) = 0;
    virtual void changeAccount(const AppContext& context, const ChangeAccountRequest& request,
                               Completion<DeferredReply<SignInReply>> completion) = 0;
};
