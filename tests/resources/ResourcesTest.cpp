// Every image and animation the screens ask for by name is in the bundle, loads, and
// draws something; animations loop without a jump and every layer of them shows.
#include <gtest/gtest.h>
#include <rlottie.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSvgRenderer>
#include <QTranslator>
#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Screens/Common/IconNames.h"

// Readable test names and failure messages for QString parameters.
void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }

namespace {

std::string testName(const ::testing::TestParamInfo<QString>& info) {
    QString n = info.param;
    for (QChar& c : n)
        if (!c.isLetterOrNumber()) c = '_';
    return n.toStdString();
}

const QStringList kIconCodes = {"01d", "01n", "02d", "02n", "03d", "03n", "04d", "04n", "09d",
                                "09n", "10d", "10n", "11d", "11n", "13d", "13n", "50d", "50n"};

// Images named by the screens: strips, day detail, air quality, the sun marker and the
// older screen's background and condition pictures.
const QStringList kNamedImages = {"pray",           "sunrise",        "sunset",       "043-warm",
                                  "042-cold",       "037-cloudy-2",   "visibility",   "028-drop",
                                  "025-humidity",   "048-umbrella",   "049-windy-2",  "airp",
                                  "ozone",          "air-quality",    "no2",          "o3",
                                  "pm10",           "pm25",           "039-sun",      "bg",
                                  "weather-clear",  "weather-moon",   "weather-few",  "weather-few-night",
                                  "weather-broken", "weather-shower", "weather-rain", "weather-rain-night",
                                  "weather-tstorm", "weather-snow",   "weather-mist"};

QByteArray resource(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int paintedPixels(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 16) ++n;
    return n;
}

QImage renderSvg(QSvgRenderer& r, int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    r.render(&p);
    return img;
}

std::unique_ptr<rlottie::Animation> loadAnimation(const QByteArray& json, const std::string& key) {
    return rlottie::Animation::loadFromData(json.toStdString(), key, "");
}

QImage renderFrame(rlottie::Animation& a, size_t frame, int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    rlottie::Surface s(reinterpret_cast<uint32_t*>(img.bits()), size_t(size), size_t(size),
                       size_t(img.bytesPerLine()));
    a.renderSync(frame, s);
    return img;
}

// Largest difference of any channel between two pictures of the same size.
int maxDifference(const QImage& a, const QImage& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return worst;
}

// rlottie reads a shape by its "ty", which must come first; Qt's writer sorts keys.
QByteArray writeForPlayer(const QJsonValue& v) {
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        QStringList keys = o.keys();
        std::stable_sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) {
            return (a == "ty" ? 0 : a == "p" ? 1 : 2) < (b == "ty" ? 0 : b == "p" ? 1 : 2);
        });
        QByteArray out = "{";
        for (const QString& k : keys) {
            if (out.size() > 1) out += ',';
            out += '"' + k.toUtf8() + "\":" + writeForPlayer(o.value(k));
        }
        return out + '}';
    }
    if (v.isArray()) {
        QByteArray out = "[";
        for (const auto& item : v.toArray()) {
            if (out.size() > 1) out += ',';
            out += writeForPlayer(item);
        }
        return out + ']';
    }
    return QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
}

// --------------------------------------------------------------------------------------

class NamedImage : public ::testing::TestWithParam<QString> {};

TEST_P(NamedImage, LoadsAndDrawsAtBothSizes) {
    const QString path = ":/images/" + GetParam() + ".svg";
    const QByteArray svg = resource(path);
    ASSERT_FALSE(svg.isEmpty()) << qPrintable(path);
    QSvgRenderer r(svg);
    ASSERT_TRUE(r.isValid()) << qPrintable(path);
    EXPECT_GT(r.viewBoxF().width(), 0);
    for (int size : {24, 120}) {
        const QImage img = renderSvg(r, size);
        // Something a person can see: at least 4 % of the square painted.
        EXPECT_GT(paintedPixels(img), size * size / 25) << qPrintable(path) << " at " << size;
        // Nothing spills to the very edge, where a neighbour's picture would touch it.
        if (GetParam() != "bg") {
            int edge = 0;
            for (int i = 0; i < size; ++i)
                edge += (qAlpha(img.pixel(i, 0)) > 16) + (qAlpha(img.pixel(0, i)) > 16) +
                        (qAlpha(img.pixel(i, size - 1)) > 16) + (qAlpha(img.pixel(size - 1, i)) > 16);
            EXPECT_EQ(edge, 0) << qPrintable(path) << " at " << size;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(IconCodes, NamedImage, ::testing::ValuesIn(kIconCodes), testName);
INSTANTIATE_TEST_SUITE_P(ScreenImages, NamedImage, ::testing::ValuesIn(kNamedImages), testName);

TEST(NamedImage, AddButtonIsARasterPicture) {
    QImage img(":/images/addIcon.png");
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.width(), img.height());
    EXPECT_GE(img.width(), 28);
    EXPECT_GT(paintedPixels(img), img.width() * img.height() / 4);
}

// The painted region (alpha over half) that holds the pixel `seed`, as a mask.
std::vector<bool> regionAt(const QImage& img, QPoint seed) {
    std::vector<bool> in(size_t(img.width() * img.height()), false);
    std::vector<QPoint> todo{seed};
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        if (p.x() < 0 || p.y() < 0 || p.x() >= img.width() || p.y() >= img.height()) continue;
        const size_t i = size_t(p.y() * img.width() + p.x());
        if (in[i] || qAlpha(img.pixel(p)) <= 128) continue;
        in[i] = true;
        todo.insert(todo.end(), {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)});
    }
    return in;
}

