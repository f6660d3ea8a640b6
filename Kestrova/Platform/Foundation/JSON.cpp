#include "Platform/Foundation/JSON.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrova {

JSON::JSON(const QJsonValue& v) : value(v.isUndefined() ? QJsonValue(QJsonValue::Null) : v) {}

JSON JSON::parse(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || doc.isNull()) {
        // QJsonDocument only takes objects and arrays at the top; a bare scalar is still
        // JSON, so wrap it to read it.
        const QByteArray trimmed = body.trimmed();
        if (trimmed.isEmpty()) return JSON();
        const QJsonDocument wrapped = QJsonDocument::fromJson("[" + trimmed + "]", &error);
        if (error.error != QJsonParseError::NoError || !wrapped.isArray() || wrapped.array().size() != 1)
            return JSON();
        return JSON(wrapped.array().at(0));
    }
    return doc.isObject() ? JSON(QJsonValue(doc.object())) : JSON(QJsonValue(doc.array()));
}

JSON JSON::operator[](const QString& key) const {
    if (!value.isObject()) return JSON();
    return JSON(value.toObject().value(key));
}

JSON JSON::operator[](qsizetype index) const {
    if (!value.isArray()) return JSON();
    const QJsonArray array = value.toArray();
    if (index < 0 || index >= array.size()) return JSON();
    return JSON(array.at(index));
}

template <typename T>
static std::optional<T> integral(const QJsonValue& v) {
    if (!v.isDouble()) return std::nullopt;
    // Qt keeps integers that fit in 64 bits exactly; read those without going through double.
    const QVariant var = v.toVariant();
    if (var.typeId() == QMetaType::LongLong) {
        const qint64 i = var.toLongLong();
        if (i < qint64(std::numeric_limits<T>::min()) || i > qint64(std::numeric_limits<T>::max()))
            return std::nullopt;
        return T(i);
    }
    const double d = std::trunc(v.toDouble());
    if (!std::isfinite(d)) return std::nullopt;
    // The bounds are exact powers of two, so the comparison is exact in double.
    if (d < double(std::numeric_limits<T>::min()) || d >= -double(std::numeric_limits<T>::min()))
        return std::nullopt;
    return T(d);
}

std::optional<int> JSON::intValue() const { return integral<int>(value); }
std::optional<qint64> JSON::int64Value() const { return integral<qint64>(value); }

std::optional<float> JSON::floatValue() const {
    if (!value.isDouble()) return std::nullopt;
    // A number beyond the float range would become infinity, which no display or
    // rounding downstream can use: like the integer getters, it reads as nothing.
    const double d = value.toDouble();
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return std::nullopt;
    return float(d);
}

std::optional<double> JSON::doubleValue() const {
    if (!value.isDouble()) return std::nullopt;
    return value.toDouble();
}

std::optional<QString> JSON::stringValue() const {
    if (!value.isString()) return std::nullopt;
    return value.toString();
}

std::optional<QList<JSON>> JSON::arrayValue() const {
    if (!value.isArray()) return std::nullopt;
    QList<JSON> out;
    const QJsonArray array = value.toArray();
    out.reserve(array.size());
    for (const QJsonValue& item : array) out.append(JSON(item));
    return out;
}

std::optional<QList<JSON>> JSON::arrayValue(qsizetype atMost) const {
    if (!value.isArray()) return std::nullopt;
    QList<JSON> out;
    const QJsonArray array = value.toArray();
    const qsizetype count = std::clamp(atMost, qsizetype(0), array.size());
    out.reserve(count);
    for (qsizetype i = 0; i < count; ++i) out.append(JSON(array.at(i)));
    return out;
}

std::optional<QStringList> JSON::objectKeys() const {
    if (!value.isObject()) return std::nullopt;
    return value.toObject().keys();
}

}  // namespace kestrova
