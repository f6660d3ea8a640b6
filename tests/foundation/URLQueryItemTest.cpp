#include <gtest/gtest.h>

#include <QUrl>
#include <QUrlQuery>

#include "HostileKeys.h"
#include "Platform/Foundation/URLQueryItem.h"

using kestrova::percentEncodedQuery;
using kestrova::URLQueryItem;

// The queries the weather chains send with ordinary keys, byte for byte as they went out
// before one function wrote them all (the URL text keys the cache).
TEST(URLQueryItem, OrdinaryQueriesKeepTheirExactText) {
    struct Case {
        QList<URLQueryItem> items;
        const char* text;
    };
    const Case cases[] = {
        {{{"lat", "24.7136"}, {"lon", "46.0"}, {"units", "Metric"}, {"lang", "ar"}},
         "lat=24.7136&lon=46.0&units=Metric&lang=ar"},
        {{{"lat", "-1e-05"}, {"lon", "-0.0"}, {"units", "Metric"}, {"lang", "zh"}},
         "lat=-1e-05&lon=-0.0&units=Metric&lang=zh"},
        {{{"lat", "24.713600"}, {"lon", "-46.675300"}, {"units", "Metric"}, {"cnt", "12"}},
         "lat=24.713600&lon=-46.675300&units=Metric&cnt=12"},
        {{{"APPID", "sampleappid0123456789abcdef01234"}, {"lang", "En"}},
         "APPID=sampleappid0123456789abcdef01234&lang=En"},
        {{{"APPID", "Key_v2.x~1-A"}}, "APPID=Key_v2.x~1-A"},
        {{{"APPID", "(null)", true}, {"lang", "Ar"}}, "APPID=(null)&lang=Ar"},
        {{{"latitude", "41.0082"}, {"longitude", "28.9784"}, {"method", "13"}},
         "latitude=41.0082&longitude=28.9784&method=13"},
        {{{"lang", ""}}, "lang="},
        {{}, ""},
    };
    for (const Case& test : cases)
        EXPECT_EQ(percentEncodedQuery(test.items), QString(test.text)) << test.text;
}

// A key holding "&", "#", "=", "+", spaces, "%" or Arabic letters stays one value: a server
// reads back the same members, in the same order, with the key whole, and no fragment.
TEST(URLQueryItem, EveryValueStaysOneValue) {
    QList<kestrova::testing::HostileKey> keys = kestrova::testing::hostileKeys();
    keys.append({QStringLiteral("a b+c=d&e#f?g/h;i,j"), {}});
    for (const auto& k : keys) {
        const QList<URLQueryItem> items{{"lat", "24.7136"}, {"APPID", k.key}, {"lang", k.key}};
        const QString query = percentEncodedQuery(items);
        const QString target = "/data/2.5/weather?" + query;
        const auto read = kestrova::testing::decodedQueryItems(target);
        ASSERT_EQ(read.size(), items.size()) << query.toStdString();
        for (qsizetype i = 0; i < items.size(); ++i) {
            EXPECT_EQ(read[i].first, items[i].name) << query.toStdString();
            EXPECT_EQ(read[i].second, items[i].value) << query.toStdString();
        }
        const QUrl url("https://h" + target, QUrl::StrictMode);
        EXPECT_TRUE(url.isValid()) << query.toStdString();
        EXPECT_FALSE(url.hasFragment()) << query.toStdString();
        EXPECT_EQ(QUrlQuery(url).queryItemValue("APPID", QUrl::FullyDecoded), k.key);
        // Only ASCII goes out: non-ASCII letters are escaped as their UTF-8 bytes.
        for (QChar ch : query) EXPECT_LT(ch.unicode(), 0x80) << query.toStdString();
    }
}
