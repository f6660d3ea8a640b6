// The header card: its texts for every kind of record, the next-prayer pill and its tap,
// and the one animation inside the icon holder however often the cell is configured.
#include <QPointer>
#include <QTest>

#include "CellsTestSupport.h"
#include "Platform/UI/AnimationView.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Screens/Forecast/Cells/WeatherTableViewCell.h"

namespace kestrova::cellstest {
namespace {

// Tests the weather header cell by handing it presentation records and reading back its label
// texts, visibility, frames and the animation views inside its icon holder. The fixture hosts one
// prototype cell, and show() sets the record, runs updateView and relays out the host in that
// order, so every check sees a laid-out cell. The cases cover rounding and placeholders for
// temperatures, the place-name fallback, reuse with empty or missing records, repeated icon
// changes, configuration before the cell has a size, the pill's tap reaching a delegate that may
// be destroyed, the card's style, and text fitting in both languages.
class HeaderCellTest : public CellsTest {
protected:
    // Members initialise in declaration order, so hosted exists before cell copies its pointer;
    // cell is only an alias, and hosted keeps the cell shown.
    Hosted<WeatherTableViewCell> hosted{WeatherTableViewCell::fromPrototype()};
    WeatherTableViewCell* cell = hosted.cell;

    // updateView must run before relayout: the new texts and the pill's visibility decide the
    // layout, and the frame checks read the relaid result.
    void show(const std::optional<WeatherCellPresentation>& record) {
        cell->presenttaion = record;
        cell->updateView();
        hosted.relayout();
    }
    // Only AnimationView children are counted, so other subviews of the holder never change the
    // count that the tests compare with 1.
    QList<AnimationView*> animationsInHolder() const {
        QList<AnimationView*> found;
        for (QWidget* child : cell->iconImageView->subviews())
            if (auto* a = qobject_cast<AnimationView*>(child)) found.append(a);
        return found;
    }
};

// The cell keeps each tap in order. The pill test expects the cell's delegate to read as null once
// this object is destroyed.
class TapRecorder : public QObject, public WeatherTableViewCellDelegate {
public:
    QList<WeatherTableViewCell*> taps;
    void weatherCellDidTapNextPrayer(WeatherTableViewCell* c) override { taps.append(c); }
};

WeatherCellPresentation fullRecord() {
    WeatherCellPresentation r;
    r.locationName = "Riyadh";
    r.temp = 21.6f;
    r.tempMin = 12.4f;
    r.tempMax = 25.6f;
    r.description = "few clouds";
    r.icon = "02d";
    r.date = "3:05 PM  \u2022  16 Dec 2026";
    r.feelsTemp = 19.5f;
    r.nextPrayer = "Next prayer: Asr \u2022 3:12 PM";
    return r;
}

// A missing value leaves only the degree sign, and halves round away from zero: 2.5 gives 3 and
// -2.5 gives -3. -0.4 gives "0°" with no minus sign, and 2.49 gives 2.
TEST_F(HeaderCellTest, TemperaturesAreWholeDegreesWithHalvesAwayFromZero) {
    struct Case {
        std::optional<float> temp, tempMin, tempMax, feels;
        const char* tempText;
        const char* minMaxText;
        const char* feelsText;
    };
    const Case cases[] = {
        {-0.4f, 12.4f, 25.6f, 2.5f, "0°", "12°/26°", "Feels Like: 3°"},
        {2.5f, -2.5f, 2.49f, -2.5f, "3°", "-3°/2°", "Feels Like: -3°"},
        {-2.5f, std::nullopt, 26.0f, std::nullopt, "-3°", "°/26°", "Feels Like: °"},
        {std::nullopt, 12.0f, std::nullopt, 0.0f, "°", "12°/°", "Feels Like: 0°"},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, "°", "°/°", "Feels Like: °"},
        // Values no whole number holds read as a dash, never as a garbage integer.
        {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 3e30f, 1e19f, "-°",
         "-°/-°", "Feels Like: -°"},
    };
    // A fresh record for each case leaves every field the case omits unset. The streamed text
    // names the failing case.
    for (const Case& c : cases) {
        WeatherCellPresentation r;
        r.temp = c.temp;
        r.tempMin = c.tempMin;
        r.tempMax = c.tempMax;
        r.feelsTemp = c.feels;
        show(r);
        EXPECT_EQ(cell->tempLbl->text(), QString::fromUtf8(c.tempText)) << c.tempText;
        EXPECT_EQ(cell->tempMaxMinLbl->text(), QString::fromUtf8(c.minMaxText)) << c.minMaxText;
        EXPECT_EQ(cell->feelsTempLbl->text(), QString::fromUtf8(c.feelsText)) << c.feelsText;
    }
}

// The name must have at least two visible characters. "e" with a combining accent is two code
// points but one letter, and the flag is two code points but one symbol, so both fall back, as do
// an empty string and no name. The six-letter Arabic name is kept.
TEST_F(HeaderCellTest, PlaceNameNeedsTwoCharactersElseCurrentPlace) {
    struct Case {
        std::optional<QString> name;
        QString shownName;
    };
    const QString combining = QString::fromUtf8("e\u0301");  // one letter with its accent
    const Case cases[] = {
        {std::nullopt, "Current Place"},
        {QString(), "Current Place"},
        {"A", "Current Place"},
        {combining, "Current Place"},
        {QString::fromUtf8("\U0001F1F8\U0001F1E6"), "Current Place"},  // one flag, two code points
        {"Al", "Al"},
        {QString::fromUtf8("الرياض"), QString::fromUtf8("الرياض")},
    };
    for (const Case& c : cases) {
        WeatherCellPresentation r;
        r.locationName = c.name;
        show(r);
        EXPECT_EQ(cell->locationNameLbl->text(), c.shownName) << c.name.value_or("<none>").toStdString();
    }
}

TEST_F(HeaderCellTest, AReusedCellKeepsNothingOfItsEarlierRecord) {
    show(fullRecord());
    EXPECT_EQ(cell->locationNameLbl->text(), "Riyadh");
    EXPECT_EQ(cell->tempLbl->text(), "22°");
    EXPECT_EQ(cell->tempMaxMinLbl->text(), "12°/26°");
    EXPECT_EQ(cell->descriptionLbl->text(), "few clouds");
    EXPECT_EQ(cell->dateLbl->text(), fullRecord().date);
    EXPECT_EQ(cell->feelsTempLbl->text(), "Feels Like: 20°");
    EXPECT_FALSE(cell->nextPrayerLabel()->isHidden());
    EXPECT_EQ(cell->nextPrayerLabel()->text(), *fullRecord().nextPrayer);
    // The height with the pill visible is saved here so the empty record can be shown to shrink
    // the cell.
    const QRectF fullHeight = cell->frame();

    // The next use has no values at all: every placeholder, and the pill goes.
    show(WeatherCellPresentation{});
    EXPECT_EQ(cell->locationNameLbl->text(), "Current Place");
    EXPECT_EQ(cell->tempLbl->text(), "°");
    EXPECT_EQ(cell->tempMaxMinLbl->text(), "°/°");
    EXPECT_EQ(cell->descriptionLbl->text(), "");
    EXPECT_EQ(cell->dateLbl->text(), "");
    EXPECT_EQ(cell->feelsTempLbl->text(), "Feels Like: °");
    EXPECT_TRUE(cell->nextPrayerLabel()->isHidden());
    EXPECT_LT(cell->frame().height(), fullHeight.height());
    // Even with no icon name the holder keeps exactly one animation view, but that view has no
    // animation loaded.
    ASSERT_EQ(animationsInHolder().size(), 1);
    EXPECT_FALSE(animationsInHolder().first()->hasAnimation());

    // No record at all: the same placeholders.
    show(fullRecord());
    // A full record comes just before the missing record, so the check proves the earlier values
    // are cleared and not merely never set.
    show(std::nullopt);
    EXPECT_EQ(cell->locationNameLbl->text(), "Current Place");
    EXPECT_EQ(cell->tempLbl->text(), "°");
    EXPECT_TRUE(cell->nextPrayerLabel()->isHidden());
}

TEST_F(HeaderCellTest, OneEndlessSlowedAnimationFillsTheHolderAfterAnyNumberOfConfigurations) {
    // A weak pointer to the first icon view becomes null once that view is destroyed; the check at
    // the end relies on this.
    QPointer<AnimationView> first;
    bool firstRound = true;
    // The loop repeats names and includes an unknown one, and the last name "13d" must be the one
    // shown. Each pass replaces the view, and only one animation may remain.
    for (const char* icon : {"01d", "10n", "01d", "10n", "no-such-icon", "13d"}) {
        WeatherCellPresentation r = fullRecord();
        r.icon = QString::fromLatin1(icon);
        show(r);
        if (firstRound) first = cell->weatherIcon;
        firstRound = false;
    }
    // Layout is flushed first so the frame and bounds compared below are final.
    uitest::flushLayout();
    const QList<AnimationView*> animations = animationsInHolder();
    ASSERT_EQ(animations.size(), 1);
    AnimationView* shownIcon = animations.first();
    EXPECT_EQ(shownIcon, cell->weatherIcon.data());
    EXPECT_EQ(shownIcon->animationName(), "13d");
    EXPECT_TRUE(shownIcon->hasAnimation());
    EXPECT_EQ(shownIcon->loopMode(), LottieLoopMode::Loop);
    EXPECT_DOUBLE_EQ(shownIcon->animationSpeed(), 0.6);
    EXPECT_EQ(shownIcon->contentMode(), ContentMode::ScaleAspectFit);
    EXPECT_TRUE(shownIcon->isAnimationPlaying());
    EXPECT_EQ(static_cast<View*>(shownIcon)->frame(), cell->iconImageView->bounds());
    EXPECT_FALSE(cell->iconImageView->bounds().isEmpty());
    // The replaced views are gone, not merely hidden.
    EXPECT_TRUE(first.isNull());
    // A null image shows that no still picture remains beneath the animation.
    EXPECT_TRUE(cell->iconImageView->image().isNull());
}

// The cell is configured before any host gives it a size and is hosted only afterwards. The icon
// can then fill the holder only if layout sizes it again, not only configuration.
TEST_F(HeaderCellTest, TheFirstConfigurationBeforeLayoutStillFillsTheHolder) {
    // The table configures a new cell before it has a size.
    auto* fresh = WeatherTableViewCell::fromPrototype();
    fresh->awakeFromNib();
    fresh->presenttaion = fullRecord();
    fresh->updateView();
    Hosted<WeatherTableViewCell> later(fresh);
    ASSERT_FALSE(fresh->iconImageView->bounds().isEmpty());
    EXPECT_EQ(static_cast<View*>(fresh->weatherIcon.data())->frame(), fresh->iconImageView->bounds());
}

TEST_F(HeaderCellTest, ThePillTellsTheDelegateWhileItLives) {
    auto recorder = std::make_unique<TapRecorder>();
    cell->setDelegate(recorder.get());
    show(fullRecord());
    Label* pill = cell->nextPrayerLabel();
    ASSERT_FALSE(pill->isHidden());
    // Laid out as the pill of the card's foot: 24 in from both sides, 28 high, 10 up.
    EXPECT_EQ(pill->frame(), QRectF(24, cell->height() - 10 - 28, cell->width() - 48, 28));
    QTest::mouseClick(pill, Qt::LeftButton, {}, pill->rect().center());
    ASSERT_EQ(recorder->taps.size(), 1);
    EXPECT_EQ(recorder->taps.first(), cell);

    // The delegate is held weakly: once it is gone a tap does nothing.
    recorder.reset();
    EXPECT_EQ(cell->delegate(), nullptr);
    QTest::mouseClick(pill, Qt::LeftButton, {}, pill->rect().center());
    cell->nextPrayerTapped();
}

TEST_F(HeaderCellTest, StyleAndFontsOfTheCard) {
    show(fullRecord());
    // The card must be the first subview of contentView, and the cast is checked before its
    // colour, radius and border are read.
    auto* card = qobject_cast<View*>(cell->contentView()->subviews().first());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->backgroundColor(), QColor::fromRgbF(0.08f, 0.18f, 0.29f, 0.92f));
    EXPECT_EQ(card->cornerRadius(), 18);
    EXPECT_EQ(card->borderWidth(), 1);
    struct Size {
        Label* label;
        qreal points;
    };
    // Each of the six labels has its own point size, and all of them must use the same bold
    // family; a failure prints the label's whole font.
    for (const Size& s :
         {Size{cell->locationNameLbl, 20}, Size{cell->tempLbl, 42}, Size{cell->descriptionLbl, 18},
          Size{cell->feelsTempLbl, 14}, Size{cell->dateLbl, 13}, Size{cell->nextPrayerLabel(), 14}}) {
        EXPECT_DOUBLE_EQ(s.label->font().pointSizeF(), s.points);
        EXPECT_TRUE(s.label->font().families().contains("JannaLT-Bold"))
            << s.label->font().toString().toStdString();
    }
    EXPECT_EQ(cell->locationNameLbl->textAlignment(), TextAlignment::Center);
    EXPECT_EQ(cell->selectionStyle(), TableViewCellSelectionStyle::None);
}

