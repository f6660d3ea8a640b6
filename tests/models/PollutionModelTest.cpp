/*
 * Checks how PollutionModel reads an air-pollution answer and how it names its index. A recorded
 * real answer is mapped field by field from the first element of its list. Malformed or partial
 * bodies fall back either to a model with every field absent or to zero components. aqiDescription
 * gives words only for the indices 1 to 5.
 */
#include <gtest/gtest.h>

#include "Data/PollutionModel.h"
#include "ModelTestSupport.h"

using namespace kestrova;

namespace {

// Builds the model expected once the answer's list has a first element: every component is zero
// and only the index is set.
PollutionModel allZero(qint64 aqi) {
    PollutionModel p;
    p.aqi = aqi;
    p.co = p.no = p.no2 = p.o3 = p.so2 = p.pm2_5 = p.pm10 = p.nh3 = 0.0;
    return p;
}

}  // namespace

TEST(PollutionModel, MapsTheFirstElementOfARealAnswer) {
    const PollutionModel delhi(modelFixture("air_pollution_delhi.json"));
    PollutionModel expected;
    expected.aqi = 5;
    expected.co = 1468.7;
    expected.no = 21.46;
    expected.no2 = 68.54;
    expected.o3 = 0.01;
    expected.so2 = 37.67;
    expected.pm2_5 = 287.4;
    expected.pm10 = 341.9;
    expected.nh3 = 24.32;
    EXPECT_EQ(delhi, expected);
    EXPECT_EQ(delhi.aqiDescription(), "Very Poor");
}

// The cases fall into two outcomes. When list is missing, is not an array, is empty, or the body
// is not JSON, every field stays absent, as in a default PollutionModel. Once list has a first
// element, even null or an empty object, the components become zero. The index is zero unless it
// is given as a JSON number, so the text "2" gives zero.
TEST(PollutionModel, MissingPartsGiveAbsentOrZeroFields) {
    struct Case {
        const char* body;
        PollutionModel expected;
    };
    // Only the first element counts: the last case has a second element with index 5, yet the
    // expected model keeps index 2 and the single component of the first.
    PollutionModel onlyCo = allZero(2);
    onlyCo.co = 201.94;
    const Case cases[] = {
        {R"({"coord":{"lon":1,"lat":2}})", PollutionModel()},
        {R"({"list":[]})", PollutionModel()},
        {R"({"list":{"main":{"aqi":3}}})", PollutionModel()},
        {R"({"cod":"401","message":"Invalid API key"})", PollutionModel()},
        {"not json at all", PollutionModel()},
        {R"({"list":[{"main":{"aqi":3}}]})", allZero(3)},
        {R"({"list":[{"components":{"co":1}}]})",
         [] {
             PollutionModel p = allZero(0);
             p.co = 1.0;
             return p;
         }()},
        {R"({"list":[{}]})", allZero(0)},
        {R"({"list":[null]})", allZero(0)},
        {R"({"list":[{"main":{"aqi":"2"},"components":{"co":"201.94","no2":null}}]})", allZero(0)},
        {R"({"list":[{"main":{"aqi":2},"components":{"co":201.94}},{"main":{"aqi":5}}]})", onlyCo},
    };
    for (const Case& test : cases)
        EXPECT_EQ(PollutionModel(JSON::parse(test.body)), test.expected) << test.body;
}

TEST(PollutionModel, IndexWords) {
    struct Case {
        std::optional<qint64> aqi;
        const char* text;
    };
    // Words exist for 1 to 5 only. 4294967297 is 2^32 + 1, so a reading that kept only the low 32
    // bits would see 1, where the expected text is empty.
    const Case cases[] = {
        {1, "Good"}, {2, "Fair"}, {3, "Moderate"}, {4, "Poor"},        {5, "Very Poor"},
        {0, ""},     {6, ""},     {-1, ""},        {std::nullopt, ""}, {Q_INT64_C(4294967297), ""},
    };
    for (const Case& test : cases) {
        PollutionModel p;
        p.aqi = test.aqi;
        // value_or(-999) only labels a failure message, so an absent index prints as -999.
        EXPECT_EQ(p.aqiDescription(), QString(test.text)) << test.aqi.value_or(-999);
    }
}
