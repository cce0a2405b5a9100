// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ServerApi.h"

// The server's commands over the request channel (URLRequestJSONData): each request becomes
// its form record and each reply record its typed reply in ServerCommands. Holds nothing:
// every exchange owns itself until it has reported.
class RequestChannelApi final : public ServerApi {
public:
    void signIn(const AppContext& context, const SignInRequest& request,
                Completion<DeferredReply<SignInReply>> completion) override;
    void saveUserDetails(const AppContext& context, const UserDetailsRequest& request,
                         Completion<UserDetailsReply> completion) override;
    void registerForPush(const AppContext& context, const PushRegistrationRequest& request,
                         Completion<PushRegistrationReply> completion) override;
    void update(const AppContext& context, const UpdateRequest& request,
                Completion<DeferredReply<UpdateReply>> completion) override;
    void catalogue(const AppContext& context, Completion<DeferredReply<CatalogueReply>> completion) override;
    void changeAccount(const AppContext& context, const ChangeAccountRequest& request,
                       Completion<DeferredReply<SignInReply>> completion) override;
};
