// SPDX-License-Identifier: GPL-3.0-or-later
#include "RequestPolicy.h"

#include <QNetworkReply>

namespace RequestPolicy {

// Builds requests that leave redirects to the caller, so a 3xx answer arrives as the reply itself,
// and recognises such a reply by its status.
QNetworkRequest request(const QUrl& url) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

bool isRedirect(const QNetworkReply& reply) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A reply without an HTTP status, as after a failed connection, is no redirect.
    return status.isValid() && status.toInt() >= 300 && status.toInt() < 400;
}

} // namespace RequestPolicy
