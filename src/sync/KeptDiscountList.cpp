/*
 * Packs a discount list into one compressed byte string and reads it back. The bytes hold the
 * format word, the row count, then each row's values in the order of DiscountRow::members(), so
 * Packer and Unpacker must agree on that layout. Reading and keeping both check the schema first,
 * and a list that cannot be read or unpacked comes back as nothing, which sends
 * GetLocalDBDiscounts to the tables.
 */
#include "KeptDiscountList.h"

#include "SyncDatabase.h"

#include <QtEndian>

#include <cstring>

namespace {

// The format's word, the first number of what is packed: a list packed otherwise does not
// unpack.
constexpr quint64 FORMAT = 0x4b444c31; // "KDL1"

// Stored as one byte before each value, so the order of these names is part of the format:
// reordering them under the same FORMAT would misread lists already kept.
enum Kind : char { Null, Integer, Real, Text, Blob };

// Appends values one after another, with numbers and lengths as eight little-endian bytes. The
// text "abc" takes 12 bytes: one for the kind, eight for the length, three of UTF-8.
class Packer {
public:
    // Only a reservation: 10 rows reserve 2256 bytes, and the buffer still grows when they need
    // more.
    explicit Packer(size_t rows) { _bytes.reserve(qsizetype(rows) * 224 + 16); }

    void number(quint64 value) {
        const quint64 little = qToLittleEndian(value);
        _bytes.append(reinterpret_cast<const char*>(&little), sizeof little);
    }
    // False for a type without a kind, an Int among them, which makes pack() give up the whole
    // list instead of storing a value it could not restore.
    bool value(const QVariant& value) {
        switch (value.typeId()) {
        case QMetaType::UnknownType:
            _bytes.append(char(Null));
            return true;
        case QMetaType::LongLong:
            _bytes.append(char(Integer));
            number(quint64(value.toLongLong()));
            return true;
        case QMetaType::Double: {
            _bytes.append(char(Real));
            const double real = value.toDouble();
            // The bits are copied, not converted, so the same double comes back.
            quint64 bits;
            std::memcpy(&bits, &real, sizeof bits);
            number(bits);
            return true;
        }
        case QMetaType::QString:
            _bytes.append(char(Text));
            bytes(value.toString().toUtf8());
            return true;
        case QMetaType::QByteArray:
            _bytes.append(char(Blob));
            bytes(value.toByteArray());
            return true;
        default:
            return false;
        }
    }
    QByteArray packed() const { return qCompress(_bytes); }

private:
    void bytes(const QByteArray& data) {
        number(quint64(data.size()));
        _bytes.append(data);
    }
    QByteArray _bytes;
};

// Walks the bytes without copying them, so they must outlive it. Reads check what is left before
// they move on, and return nothing when it is too little.
class Unpacker {
public:
    explicit Unpacker(QByteArrayView bytes)
        : _at(bytes.data())
        , _end(bytes.data() + bytes.size()) {}

    bool atEnd() const { return _at == _end; }
    std::optional<quint64> number() {
        if (_end - _at < qsizetype(sizeof(quint64)))
            return std::nullopt;
        quint64 little;
        std::memcpy(&little, _at, sizeof little);
        _at += sizeof little;
        return qFromLittleEndian(little);
    }
    std::optional<QVariant> value() {
        if (_at == _end)
            return std::nullopt;
        const char kind = *_at++;
        if (kind == Null)
            return QVariant();
        // Every kind but Null goes on with eight bytes: the integer itself, the bits of the real,
        // or the length of the text or blob.
        const std::optional<quint64> n = number();
        if (!n)
            return std::nullopt;
        switch (kind) {
        case Integer:
            return QVariant(qint64(*n));
        case Real: {
            double real;
            std::memcpy(&real, &*n, sizeof real);
            return QVariant(real);
        }
        case Text:
        case Blob: {
            // Checked before the pointer moves: a length of 50 with 10 bytes left is refused.
            if (*n > quint64(_end - _at))
                return std::nullopt;
            const char* data = _at;
            _at += *n;
            return kind == Text ? QVariant(QString::fromUtf8(data, qsizetype(*n)))
                                : QVariant(QByteArray(data, qsizetype(*n)));
        }
        default:
            return std::nullopt;
        }
    }

private:
    const char* _at;
    const char* _end;
};

} // namespace

