// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DiscountRow.h"
#include "LocalDBQueries.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

class SyncDatabase;

// A discount table's whole list, as the list statement reads it (every row, valid or not, in
// the list's order), packed into one record of the database beside the tables it comes from:
// a start reads that record instead of joining and sorting every row. Triggers drop it with
// any write to those tables, in the write's own transaction, so it is never older than they
// are; whoever next reads the list from the tables keeps it again.
class KeptDiscountList {
public:
    // What a list was read from, as it was when the list was kept: the discount table's rows
    // and highest rowid, and the same of products and discount_types. A kept list is trusted
    // only while its tables still show the same.
    struct Tables {
        quint64 rows = 0;
        quint64 lastRow = 0;
        quint64 products = 0;
        quint64 lastProduct = 0;
        quint64 types = 0;
        quint64 lastType = 0;
        bool operator==(const Tables&) const = default;
    };
    struct Unpacked {
        Tables tables;
        DiscountRows rows;
    };

    // The kept list, or nothing when none is kept, it does not unpack, it does not match its
    // tables, or a few of its rows read again from the tables differ: then the caller reads
    // the tables.
    static std::optional<DiscountRows> read(SyncDatabase& db, DiscountTable table);
    // Keeps rows as the table's list. In a read transaction that read them (beginReadTransaction),
    // so no other connection wrote in between; false when another connection is writing or on
    // a failure, and nothing is kept.
    static bool keep(SyncDatabase& db, DiscountTable table, const DiscountRows& rows);

    // The rows' values as they are (null, integer, real, text, blob), after the format's word
    // and the tables, compressed; empty when a value is of another kind.
    static QByteArray pack(const DiscountRows& rows, const Tables& tables);
    static QByteArray pack(const DiscountRows& rows);
    // Nothing when packed is not what pack made (truncated, altered, another format) or would
    // unpack to more than mostBytes.
    static std::optional<Unpacked> unpack(QByteArrayView packed, quint64 mostBytes = DEFAULT_MOST_BYTES);

    // The format's word, the first number packed: made from the list statement's text and the
    // row's fields, so a list packed by a version that read or packed otherwise never unpacks.
    static quint64 format();

    static constexpr quint64 DEFAULT_MOST_BYTES = quint64(1) << 30;
};
