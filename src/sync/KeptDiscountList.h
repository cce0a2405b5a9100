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
    // The kept list, or nothing when none is kept or it does not unpack.
    static std::optional<DiscountRows> read(SyncDatabase& db, DiscountTable table);
    // Keeps rows as the table's list. In a read transaction that read them (beginReadTransaction),
    // so no other connection wrote in between; false when another connection is writing or on
    // a failure, and nothing is kept.
    static bool keep(SyncDatabase& db, DiscountTable table, const DiscountRows& rows);

    // The rows' values as they are (null, integer, real, text, blob), compressed; empty when a
    // value is of another kind.
    static QByteArray pack(const DiscountRows& rows);
    // Nothing when packed is not what pack made (truncated, altered, another format).
    static std::optional<DiscountRows> unpack(QByteArrayView packed);
};