namespace {

bool schemaComplete(SyncDatabase& db) {
    // Stays -1 when the select delivers no row. The count must match exactly, so a schema created
    // only in part is taken as missing.
    qint64 objects = -1;
    return db.selectEach(LocalDBQueries::selectKeptListSchema(),
                         [&objects](const ColumnValues& columns) { objects = columns.value(0).toLongLong(); }) &&
           objects == LocalDBQueries::keptListSchemaObjects();
}

} // namespace

std::optional<DiscountRows> KeptDiscountList::read(SyncDatabase& db, DiscountTable table) {
    if (!schemaComplete(db))
        return std::nullopt;
    QByteArray packed;
    if (!db.selectEach(LocalDBQueries::selectKeptDiscountList(table),
                       [&packed](const ColumnValues& columns) { packed = columns.value(0).toByteArray(); }) ||
        packed.isEmpty())
        return std::nullopt;
    return unpack(packed);
}

bool KeptDiscountList::keep(SyncDatabase& db, DiscountTable table, const DiscountRows& rows) {
    const QByteArray packed = pack(rows);
    // A list without rows does not end here: it still packs the format word and a count of 0, so
    // an empty table's list can be kept too.
    if (packed.isEmpty())
        return false;
    // A failure part of the way can leave some of the schema written in the open transaction;
    // GetLocalDBDiscounts rolls it back on false.
    if (!schemaComplete(db))
        for (const Statement& statement : LocalDBQueries::createKeptListSchema())
            if (!db.requests().writeUnlessLocked(statement))
                return false;
    return db.requests().writeUnlessLocked(LocalDBQueries::replaceKeptDiscountList(table, packed));
}

QByteArray KeptDiscountList::pack(const DiscountRows& rows) {
    Packer packer(rows.size());
    packer.number(FORMAT);
    packer.number(rows.size());
    for (const DiscountRow& row : rows)
        for (const auto member : DiscountRow::members())
            if (!packer.value(row.*member))
                return {};
    return packer.packed();
}

std::optional<DiscountRows> KeptDiscountList::unpack(QByteArrayView packed) {
    // The compressed form opens with the size it unpacks to, which is allocated at once: no more
    // than the compression can make of what is there.
    constexpr qsizetype MOST_A_BYTE_UNPACKS_TO = 1032;
    // With 100 bytes packed, a stated size of 104232 divides to 101 and is refused, while 104231
    // divides to 100 and passes.
    if (packed.size() < 4 ||
        qFromBigEndian<quint32>(packed.data()) / MOST_A_BYTE_UNPACKS_TO > quint64(packed.size()))
        return std::nullopt;
    const QByteArray bytes = qUncompress(reinterpret_cast<const uchar*>(packed.data()), packed.size());
    Unpacker unpacker(bytes);
    // Bytes that do not uncompress give an empty array: number() then returns nothing, which
    // differs from FORMAT and is refused below.
    const std::optional<quint64> format = unpacker.number();
    const std::optional<quint64> count = unpacker.number();
    // Each row takes at least one byte a value: a count beyond that is not ours.
    if (format != FORMAT || !count ||
        *count > quint64(bytes.size()) / quint64(DiscountRow::members().size()))
        return std::nullopt;
    DiscountRows rows(*count);
    for (DiscountRow& row : rows)
        for (const auto member : DiscountRow::members()) {
            std::optional<QVariant> value = unpacker.value();
            if (!value)
                return std::nullopt;
            row.*member = std::move(*value);
        }
    // Bytes left over mean that the rows were not laid out as they were just read, so the values
    // cannot be relied on.
    if (!unpacker.atEnd())
        return std::nullopt;
    return rows;
}
