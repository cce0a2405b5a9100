// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeptDiscountList.h"

#include "SyncDatabase.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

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
    qint64 objects = -1;
    return db.selectEach(LocalDBQueries::selectKeptListSchema(), [&objects](const ColumnValues& columns) {
        objects = columns.value(0).toLongLong();
    }) && objects == LocalDBQueries::keptListSchemaObjects();
}

struct Found {
    KeptDiscountList::Tables tables;
    quint64 fileBytes = 0;
};

std::optional<Found> tablesNow(SyncDatabase& db, DiscountTable table) {
    std::optional<Found> found;
    quint64 pages = 0;
    quint64 pageSize = 0;
    const auto number = [](const ColumnValues& columns, int c) {
        return quint64(std::max<qint64>(0, columns.value(c).toLongLong()));
    };
    if (!db.selectEach(LocalDBQueries::selectKeptListTables(table),
                       [&](const ColumnValues& columns) {
                           const auto n = [&](int c) { return number(columns, c); };
                           found = Found{{n(0), n(1), n(2), n(3), n(4), n(5)}, 0};
                       }) ||
        !db.selectEach(LocalDBQueries::selectPageCount(),
                       [&](const ColumnValues& columns) { pages = number(columns, 0); }) ||
        !db.selectEach(LocalDBQueries::selectPageSize(),
                       [&](const ColumnValues& columns) { pageSize = number(columns, 0); }) ||
        !found)
        return std::nullopt;
    found->fileBytes = pages * pageSize;
    return found;
}

// A row of a list takes its values from one row of each table, so the whole list can hold no
// more than a fixed part a row and the file's bytes besides.
constexpr quint64 MOST_BYTES_A_ROW = 1024;

// Rows spread over the list, first and last among them, read again from the tables: a list
// whose values were altered, however well it is packed, differs from them.
constexpr size_t ROWS_CHECKED = 8;

bool sampleMatches(SyncDatabase& db, DiscountTable table, const DiscountRows& rows) {
    if (rows.empty())
        return true;
    for (size_t i = 0; i < ROWS_CHECKED; ++i) {
        const DiscountRow& kept = rows[i * (rows.size() - 1) / (ROWS_CHECKED - 1)];
        bool same = false;
        if (!db.selectEach(
                LocalDBQueries::selectDiscountListRows(table, kept.discountId),
                [&](const ColumnValues& columns) { same = same || DiscountRow::read(columns) == kept; }) ||
            !same)
            return false;
    }
    return true;
}

} // namespace

quint64 KeptDiscountList::format() {
    static const quint64 word = [] {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // How the values are packed: a change here needs a change of this text.
        hash.addData("word, tables, row count, then each value: kind (null, integer, real, text, blob) "
                     "and its eight-byte number or its length and bytes");
        for (const DiscountTable table : {DiscountTable::Mass, DiscountTable::Personal})
            hash.addData(LocalDBQueries::selectDiscountList(table).text.toUtf8());
        hash.addData(QByteArray::number(qsizetype(DiscountRow::members().size())));
        hash.addData(DiscountRow().toMap().keys().join(QLatin1Char(',')).toUtf8());
        return qFromLittleEndian<quint64>(hash.result().constData());
    }();
    return word;
}

std::optional<DiscountRows> KeptDiscountList::read(SyncDatabase& db, DiscountTable table) {
    if (!schemaComplete(db))
        return std::nullopt;
    const std::optional<Found> now = tablesNow(db, table);
    if (!now)
        return std::nullopt;
    QByteArray packed;
    if (!db.selectEach(LocalDBQueries::selectKeptDiscountList(table),
                       [&packed](const ColumnValues& columns) { packed = columns.value(0).toByteArray(); }) ||
        packed.isEmpty())
        return std::nullopt;
    std::optional<Unpacked> unpacked = unpack(packed, now->tables.rows * MOST_BYTES_A_ROW + now->fileBytes);
    if (!unpacked || unpacked->tables != now->tables || unpacked->rows.size() != now->tables.rows ||
        !sampleMatches(db, table, unpacked->rows))
        return std::nullopt;
    return std::move(unpacked->rows);
}

bool KeptDiscountList::keep(SyncDatabase& db, DiscountTable table, const DiscountRows& rows) {
    const std::optional<Found> now = tablesNow(db, table);
    if (!now)
        return false;
    const QByteArray packed = pack(rows, now->tables);
    if (packed.isEmpty())
        return false;
    if (!schemaComplete(db))
        for (const Statement& statement : LocalDBQueries::createKeptListSchema())
            if (!db.requests().writeUnlessLocked(statement))
                return false;
    return db.requests().writeUnlessLocked(LocalDBQueries::replaceKeptDiscountList(table, packed));
}

QByteArray KeptDiscountList::pack(const DiscountRows& rows, const Tables& tables) {
    Packer packer(rows.size());
    packer.number(format());
    for (const quint64 n :
         {tables.rows, tables.lastRow, tables.products, tables.lastProduct, tables.types, tables.lastType})
        packer.number(n);
    packer.number(rows.size());
    for (const DiscountRow& row : rows)
        for (const auto member : DiscountRow::members())
            if (!packer.value(row.*member))
                return {};
    return packer.packed();
}

QByteArray KeptDiscountList::pack(const DiscountRows& rows) {
    return pack(rows, Tables());
}

std::optional<KeptDiscountList::Unpacked> KeptDiscountList::unpack(QByteArrayView packed, quint64 mostBytes) {
    // The compressed form opens with the size it unpacks to, which is allocated at once: no more
    // than the compression can make of what is there, nor than the list's rows can hold.
    constexpr qsizetype MOST_A_BYTE_UNPACKS_TO = 1032;
    if (packed.size() < 4)
        return std::nullopt;
    const quint32 size = qFromBigEndian<quint32>(packed.data());
    if (size / MOST_A_BYTE_UNPACKS_TO > quint64(packed.size()) || size > mostBytes)
        return std::nullopt;
    const QByteArray bytes = qUncompress(reinterpret_cast<const uchar*>(packed.data()), packed.size());
    Unpacker unpacker(bytes);
    if (unpacker.number() != format())
        return std::nullopt;
    Unpacked unpacked;
    Tables& t = unpacked.tables;
    for (quint64* n : {&t.rows, &t.lastRow, &t.products, &t.lastProduct, &t.types, &t.lastType}) {
        const std::optional<quint64> value = unpacker.number();
        if (!value)
            return std::nullopt;
        *n = *value;
    }
    const std::optional<quint64> count = unpacker.number();
    // Each row takes at least one byte a value: a count beyond that is not ours.
    if (!count || *count > quint64(bytes.size()) / quint64(DiscountRow::members().size()))
        return std::nullopt;
    unpacked.rows.resize(*count);
    for (DiscountRow& row : unpacked.rows)
        for (const auto member : DiscountRow::members()) {
            std::optional<QVariant> value = unpacker.value();
            if (!value)
                return std::nullopt;
            row.*member = std::move(*value);
        }
    if (!unpacker.atEnd())
        return std::nullopt;
    return unpacked;
}
