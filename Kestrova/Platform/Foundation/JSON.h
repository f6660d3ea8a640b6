#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

namespace kestrova {

// A read-only JSON value with member look-ups that never fail: a missing member, an
// index out of range or a look-up on a value of the wrong kind gives the null value,
// and look-ups chain. The getters give a value only when the JSON has the right kind.
class JSON {
public:
    JSON() = default;
    explicit JSON(const QJsonValue& value);

    // The value of a response body; a body that is not JSON gives the null value.
    static JSON parse(const QByteArray& body);

    JSON operator[](const QString& key) const;
    JSON operator[](const char* key) const { return (*this)[QString::fromUtf8(key)]; }
    JSON operator[](qsizetype index) const;
    JSON operator[](int index) const { return (*this)[qsizetype(index)]; }

    bool isNull() const { return value.isNull() || value.isUndefined(); }
    bool isObject() const { return value.isObject(); }
    bool isArray() const { return value.isArray(); }
    bool isString() const { return value.isString(); }
    bool isNumber() const { return value.isDouble(); }

    // Numbers only (never text or booleans). A fractional number is truncated toward
    // zero for the integer getters; a number outside the target range gives nothing.
    std::optional<int> intValue() const;
    std::optional<qint64> int64Value() const;
    std::optional<float> floatValue() const;
    std::optional<double> doubleValue() const;
    // JSON strings only.
    std::optional<QString> stringValue() const;
    // JSON arrays only.
    std::optional<QList<JSON>> arrayValue() const;
    // The same, of at most the first atMost items: a long outside list is never copied whole.
    std::optional<QList<JSON>> arrayValue(qsizetype atMost) const;
    // JSON objects only: the member names in the document's order is not kept by Qt,
    // so callers look members up by name.
    std::optional<QStringList> objectKeys() const;

    const QJsonValue& raw() const { return value; }

private:
    QJsonValue value = QJsonValue(QJsonValue::Null);
};

}  // namespace kestrova
