// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ServerApi.h"

#include <QCoreApplication>
#include <QList>

#include <functional>

// A server API without a server: it keeps what each call asked and answers with the reply
// set for that command, through the event loop as the channel does. Held, it keeps the
// answers until release(), so a test can act while a request is out.
class FakeServerApi final : public ServerApi {
public:
    QList<SignInRequest> signIns;
    QList<ChangeAccountRequest> changesOfAccount;
    QList<UpdateRequest> updates;
    QList<UserDetailsRequest> savedDetails;
    QList<PushRegistrationRequest> registrations;
    int catalogues = 0;

    SignInReply signInReply; // commands 1 and 6
    UpdateReply updateReply;
    CatalogueReply catalogueReply;
    UserDetailsReply userDetailsReply;
    PushRegistrationReply pushRegistrationReply;

    bool hold = false;

    // Answers every held call, oldest first.
    void release() {
        hold = false;
        for (const std::function<void()>& answer : std::exchange(_held, {}))
            post(answer);
    }
    int held() const { return static_cast<int>(_held.size()); }

    void signIn(const AppContext&, const SignInRequest& request,
                Completion<DeferredReply<SignInReply>> completion) override {
        signIns.append(request);
        answer(std::move(completion), DeferredReply<SignInReply>::ready(signInReply));
    }
    void saveUserDetails(const AppContext&, const UserDetailsRequest& request,
                         Completion<UserDetailsReply> completion) override {
        savedDetails.append(request);
        answer(std::move(completion), userDetailsReply);
    }
    void registerForPush(const AppContext&, const PushRegistrationRequest& request,
                         Completion<PushRegistrationReply> completion) override {
        registrations.append(request);
        answer(std::move(completion), pushRegistrationReply);
    }
    void update(const AppContext&, const UpdateRequest& request,
                Completion<DeferredReply<UpdateReply>> completion) override {
        updates.append(request);
        answer(std::move(completion), DeferredReply<UpdateReply>::ready(updateReply));
    }
    void catalogue(const AppContext&, Completion<DeferredReply<CatalogueReply>> completion) override {
        ++catalogues;
        answer(std::move(completion), DeferredReply<CatalogueReply>::ready(catalogueReply));
    }
    void changeAccount(const AppContext&, const ChangeAccountRequest& request,
                       Completion<DeferredReply<SignInReply>> completion) override {
        changesOfAccount.append(request);
        answer(std::move(completion), DeferredReply<SignInReply>::ready(signInReply));
    }

private:
    template <typename Reply> void answer(Completion<Reply> completion, Reply reply) {
        std::function<void()> call = [completion = std::move(completion), reply = std::move(reply)] {
            if (completion)
                completion(reply);
        };
        if (hold)
            _held.append(std::move(call));
        else
            post(call);
    }

    static void post(const std::function<void()>& call) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), call, Qt::QueuedConnection);
    }

    QList<std::function<void()>> _held;
};
