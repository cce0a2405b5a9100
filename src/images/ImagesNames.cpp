// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImagesNames.h"

#include <QDir>
#include <QRegularExpression>

#include <cmath>
#include <limits>

// Checks loosely typed values before they become part of a picture's record, request or path.
// Suffixes and views must equal one of the known constants exactly, numbers must convert to qint64
// without loss, and file names must stay inside the folder they are joined to. The functions keep
// no changing state, and a refused value gives false or nothing instead of a substitute.
bool ImagesNames::isSuffix(const QString& suffix) {
    return suffix == DISCOUNTS_RENDERER || suffix == SALES_RENDERER || suffix == DETAIL_IMG;
}

bool ImagesNames::isView(const QString& view) {
    return view == VIEW_DISCOUNTS || view == VIEW_SALES || view == VIEW_DETAIL;
}

namespace ImageFiles {

std::optional<qint64> toInteger(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // A larger value would turn negative in the conversion.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        // JSON numbers arrive as doubles; only whole ones well inside the exact range count.
        const double number = value.toDouble();
        // Doubles hold every whole number up to 2^53, about 9.007e15, so 12.0 gives 12 while 12.5,
        // NaN and 1e16 give nothing.
        if (!std::isfinite(number) || number != std::trunc(number) || std::fabs(number) > 9.0e15)
            return std::nullopt;
        return qint64(number);
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        // Eighteen digits always fit a qint64, whose maximum has nineteen, so the conversion below
        // cannot overflow.
        static const QRegularExpression decimal(QStringLiteral("^-?[0-9]{1,18}$"));
        const QString text = value.toString();
        if (!decimal.match(text).hasMatch())
            return std::nullopt;
        return text.toLongLong();
    }
    default:
        return std::nullopt;
    }
}

bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

} // namespace ImageFiles
