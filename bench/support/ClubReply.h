// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>

// The reply to a first sign-in of a member of a large club, generated the same way at
// every run: a member, four discount types, merchants, stores, products, purchases, mass and
// personal discounts, each section with its id list.
struct ClubSize {
    int merchants = 50;
    int stores = 200;
    int products = 5000;
    int massDiscounts = 5000;
    int personalDiscounts = 1000;
    int purchases = 2000;
    int descriptionRepeats = 1; // a product's description is this many sentences long
};

QJsonObject clubReply(const ClubSize& size);

// The key a reply carries so that the client accepts it under these tokens.
QString replyKey(const QString& keySalt, const QStringList& keyTokens);
