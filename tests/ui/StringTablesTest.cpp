// Every text the code looks up by its English key has an entry in both compiled tables,
// and the Arabic one is written in Arabic, so no English key ever shows in an Arabic
// interface. The keys are read from the sources themselves, so a new L("...") without
// its translations fails here.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QVariantList>

#include "Data/CalculationMethod.h"
#include "Data/PollutionModel.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Screens/Common/DisplayHelpers.h"

using namespace kestrova;

namespace {

// The C++ escapes our literals use, turned back into the text.
QString unescape(const QString& literal) {
    QString out;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        if (literal[i] != u'\\' || i + 1 >= literal.size()) {
            out += literal[i];
            continue;
        }
        const QChar next = literal[++i];
        if (next == u'u' && i + 4 < literal.size()) {
            out += QChar(literal.mid(i + 1, 4).toUShort(nullptr, 16));
            i += 4;
        } else if (next == u'n') {
            out += u'\n';
        } else {
            out += next;
        }
    }
    return out;
}

// The keys of every L("...") call in the application's sources, comment lines left out.
QMap<QString, QString> keysInSources() {
    static const QRegularExpression call(
        QStringLiteral(R"re((?<![A-Za-z0-9_])L\(\s*"((?:[^"\\]|\\.)*)"\s*\))re"));
    QMap<QString, QString> keys;  // key -> a file that uses it
    QDirIterator it(QStringLiteral(KESTROVA_SOURCE_DIR "/Kestrova"), {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            if (line.trimmed().startsWith(QLatin1String("//"))) continue;
            for (const QRegularExpressionMatch& m : call.globalMatch(line))
                keys.insert(unescape(m.captured(1)), path.section(u'/', -2));
        }
    }
    return keys;
}

// Keys that reach the lookup through a variable: names of prayers, index words, methods,
// weekdays and compass points, and the configured texts of the reminder picker.
QMap<QString, QString> indirectKeys() {
    QMap<QString, QString> keys;
    for (const char* k :
         {"Fajr", "Sunrise", "Dhuhr", "Asr", "Maghrib", "Isha", "AM", "PM", "Cancel", "Select"})
        keys.insert(QString::fromUtf8(k), "(named in code)");
    for (qint64 aqi = 1; aqi <= 5; ++aqi) {
        PollutionModel p;
        p.aqi = aqi;
        keys.insert(p.aqiDescription(), "PollutionModel");
    }
    for (const CalculationMethod& m : CalculationMethod::allCases())
        keys.insert(m.englishName(), "CalculationMethod");
    for (qint64 degrees = 0; degrees < 360; ++degrees)
        keys.insert(windDirectionName(degrees), "windDirectionName");
    return keys;
}

// Keys whose text is not a word: the language tag and two picture names.
const QSet<QString> kNotWords = {"Lang", "pm10", "pm25"};

class StringTables : public ::testing::Test {
protected:
    void setLanguage(const char* code) {
        UserDefaults::standard().setObject(QVariantList{QString::fromLatin1(code)}, "AppleLanguages");
        Localization::reload();
        ASSERT_EQ(Localization::languageCode(), QString::fromLatin1(code));
    }
    void TearDown() override {
        UserDefaults::standard().removeObject("AppleLanguages");
        Localization::reload();
    }
};

TEST_F(StringTables, EveryKeyOfTheCodeHasAnEnglishAndAnArabicText) {
    QMap<QString, QString> keys = keysInSources();
    // The scan must see the calls we know of, or it proves nothing.
    ASSERT_TRUE(keys.contains("Prayer Times"));
    ASSERT_TRUE(keys.contains(QString::fromUtf8("\u03bcg/m3")));
    ASSERT_TRUE(keys.contains("Alarm Time:"));
    keys.insert(indirectKeys());

    static const QRegularExpression arabicLetter(QStringLiteral("[\\x{0621}-\\x{064A}]"));
    setLanguage("en");
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        EXPECT_TRUE(Localization::lookup(it.key()).has_value())
            << "no English text for \"" << it.key().toStdString() << "\" (" << it.value().toStdString()
            << ")";
    }
    setLanguage("ar");
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        const std::optional<QString> text = Localization::lookup(it.key());
        ASSERT_TRUE(text.has_value())
            << "no Arabic text for \"" << it.key().toStdString() << "\" (" << it.value().toStdString() << ")";
        if (!kNotWords.contains(it.key())) {
            EXPECT_TRUE(text->contains(arabicLetter))
                << "Arabic text of \"" << it.key().toStdString() << "\" is " << text->toStdString();
        }
    }
}

}  // namespace
