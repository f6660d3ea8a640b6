/*
 * Checks the JSON wrapper's tolerant reading: a body that does not parse becomes null, indexing
 * into null or the wrong kind stays null, and each typed getter returns a value only for its own
 * kind. Nothing throws. A failed lookup shows up as an empty optional or a null JSON value, so
 * chained indexing needs no checks between steps.
 */
#include "Platform/Foundation/JSON.h"

#include <gtest/gtest.h>

using kestrova::JSON;

TEST(JSON, BodyThatIsNotJsonIsNull) {
    for (const char* body : {"", "<html>502 Bad Gateway</html>", "{\"cod\":200", "   "}) {
        const JSON json = JSON::parse(body);
        EXPECT_TRUE(json.isNull()) << body;
        // Indexing a null value by key or position gives null again, so a chain of lookups is safe
        // to write in one expression.
        EXPECT_TRUE(json["cod"]["x"][3].isNull()) << body;
        EXPECT_FALSE(json["cod"].intValue().has_value()) << body;
    }
    // A bare scalar at the top level is valid JSON and can be read directly.
    EXPECT_EQ(JSON::parse("42").intValue(), 42);
    EXPECT_EQ(JSON::parse("\"401\"").stringValue(), QString("401"));
}

TEST(JSON, GettersTakeOnlyTheirOwnKind) {
    // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly. int64Value must still
    // return it exactly.
    const JSON json = JSON::parse(R"({"n":31.99,"neg":-2.7,"i":1718100000,"s":"401","b":true,
        "big":1e300,"i64":9007199254740993,"list":[1,2],"obj":{"a":1},"null":null})");
    struct Case {
        const char* key;
        std::optional<int> i;
        std::optional<qint64> i64;
        bool hasDouble;
        bool hasFloat;
        bool hasString;
        bool hasList;
    };
    // Integer getters truncate toward zero (31.99 to 31, -2.7 to -2). Strings and booleans never
    // become numbers. 1e300 fits a double but not a float or any integer.
    const Case cases[] = {
        {"n", 31, 31, true, true, false, false},
        {"neg", -2, -2, true, true, false, false},
        {"i", 1718100000, 1718100000, true, true, false, false},
        {"s", std::nullopt, std::nullopt, false, false, true, false},
        {"b", std::nullopt, std::nullopt, false, false, false, false},
        {"big", std::nullopt, std::nullopt, true, false, false, false},
        {"i64", std::nullopt, Q_INT64_C(9007199254740993), true, true, false, false},
        {"list", std::nullopt, std::nullopt, false, false, false, true},
        {"obj", std::nullopt, std::nullopt, false, false, false, false},
        {"null", std::nullopt, std::nullopt, false, false, false, false},
        {"missing", std::nullopt, std::nullopt, false, false, false, false},
    };
    for (const Case& c : cases) {
        const JSON v = json[c.key];
        EXPECT_EQ(v.intValue(), c.i) << c.key;
        EXPECT_EQ(v.int64Value(), c.i64) << c.key;
        EXPECT_EQ(v.doubleValue().has_value(), c.hasDouble) << c.key;
        EXPECT_EQ(v.floatValue().has_value(), c.hasFloat) << c.key;
        EXPECT_EQ(v.stringValue().has_value(), c.hasString) << c.key;
        EXPECT_EQ(v.arrayValue().has_value(), c.hasList) << c.key;
    }
    // The float getter matches the float nearest 31.99.
    EXPECT_FLOAT_EQ(*json["n"].floatValue(), 31.99f);
    EXPECT_EQ(json["list"][1].intValue(), 2);
    EXPECT_TRUE(json["list"][2].isNull());
    // A negative index or a key on an array gives null, as an out-of-range index does.
    EXPECT_TRUE(json["list"][-1].isNull());
    EXPECT_TRUE(json["list"]["a"].isNull());
    EXPECT_EQ(json["obj"]["a"].intValue(), 1);
    EXPECT_TRUE(json["obj"][0].isNull());
}

TEST(JSON, ArrayValueOfAtMostSomeItemsTakesTheFirstOnes) {
    const JSON list = JSON::parse("[1,2,3]");
    // A zero or negative limit gives an empty list, not nothing. A limit past the end gives every
    // item.
    for (const auto& [atMost, expected] : std::initializer_list<std::pair<qsizetype, QList<int>>>{
             {-1, {}}, {0, {}}, {2, {1, 2}}, {3, {1, 2, 3}}, {100, {1, 2, 3}}}) {
        const std::optional<QList<JSON>> items = list.arrayValue(atMost);
        ASSERT_TRUE(items) << atMost;
        QList<int> got;
        for (const JSON& item : *items) got.append(item.intValue().value_or(-1));
        EXPECT_EQ(got, expected) << atMost;
    }
    // A non-array gives nothing, whatever the limit.
    EXPECT_FALSE(JSON::parse(R"({"a":1})").arrayValue(5));
}