// Pictures drawn as one-colour templates (the ranges card tints the day icons white) keep
// their parts apart: a sun or moon behind a cloud must not melt into one blob with it.
TEST(NamedImage, SunAndCloudStaySeparateAsTemplate) {
    struct Case {
        const char* name;
        QPoint sun, cloud;  // on the 128-unit canvas
    };
    for (const Case& c : {Case{"02d", {46, 46}, {76, 88}}, Case{"10d", {40, 36}, {72, 74}},
                          Case{"02n", {34, 50}, {76, 88}}, Case{"50d", {84, 34}, {60, 52}}}) {
        QSvgRenderer r(resource(QString(":/images/") + c.name + ".svg"));
        const QImage img = renderSvg(r, 128);
        ASSERT_GT(qAlpha(img.pixel(c.sun)), 128) << c.name;
        ASSERT_GT(qAlpha(img.pixel(c.cloud)), 128) << c.name;
        EXPECT_FALSE(regionAt(img, c.sun)[size_t(c.cloud.y() * 128 + c.cloud.x())]) << c.name;
    }
}

// --------------------------------------------------------------------------------------

class NamedAnimation : public ::testing::TestWithParam<QString> {};

TEST_P(NamedAnimation, LoadsLoopsAndDraws) {
    const QString path = ":/animations/" + GetParam() + ".json";
    const QByteArray json = resource(path);
    ASSERT_FALSE(json.isEmpty()) << qPrintable(path);
    auto a = loadAnimation(json, GetParam().toStdString());
    ASSERT_TRUE(a) << qPrintable(path);
    ASSERT_GT(a->totalFrame(), 1u);
    EXPECT_GE(a->frameRate(), 30.0);
    EXPECT_LE(a->frameRate(), 60.0);
    // Long enough to look calm, short enough to stay small.
    EXPECT_GE(a->duration(), 1.0);
    EXPECT_LE(a->duration(), 8.0);

    const size_t last = a->totalFrame() - 1;
    const QImage first = renderFrame(*a, 0, 120);
    const QImage middle = renderFrame(*a, a->totalFrame() / 2, 120);
    EXPECT_GT(paintedPixels(first), 120 * 120 / 25);
    EXPECT_GT(paintedPixels(middle), 120 * 120 / 25);
    EXPECT_GT(paintedPixels(renderFrame(*a, 0, 24)), 24 * 24 / 25);
    // The player wraps from the last frame to the first: they must be the same picture. A
    // part turned by one step of its symmetry (a sun's rays by 45 degrees) lands on the same
    // shape with its edge pixels smoothed a hair differently, hence the small allowance.
    EXPECT_LE(maxDifference(first, renderFrame(*a, last, 120)), 12) << qPrintable(path);
    // ...and it moves in between.
    int moved = 0;
    for (size_t f = 1; f < last; f += last / 8)
        moved = std::max(moved, maxDifference(first, renderFrame(*a, f, 120)));
    EXPECT_GT(moved, 40) << qPrintable(path) << " does not move";
}

// A layer that never shows (a bad time shift, a zero opacity) is a silent fault: draw each
// layer alone across the loop and expect it on screen at some frame.
TEST_P(NamedAnimation, EveryLayerShowsDuringTheLoop) {
    const QJsonObject root =
        QJsonDocument::fromJson(resource(":/animations/" + GetParam() + ".json")).object();
    const QJsonArray layers = root.value("layers").toArray();
    ASSERT_FALSE(layers.isEmpty());
    for (int i = 0; i < layers.size(); ++i) {
        QJsonObject alone = root;
        alone["layers"] = QJsonArray{layers.at(i)};
        const std::string key = GetParam().toStdString() + "-layer-" + std::to_string(i);
        auto a = loadAnimation(writeForPlayer(alone), key);
        ASSERT_TRUE(a) << key;
        int best = 0;
        for (size_t f = 0; f < a->totalFrame(); f += 10)
            best = std::max(best, paintedPixels(renderFrame(*a, f, 64)));
        EXPECT_GT(best, 2) << key << " never shows";
    }
}

