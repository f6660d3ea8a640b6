#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/DateTime.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/UserDefaults.h"

namespace kestrova::test {

// A private standard defaults file, an English interface and the system side fixed to
// en_US; everything is put back afterwards so tests do not see each other's choices.
class FoundationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        UserDefaults::setStandardPathForTesting(dir.filePath("defaults.plist"));
        Locale::setSystemForTesting("en_US", {"en-US"});
        TimeZone::setCurrentForTesting({});
        Localization::reload();
    }
    void TearDown() override {
        Bundle::setInfoDictionaryForTesting(nullptr);
        Locale::setSystemForTesting({}, {});
        TimeZone::setCurrentForTesting({});
        UserDefaults::setStandardPathForTesting({});
        Localization::reload();
    }
    // Chooses the interface language the way the language sheet does.
    void chooseLanguages(const QStringList& languages) {
        UserDefaults::standard().setObject(languages, "AppleLanguages");
        Localization::reload();
    }

    QTemporaryDir dir;
};

}  // namespace kestrova::test
