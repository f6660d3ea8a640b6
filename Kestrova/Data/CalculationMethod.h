#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace kestrova {

// The prayer-time calculation method; its raw value is the prayer service's "method"
// number (0 to 15, no 6). The choice lives under the defaults key "PrayerMethod".
class CalculationMethod {
public:
    enum Case : qint64 {
        shiaIthnaAnsari = 0,
        karachi = 1,
        northAmerica = 2,
        muslimWorldLeague = 3,
        ummAlQura = 4,
        egypt = 5,
        tehran = 7,
        gulfRegion = 8,
        kuwait = 9,
        qatar = 10,
        singapore = 11,
        france = 12,
        turkey = 13,
        russia = 14,
        moonsighting = 15,
    };

    static constexpr const char* defaultsKey = "PrayerMethod";
    // The method number used when none is stored.
    static constexpr qint64 defaultRawValue = 4;

    constexpr CalculationMethod(Case c) : value(c) {}
    // 0 to 5 and 7 to 15 give their case; anything else none.
    static std::optional<CalculationMethod> fromRawValue(qint64 rawValue);

    constexpr qint64 rawValue() const { return qint64(value); }
    constexpr operator Case() const { return value; }

    // The English name, the key of the localized text.
    QString englishName() const;
    // The localized name (the English name where the table has none).
    QString displayName() const;

    // The fifteen methods in the order of the method sheet: Karachi first, Shia Ithna-Ansari last.
    static const QList<CalculationMethod>& pickerOrder();
    // The fifteen methods in the order of their numbers.
    static const QList<CalculationMethod>& allCases();

private:
    Case value;
};

}  // namespace kestrova