// The player supports shape layers with plain keyframes only.
TEST_P(NamedAnimation, UsesOnlyFeaturesThePlayerDraws) {
    const QByteArray json = resource(":/animations/" + GetParam() + ".json");
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    for (const auto& l : root.value("layers").toArray()) {
        const QJsonObject layer = l.toObject();
        EXPECT_EQ(layer.value("ty").toInt(), 4) << "only shape layers";
        EXPECT_FALSE(layer.contains("ef")) << "no effects";
    }
    EXPECT_FALSE(json.contains("\"x\":\"")) << "no expressions";
    EXPECT_TRUE(root.value("assets").toArray().isEmpty()) << "no images or precompositions";
}

QStringList allAnimations() { return kIconCodes + QStringList{"mill2", "arrows"}; }

INSTANTIATE_TEST_SUITE_P(All, NamedAnimation, ::testing::ValuesIn(allAnimations()), testName);

// The air-quality row takes its two particle icons from the strings table: in both
// languages the translated names must still name pictures of the bundle.
TEST(Resources, ParticleIconKeysNamePicturesInBothLanguages) {
    for (const char* lang : {"en", "ar"}) {
        QTranslator table;
        ASSERT_TRUE(table.load(QString(":/i18n/Localizable_%1.qm").arg(lang))) << lang;
        for (const char* key : {"pm10", "pm25"}) {
            QString name = table.translate("Localizable", key);
            if (name.isEmpty()) name = key;  // a missing key yields the key itself
            EXPECT_TRUE(QFile::exists(":/images/" + name + ".svg"))
                << lang << " " << key << " -> " << qPrintable(name);
        }
    }
}

TEST(Resources, WholeSetStaysSmall) {
    qint64 total = 0;
    for (const QString& name : kIconCodes + kNamedImages)
        total += resource(":/images/" + name + ".svg").size();
    for (const QString& name : allAnimations()) total += resource(":/animations/" + name + ".json").size();
    total += resource(":/images/addIcon.png").size();
    EXPECT_LT(total, 600 * 1024);
}

// --------------------------------------------------------------------------------------

struct NameCase {
    const char* name;
    const char* code;
};

class IconNameCase : public ::testing::TestWithParam<NameCase> {};

TEST_P(IconNameCase, ResolvesToAPictureOfTheSameWeather) {
    const QString code = kestrova::iconCodeForName(GetParam().name);
    EXPECT_EQ(code, GetParam().code) << GetParam().name;
    if (kIconCodes.contains(code)) {
        EXPECT_TRUE(QFile::exists(":/animations/" + code + ".json")) << qPrintable(code);
        EXPECT_TRUE(QFile::exists(":/images/" + code + ".svg")) << qPrintable(code);
    }
}

INSTANTIATE_TEST_SUITE_P(Symbols, IconNameCase,
                         ::testing::Values(
                             // The web service's codes and the screens' own picture names pass through.
                             NameCase{"10d", "10d"}, NameCase{"01n", "01n"}, NameCase{"50n", "50n"},
                             NameCase{"sunrise", "sunrise"}, NameCase{"pray", "pray"}, NameCase{"", ""},
                             NameCase{"not.a.symbol", "not.a.symbol"},
                             // On-device symbols, plain and filled.
                             NameCase{"sun.max", "01d"}, NameCase{"sun.max.fill", "01d"},
                             NameCase{"moon.stars", "01n"}, NameCase{"moon.stars.fill", "01n"},
                             NameCase{"moon", "01n"}, NameCase{"cloud.sun", "02d"},
                             NameCase{"cloud.moon.fill", "02n"}, NameCase{"cloud", "04d"},
                             NameCase{"cloud.fill", "04d"}, NameCase{"cloud.drizzle", "09d"},
                             NameCase{"cloud.rain", "09d"}, NameCase{"cloud.heavyrain.fill", "09d"},
                             NameCase{"cloud.sun.rain", "10d"}, NameCase{"cloud.moon.rain.fill", "10n"},
                             NameCase{"cloud.bolt", "11d"}, NameCase{"cloud.bolt.rain.fill", "11d"},
                             NameCase{"cloud.moon.bolt", "11n"}, NameCase{"cloud.snow", "13d"},
                             NameCase{"snowflake", "13d"}, NameCase{"cloud.sleet", "13d"},
                             NameCase{"cloud.hail", "13d"}, NameCase{"cloud.fog", "50d"},
                             NameCase{"sun.haze", "50d"}, NameCase{"moon.haze.fill", "50n"},
                             NameCase{"wind", "50d"}, NameCase{"tornado", "50d"}, NameCase{"smoke", "50d"},
                             // Written with other case or spaces around it.
                             NameCase{" Cloud.Sun.Rain ", "10d"}));

}  // namespace