// Nothing cut off at 390 points: every text of a long record fits its label in both
// languages (the labels that may shrink do so within their minimum scale).
TEST_F(HeaderCellTest, TextsFitTheirLabelsInBothLanguages) {
    for (const char* code : {"en", "ar"}) {
        // The language is set before the cell is built, so every label takes its
        // language-dependent texts and direction from the start.
        useLanguage(QString::fromLatin1(code));
        Hosted<WeatherTableViewCell> local{WeatherTableViewCell::fromPrototype()};
        WeatherCellPresentation r = fullRecord();
        r.locationName = QString::fromUtf8(code == QString("ar") ? "مكة المكرمة" : "Saint Petersburg");
        r.description =
            QString::fromUtf8(code == QString("ar") ? "غيوم متفرقة" : "thunderstorm with drizzle");
        // Negative temperatures give the widest figures: -22.6 shows -23, the range shows
        // -30°/-19°, and -28.5 rounds away from zero to -29.
        r.temp = -22.6f;
        r.tempMin = -30.2f;
        r.tempMax = -18.7f;
        r.feelsTemp = -28.5f;
        r.nextPrayer = QString::fromUtf8(code == QString("ar") ? "الصلاة القادمة: المغرب • 5:32 م"
                                                               : "Next prayer: Maghrib \u2022 5:32 PM");
        local.cell->presenttaion = r;
        local.cell->updateView();
        local.relayout();
        for (Label* label :
             {local.cell->locationNameLbl.data(), local.cell->tempLbl.data(),
              local.cell->tempMaxMinLbl.data(), local.cell->descriptionLbl.data(), local.cell->dateLbl.data(),
              local.cell->feelsTempLbl.data(), local.cell->nextPrayerLabel()}) {
            // displayedFont is the font after any shrinking, so labels allowed to scale down are
            // measured at the size they really draw. The extra half point allows for fractional
            // widths.
            const QFont f = label->displayedFont();
            const qreal needed = QFontMetricsF(f).horizontalAdvance(label->text());
            EXPECT_LE(needed, label->width() + 0.5) << code << " " << label->text().toStdString();
        }
    }
}

}  // namespace
}  // namespace kestrova::cellstest
