/*
 * Checks how `Bundle::main()` builds its info dictionary: the shipped `Info.plist`, then a
 * `keys.plist` in the generic config folder, then non-empty `KESTROVA_`-prefixed environment
 * variables, each later source winning per key. Each test writes the key file and environment
 * first, then calls `setInfoDictionaryForTesting(nullptr)`, then reads through `Bundle::main()`. A
 * key file that does not parse or that the reader refuses reads as no keys: the file is left as it
 * was and the bundle identifier still comes from the shipped dictionary. Resource lookup by name
 * and type is checked against the Qt resource tree.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <functional>

#include "DamagedPropertyLists.h"
#include "FoundationFixture.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/PropertyList.h"

using namespace kestrova;

namespace {

class BundleTest : public test::FoundationTest {
protected:
    // The key file lives under the per-user generic config location. The folder is created here so
    // that `writeKeys` can open the file for writing.
    void SetUp() override {
        FoundationTest::SetUp();
        keysPath =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Kestrova/keys.plist";
        QDir().mkpath(QFileInfo(keysPath).absolutePath());
    }
    // Removes the key file and unsets the three variables the tests set, so that no later test
    // merges them.
    void TearDown() override {
        QFile::remove(keysPath);
        for (const char* name : {"KESTROVA_WeatherID", "KESTROVA_PlacesKey", "KESTROVA_PrayerBaseURL"})
            qunsetenv(name);
        FoundationTest::TearDown();
    }
    // `Truncate` makes a shorter write replace a longer earlier file. The `ASSERT` in this void
    // helper only returns from the helper, not from the calling test.
    void writeKeys(const QByteArray& bytes) {
        QFile file(keysPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QString keysPath;
};

}  // namespace

// Drops any testing dictionary so the merged one is read. Every key listed in the loop must be
// present in the shipped dictionary, but with an empty value.
TEST_F(BundleTest, ShippedInfoDictionaryHasEveryKeyAndNoSecrets) {
    Bundle::setInfoDictionaryForTesting(nullptr);
    const QVariantMap info = Bundle::main().infoDictionary();
    EXPECT_EQ(Bundle::main().bundleIdentifier(), "com.kestrova.weather");
    EXPECT_EQ(info.value("PrayerFirstBundleIdentifier").toString(), "com.kestrova.prayer");
    EXPECT_EQ(info.value("CFBundleName").toString(), "Kestrova");
    EXPECT_EQ(info.value("WeatherBaseURL").toString(), "https://api.openweathermap.org");
    EXPECT_EQ(info.value("PrayerBaseURL").toString(), "https://api.aladhan.com");
    EXPECT_EQ(info.value("PlacesBaseURL").toString(), "https://maps.googleapis.com");
    EXPECT_EQ(info.value("ElevationBaseURL").toString(), "https://maps.googleapis.com");
    for (const char* key : {"WeatherID", "WeatherID2", "WeatherID3", "AppStoreID", "AdMobIDBanner",
                            "AdmobRewarded", "AnalyticsKey", "WeatherRetryKey", "PlacesKey", "ElevationKey",
                            "AdTestDevices", "SampleData", "NMEASource"}) {
        ASSERT_TRUE(info.contains(key)) << key;
        EXPECT_EQ(info.value(key).toString(), "") << key;
    }
}

// Traced per key. `WeatherID` comes from the file, since an empty variable counts as unset.
// `PlacesKey` takes the environment value over the file. `PrayerBaseURL` is in the environment
// only. `AdTestDevices` is a list, so it is returned as an object but reads as `""` as a string.
TEST_F(BundleTest, KeyFileThenEnvironmentOverride) {
    writeKeys(PropertyList::serialize({{"WeatherID", "test-id-file"},
                                       {"PlacesKey", "test-places-file"},
                                       {"AdTestDevices", QVariantList{"test-device-1"}}},
                                      PropertyList::Format::Xml));
    qputenv("KESTROVA_PlacesKey", "test-places-env");
    qputenv("KESTROVA_PrayerBaseURL", "http://127.0.0.1:8081");
    qputenv("KESTROVA_WeatherID", "");  // empty: not set
    Bundle::setInfoDictionaryForTesting(nullptr);
    const Bundle& bundle = Bundle::main();
    EXPECT_EQ(bundle.stringForInfoDictionaryKey("WeatherID"), "test-id-file");
    EXPECT_EQ(bundle.stringForInfoDictionaryKey("PlacesKey"), "test-places-env");
    EXPECT_EQ(bundle.stringForInfoDictionaryKey("PrayerBaseURL"), "http://127.0.0.1:8081");
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("AdTestDevices").toList(), (QVariantList{"test-device-1"}));
    EXPECT_EQ(bundle.stringForInfoDictionaryKey("AdTestDevices"), "");  // not text
    EXPECT_EQ(bundle.bundleIdentifier(), "com.kestrova.weather");
}

// The key file is plain text, not a property list. Every log message is captured to check that the
// value inside never reaches a log.
TEST_F(BundleTest, BrokenKeyFileIsIgnoredWithoutShowingItsContent) {
    writeKeys("WeatherID=test-id-broken");
    QStringList messages;
    static QStringList* sink = nullptr;
    // The handler lambda captures nothing, so it can convert to a `QtMessageHandler` function
    // pointer; it reaches the list through this static pointer instead.
    sink = &messages;
    QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& m) { sink->append(m); });
    Bundle::setInfoDictionaryForTesting(nullptr);
    const QString weatherId = Bundle::main().stringForInfoDictionaryKey("WeatherID");
    // The previous handler is restored right after the read, before any expectation runs.
    qInstallMessageHandler(previous);
    EXPECT_EQ(weatherId, "");
    EXPECT_EQ(Bundle::main().bundleIdentifier(), "com.kestrova.weather");
    EXPECT_FALSE(messages.join('\n').contains("test-id-broken"));
}

// A raw NUL inside a text of the key file would abort the property-list library: the file
// reads as unreadable, its keys are left out and the bundle still comes up.
TEST_F(BundleTest, KeyFileWithANulReadsAsUnreadable) {
    // The fixture bytes are kept so the key file can be compared with them after the bundle has
    // read it.
    QFile fixture(KESTROVA_FIXTURES_DIR "/plist/nul-in-xml-text.plist");
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray bytes = fixture.readAll();
    writeKeys(bytes);
    Bundle::setInfoDictionaryForTesting(nullptr);
    EXPECT_EQ(Bundle::main().stringForInfoDictionaryKey("WeatherID"), "");
    EXPECT_EQ(Bundle::main().bundleIdentifier(), "com.kestrova.weather");
    QFile kept(keysPath);  // the user's own file is left as it was
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), bytes);
}

// The testing dictionary replaces the merged one outright: even `CFBundleIdentifier` from the
// shipped file is absent. Passing `nullptr` brings the merged dictionary back.
TEST_F(BundleTest, TestingDictionaryReplacesTheMergedOne) {
    const QVariantMap fake{{"WeatherID", "test-id-1"}};
    Bundle::setInfoDictionaryForTesting(&fake);
    EXPECT_EQ(Bundle::main().stringForInfoDictionaryKey("WeatherID"), "test-id-1");
    EXPECT_FALSE(Bundle::main().objectForInfoDictionaryKey("CFBundleIdentifier").isValid());
    Bundle::setInfoDictionaryForTesting(nullptr);
    EXPECT_EQ(Bundle::main().bundleIdentifier(), "com.kestrova.weather");
}

// A name may already carry its extension. A wrong type, a `..` path, or an empty name each give
// `""`.
TEST_F(BundleTest, ResourcesByNameAndType) {
    const Bundle& bundle = Bundle::main();
    EXPECT_EQ(bundle.pathForResource("Info", "plist"), ":/Info.plist");
    EXPECT_EQ(bundle.pathForResource("NotoKufiArabic-Bold", "ttf"), ":/fonts/NotoKufiArabic-Bold.ttf");
    EXPECT_EQ(bundle.pathForResource("NotoKufiArabic-Bold.ttf", "ttf"), ":/fonts/NotoKufiArabic-Bold.ttf");
    EXPECT_EQ(bundle.pathForResource("NotoKufiArabic-Bold", "otf"), "");
    EXPECT_EQ(bundle.pathForResource("no-such-resource", "png"), "");
    EXPECT_EQ(bundle.pathForResource("../Info", "plist"), "");
    EXPECT_EQ(bundle.pathForResource("", "plist"), "");
    // Outside the usual folders the bundle's others are searched, all the way down...
    EXPECT_EQ(bundle.pathForResource("Localizable_ar", "qm"), ":/i18n/Localizable_ar.qm");
    // ...but not Qt's own resources.
    QDirIterator qt(QStringLiteral(":/qt-project.org"), QDir::Files, QDirIterator::Subdirectories);
    // Needs at least one file under Qt's own resource prefix. The first one found is looked up by
    // its bare name with an empty type.
    ASSERT_TRUE(qt.hasNext());
    qt.next();
    EXPECT_EQ(bundle.pathForResource(qt.fileName(), QString()), "") << qt.filePath().toStdString();
}

// A key file the reader refuses is read as no keys and left as it is, without stopping the
// start: nesting that overflowed the library's stack, a FIFO that held the start until
// something wrote to it, a link to /dev/zero that filled the memory, a file past the bound.
TEST_F(BundleTest, KeyFileTooDeepTooLargeOrNoRegularFileReadsAsNoKeys) {
    // The padding alone is `maxFileBytes` long, so the serialized file, with its XML around it, is
    // past the bound.
    const QByteArray big = PropertyList::serialize(
        {{"WeatherID", "test-id-big"}, {"padding", QByteArray(PropertyList::maxFileBytes, 'x')}},
        PropertyList::Format::Xml);
    // `make` creates the node at the path and reports success. `kind` is the node kind expected
    // afterwards (`f`, `p` or `l`), which shows the reader left the node as it was.
    const struct {
        const char* name;
        std::function<bool(const QString&)> make;
        char kind;
    } cases[] = {
        {"deep",
         [](const QString& path) {
             QFile file(path);
             // The nested XML is 200000 levels deep. Its keys are renamed to `WeatherID` so that a
             // parse that did get through could yield a value.
             const QByteArray bytes =
                 kestrova::testing::nestedXml(200000).replace("<key>a</key>", "<key>WeatherID</key>");
             return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
         },
         'f'},
        {"large",
         [&big](const QString& path) {
             QFile file(path);
             return file.open(QIODevice::WriteOnly) && file.write(big) == big.size();
         },
         'f'},
        {"FIFO", [](const QString& path) { return kestrova::testing::makeFifo(path); }, 'p'},
        {"link to /dev/zero",
         [](const QString& path) { return kestrova::testing::makeSymlink("/dev/zero", path); }, 'l'},
    };
    // Each case removes the previous node first, so each starts from no node at `keysPath`, then
    // rebuilds the merged dictionary before reading.
    for (const auto& c : cases) {
        QFile::remove(keysPath);
        ASSERT_TRUE(c.make(keysPath)) << c.name;
        Bundle::setInfoDictionaryForTesting(nullptr);
        EXPECT_EQ(Bundle::main().stringForInfoDictionaryKey("WeatherID"), "") << c.name;
        EXPECT_EQ(Bundle::main().bundleIdentifier(), "com.kestrova.weather") << c.name;
        EXPECT_EQ(kestrova::testing::nodeKind(keysPath), c.kind) << c.name;
    }
}
