/*
 * Checks the string tables and how the interface language is chosen. L() looks a key up in the
 * current language's table and falls back to the key itself. chooseLanguages and
 * Localization::reload switch the table, and the application's layout direction is switched with
 * it. The language comes from the stored AppleLanguages list first, and from the system's first
 * preferred language when no list is stored.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "FoundationFixture.h"
#include "Platform/Foundation/Localization.h"

using namespace kestrova;

namespace {
class LocalizationTest : public test::FoundationTest {};
}  // namespace

TEST_F(LocalizationTest, MissingKeyGivesTheKeyItself) {
    // A key with no entry is returned unchanged, whatever the language, so untranslated text still
    // shows.
    EXPECT_EQ(L("No such text in any table"), "No such text in any table");
    chooseLanguages({"ar"});
    EXPECT_EQ(L("No such text in any table"), "No such text in any table");
    EXPECT_EQ(L(""), "");
    // lookup reports a missing key as empty, unlike L().
    EXPECT_FALSE(Localization::lookup("No such text in any table").has_value());
}

TEST_F(LocalizationTest, ChoosingALanguageSwitchesTheTableAtOnce) {
    EXPECT_EQ(L("Lang"), "En");
    EXPECT_EQ(L("Cancel"), "Cancel");
    EXPECT_FALSE(Localization::isRightToLeft());

    // A language and region tag picks the table by its language part alone.
    chooseLanguages({"ar-SA", "en"});
    EXPECT_EQ(Localization::languageCode(), "ar");
    EXPECT_EQ(L("Lang"), "Ar");
    EXPECT_EQ(L("Cancel"), QString::fromUtf8("إلغاء"));
    EXPECT_EQ(L("AM"), QString::fromUtf8("ص"));
    EXPECT_TRUE(Localization::isRightToLeft());
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);

    chooseLanguages({"en"});
    EXPECT_EQ(L("Lang"), "En");
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
}

TEST_F(LocalizationTest, LanguageChoiceOrder) {
    struct Case {
        QVariant appleLanguages;  // invalid: not set
        QStringList system;
        const char* expected;
    };
    // When a list is stored, only its first entry is considered, and it may be written with '_' or
    // in upper case. An unsupported entry gives English. An empty list falls back to the system. A
    // stored value that is not a list is ignored.
    const Case cases[] = {
        {QVariant(), {"en-US"}, "en"},
        {QVariant(), {"ar-EG", "en-US"}, "ar"},
        {QVariant(), {"de-DE", "ar-SA"}, "en"},  // the system's first choice only
        {QVariant(), {}, "en"},
        {QStringList{"ar_SA"}, {"en-US"}, "ar"},
        {QStringList{"AR"}, {"en-US"}, "ar"},
        {QStringList{"en-GB"}, {"ar-SA"}, "en"},
        {QStringList{"fr-FR", "ar"}, {"ar-SA"}, "en"},  // an unsupported choice means English
        {QStringList{}, {"ar-SA"}, "ar"},
        {QString("ar"), {"en-US"}, "en"},  // not a list: ignored
    };
    for (const Case& c : cases) {
        UserDefaults::standard().setObject(c.appleLanguages, "AppleLanguages");
        Locale::setSystemForTesting("en_US", c.system);
        Localization::reload();
        EXPECT_EQ(Localization::languageCode(), c.expected)
            << c.appleLanguages.toStringList().join(',').toStdString() << " / "
            << c.system.join(',').toStdString();
    }
}

TEST_F(LocalizationTest, BundleLookupTakesADefault) {
    EXPECT_EQ(Bundle::main().localizedString("Select"), "Select");
    EXPECT_EQ(Bundle::main().localizedString("Missing key", "Fallback"), "Fallback");
    // An empty default counts as no default, so the key itself is returned.
    EXPECT_EQ(Bundle::main().localizedString("Missing key", ""), "Missing key");
    chooseLanguages({"ar"});
    EXPECT_EQ(Bundle::main().localizedString("Select", "Fallback"), QString::fromUtf8("اختيار"));
}
