/*
 * Checks that the interface font resolves to the bundled bold Arabic family, with a bold Latin
 * companion and a pictograph face behind it. runsOf lays text out with the real text engine and
 * records which raw font draws each glyph run. Each test then checks the family, weight and glyph
 * count of those runs. The tests rely on registerAppFonts having put the bundled families and the
 * symbol families in place as substitutes for kAppFontName.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGuiApplication>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include "Platform/UI/Font.h"
#include "Platform/UI/Fonts.h"

using namespace kestrova;

namespace {

// Which font draws each character of the text, as the text engine lays it out.
struct GlyphRunInfo {
    QString family;
    int weight;
    int glyphs;
};
// Creates one line wide enough for the whole text, so glyphRuns() covers every character.
QList<GlyphRunInfo> runsOf(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QList<GlyphRunInfo> runs;
    for (const QGlyphRun& run : layout.glyphRuns())
        runs.append({run.rawFont().familyName(), run.rawFont().weight(), int(run.glyphIndexes().size())});
    return runs;
}

}  // namespace

TEST(Fonts, InterfaceFontNameFindsTheShippedBoldFonts) {
    registerAppFonts();
    // Registering twice must neither fail nor add the families again.
    registerAppFonts();  // harmless twice
    ASSERT_EQ(appFontFamilies(), (QStringList{"Noto Kufi Arabic", "Noto Sans"}));
    EXPECT_EQ(appFontFamily(), "Noto Kufi Arabic");
    // Qt stores substitute names in lower case, so they are compared without regard to case.
    QStringList substitutes = QFont::substitutes(kAppFontName);  // Qt keeps them in lower case
    // The substitutes are the two bundled families followed by each symbol family.
    ASSERT_EQ(substitutes.size(), 2 + symbolFamilies().size());
    EXPECT_EQ(substitutes[0].compare("Noto Kufi Arabic", Qt::CaseInsensitive), 0);
    EXPECT_EQ(substitutes[1].compare("Noto Sans", Qt::CaseInsensitive), 0);

    QFont byName(kAppFontName);
    byName.setBold(true);
    // The font looked up by name and the helper's font must both resolve to the bold Arabic face.
    for (const QFont& font : {byName, appFont(17)}) {
        const QFontInfo info(font);
        EXPECT_EQ(info.family(), "Noto Kufi Arabic");
        EXPECT_EQ(info.weight(), int(QFont::Bold));
        const QRawFont raw = QRawFont::fromFont(font);
        ASSERT_TRUE(raw.isValid());
        EXPECT_EQ(raw.weight(), int(QFont::Bold));
        // Western digits, Arabic letters and the Arabic comma all have to be in that single face.
        for (QChar c : QString::fromUtf8("0123456789عربي،"))
            EXPECT_TRUE(raw.supportsCharacter(c)) << QString(c).toStdString();
    }
    EXPECT_DOUBLE_EQ(appFont(17).pointSizeF(), 17.0);
    EXPECT_TRUE(appFont(17).bold());
}

TEST(Fonts, LatinLettersComeFromTheBoldLatinCompanion) {
    // Noto Kufi Arabic carries digits but no Latin letters.
    EXPECT_FALSE(QRawFont::fromFont(appFont(17)).supportsCharacter(QChar('A')));
    for (const QFont& font : {appFont(17), [] {
                                  QFont f(kAppFontName);
                                  f.setBold(true);
                                  return f;
                              }()}) {
        const QList<GlyphRunInfo> runs = runsOf("Riyadh", font);
        ASSERT_EQ(runs.size(), 1);
        // The whole Latin word is drawn by the Latin companion as a single six-glyph run.
        EXPECT_EQ(runs.first().family.toLower(), "noto sans");
        EXPECT_EQ(runs.first().weight, int(QFont::Bold));
        EXPECT_EQ(runs.first().glyphs, 6);

        int glyphs = 0;
        for (const GlyphRunInfo& run : runsOf(QString::fromUtf8("الرياض 24° Riyadh"), font)) {
            EXPECT_TRUE(run.family.toLower() == "noto kufi arabic" || run.family.toLower() == "noto sans")
                << run.family.toStdString();
            EXPECT_EQ(run.weight, int(QFont::Bold)) << run.family.toStdString();
            glyphs += run.glyphs;
        }
        // Mixed text is split across the two faces, so only the total glyph count is checked, as a
        // lower bound.
        EXPECT_GE(glyphs, 14);
    }
}

TEST(Fonts, TheGlobeComesFromTheNamedSymbolFaceAtEverySize) {
    // install-deps installs Symbola; a machine with the emoji face uses that one first.
    ASSERT_EQ(symbolFamilies().size(), 1) << "no face with pictographs is installed";
    const QString symbols = symbolFamilies().first();
    const QStringList families = appFont(17).families();
    ASSERT_GE(families.size(), 3);
    // Families run from the Arabic face to the Latin face to the symbol face. Fallback therefore
    // reaches the globe only after both text faces lack it.
    EXPECT_EQ(families.mid(0, 3), (QStringList{"Noto Kufi Arabic", "Noto Sans", symbols}));
    EXPECT_EQ(QFont::substitutes(kAppFontName).last().compare(symbols, Qt::CaseInsensitive), 0);
    const QString globe = QString::fromUcs4(U"\U0001F310");
    // Fractional point sizes are included, so a size-dependent lookup cannot pick another face.
    for (qreal size : {17.0, 16.35, 12.5}) {
        for (const QFont& font : {appFont(size), [size] {
                                      QFont f(kAppFontName);
                                      f.setBold(true);
                                      f.setPointSizeF(size);
                                      return f;
                                  }()}) {
            const QList<GlyphRunInfo> runs = runsOf(globe, font);
            ASSERT_EQ(runs.size(), 1) << size;
            EXPECT_EQ(runs.first().family.compare(symbols, Qt::CaseInsensitive), 0)
                << runs.first().family.toStdString();
            EXPECT_EQ(runs.first().glyphs, 1);
        }
    }
    // The system font (the globe button's, before the interface font reaches it) names it too.
    EXPECT_TRUE(systemFont(17).families().contains(symbols));
    // The system font starts from the application's default family and also includes the symbol
    // face.
    EXPECT_EQ(systemFont(17).families().first(), QGuiApplication::font().family());
}
