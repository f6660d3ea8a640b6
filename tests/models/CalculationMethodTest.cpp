/*
 * Checks how CalculationMethod maps stored numbers to cases, its picker order, and its English
 * names. Each listed number must give exactly the expected case or none, and each case from
 * allCases must survive a round trip through rawValue. The picker order is compared against
 * allCases with its first row moved to the end. Every English name must be non-empty and differ
 * from all the others.
 */
#include <gtest/gtest.h>

#include <set>

#include "Data/CalculationMethod.h"

using namespace kestrova;

TEST(CalculationMethod, NumbersMapToCasesAndBack) {
    struct Case {
        qint64 number;
        std::optional<CalculationMethod::Case> method;
    };
    // Numbers 6 and 16 are gaps inside and just past the range, while -1 and 99 lie outside it.
    // 4294967300 is 2^32 + 4, so a number cut to 32 bits would match case 4; it must map to none.
    const Case cases[] = {
        {0, CalculationMethod::shiaIthnaAnsari},
        {1, CalculationMethod::karachi},
        {2, CalculationMethod::northAmerica},
        {3, CalculationMethod::muslimWorldLeague},
        {4, CalculationMethod::ummAlQura},
        {5, CalculationMethod::egypt},
        {6, std::nullopt},
        {7, CalculationMethod::tehran},
        {8, CalculationMethod::gulfRegion},
        {9, CalculationMethod::kuwait},
        {10, CalculationMethod::qatar},
        {11, CalculationMethod::singapore},
        {12, CalculationMethod::france},
        {13, CalculationMethod::turkey},
        {14, CalculationMethod::russia},
        {15, CalculationMethod::moonsighting},
        {16, std::nullopt},
        {-1, std::nullopt},
        {99, std::nullopt},
        {Q_INT64_C(4294967300), std::nullopt},
    };
    for (const Case& test : cases) {
        const std::optional<CalculationMethod> method = CalculationMethod::fromRawValue(test.number);
        ASSERT_EQ(method.has_value(), test.method.has_value()) << test.number;
        // Only numbers that map to a case go on to the case and round-trip checks.
        if (!method) continue;
        EXPECT_EQ(CalculationMethod::Case(*method), *test.method) << test.number;
        EXPECT_EQ(method->rawValue(), test.number);
    }
    for (const CalculationMethod& method : CalculationMethod::allCases())
        EXPECT_EQ(CalculationMethod::fromRawValue(method.rawValue()), method);
    // The default number is 4, which the table above maps to ummAlQura.
    EXPECT_EQ(CalculationMethod::defaultRawValue, 4);
    EXPECT_STREQ(CalculationMethod::defaultsKey, "PrayerMethod");
}

TEST(CalculationMethod, PickerOrderListsEveryMethodOnceWithShiaLast) {
    const QList<CalculationMethod>& order = CalculationMethod::pickerOrder();
    ASSERT_EQ(order.size(), 15);
    EXPECT_EQ(order.first().englishName(), "University of Islamic Sciences, Karachi");
    EXPECT_EQ(order.last().englishName(), "Shia Ithna-Ansari");
    // The table of numbers with its first row moved to the end.
    QList<CalculationMethod> expected = CalculationMethod::allCases();
    // Moving row 0 (shiaIthnaAnsari) to the end puts karachi first, in agreement with the name
    // checks above.
    expected.append(expected.takeFirst());
    EXPECT_EQ(order, expected);
    // Fifteen distinct numbers show that no method appears twice in the picker.
    std::set<qint64> numbers;
    for (const CalculationMethod& m : order) numbers.insert(m.rawValue());
    EXPECT_EQ(numbers.size(), 15u);
}

TEST(CalculationMethod, EnglishNamesAreTheKeysAndKeepTheirLetters) {
    EXPECT_EQ(
        CalculationMethod(CalculationMethod::turkey).englishName(),
        QString::fromUtf8("Diyanet \xC4\xB0\xC5\x9Fleri Ba\xC5\x9Fkanl\xC4\xB1\xC4\x9F\xC4\xB1, Turkey"));
    EXPECT_EQ(CalculationMethod(CalculationMethod::ummAlQura).englishName(),
              "Umm Al-Qura University, Makkah");
    EXPECT_EQ(CalculationMethod(CalculationMethod::france).englishName(),
              "Union Organization islamic de France");
    // A set of 15 names shows no two methods share a name, which the names need because they serve
    // as keys.
    std::set<QString> names;
    for (const CalculationMethod& m : CalculationMethod::allCases()) {
        EXPECT_FALSE(m.englishName().isEmpty()) << m.rawValue();
        names.insert(m.englishName());
    }
    EXPECT_EQ(names.size(), 15u);
}
