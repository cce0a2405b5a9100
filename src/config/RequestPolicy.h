// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QNetworkRequest>
#include <QUrl>

class QNetworkReply;

// How every request of the client goes out, whatever access manager carries it.
//
// Redirects are never followed: a redirect would carry the form, credential digests
// included, to another host, and a 302 would turn a command's POST into a GET whose reply
// is then trusted. A redirect answer is a failed request.
namespace RequestPolicy {

QNetworkRequest request(const QUrl& url);

// The reply answered with a redirect (any 3xx status).
bool isRedirect(const QNetworkReply& reply);

} // namespace RequestPolicy
