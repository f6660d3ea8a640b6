#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QVariantList>

#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/UserDefaults.h"

namespace kestrova::testing {

// Private defaults in a temporary folder and the interface language of the test (English
// unless a test switches).
class PrivateDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        UserDefaults::setStandardPathForTesting(dir.filePath(QStringLiteral("defaults.plist")));
        Localization::reload();
    }
    void TearDown() override {
        UserDefaults::setStandardPathForTesting(QString());
        Localization::reload();
    }
    void useLanguage(const QString& code) {
        UserDefaults::standard().setObject(QVariantList{code}, QStringLiteral("AppleLanguages"));
        Localization::reload();
    }

    QTemporaryDir dir;
};

}  // namespace kestrova::testing
