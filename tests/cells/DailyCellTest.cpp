// The daily row: the maximum before the minimum, the condition image and text, and a
// reused row that keeps nothing of its earlier day.
#include "CellsTestSupport.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Screens/Forecast/Cells/DailyTableViewCell.h"

namespace kestrova::cellstest {
namespace {

// Each test gets a cell built from its prototype and hosted. show() assigns the record before
// calling configure(), because configure() reads presentation. A record that is later cleared or
// replaced only changes the cell once configure() runs again.
class DailyCellTest : public CellsTest {
protected:
    // hosted is declared before cell, and members are initialised in declaration order. So
    // hosted.cell already exists when cell copies it; swapping these two declarations would make
    // cell read an unbuilt member.
    Hosted<DailyTableViewCell> hosted{DailyTableViewCell::fromPrototype()};
    DailyTableViewCell* cell = hosted.cell;
    // Passing std::nullopt here tests the case where the row has no record at all, not just a
    // record with empty fields.
    void show(const std::optional<TimeCollectionCellPresentation>& record) {
        cell->presentation = record;
        cell->configure();
    }
};

TEST_F(DailyCellTest, MaximumComesFirst) {
    struct Case {
        std::optional<float> tempMax, tempMin;
        const char* text;
    };
    // The expected strings show whole-degree rounding with the maximum first. 30.5 becomes 31,
    // 18.2 becomes 18 and -2.5 becomes -3, so halves round away from zero. A missing side leaves
    // only its degree sign, as in "°/°".
    const Case cases[] = {
        {30.5f, 18.2f, "31°/18°"},
        {30.5f, std::nullopt, "31°/°"},
        {std::nullopt, -2.5f, "°/-3°"},
        {std::nullopt, std::nullopt, "°/°"},
    };
    // All cases run through the same cell. Each case therefore also checks that the previous
    // case's text does not survive.
    for (const Case& c : cases) {
        TimeCollectionCellPresentation r;
        r.tempMax = c.tempMax;
        r.tempMin = c.tempMin;
        show(r);
        EXPECT_EQ(cell->weatherMaxMinTempLbl->text(), QString::fromUtf8(c.text));
    }
}

TEST_F(DailyCellTest, AReusedRowKeepsNothingOfItsEarlierDay) {
    TimeCollectionCellPresentation day;
    day.time = "Wed";
    day.icon = "10d";
    day.tempMax = 30.5f;
    day.tempMin = 18.2f;
    day.weatherText = "light rain";
    show(day);
    EXPECT_EQ(cell->dayLbl->text(), "Wed");
    EXPECT_EQ(cell->weatherTextLbl->text(), "light rain");
    EXPECT_FALSE(cell->weatherImageView->image().isNull());

    // An icon that names no image clears the one before.
    TimeCollectionCellPresentation other;
    other.icon = "no-such-image";
    // other has no time, text or temperatures. So every field the first day filled must be
    // cleared, not just left as it was.
    show(other);
    EXPECT_TRUE(cell->weatherImageView->image().isNull());
    EXPECT_EQ(cell->dayLbl->text(), "");
    EXPECT_EQ(cell->weatherTextLbl->text(), "");
    EXPECT_EQ(cell->weatherMaxMinTempLbl->text(), "°/°");

    // The row is filled again first so that the empty presentation below starts from a full row
    // and must clear it. It must also leave the row unselectable.
    show(day);
    show(std::nullopt);
    EXPECT_TRUE(cell->weatherImageView->image().isNull());
    EXPECT_EQ(cell->dayLbl->text(), "");
    EXPECT_EQ(cell->selectionStyle(), TableViewCellSelectionStyle::None);
}

TEST_F(DailyCellTest, InArabicTheDayStandsAtTheRightAndTheTemperaturesKeepTheirOrder) {
    useLanguage("ar");
    // A second cell is built after useLanguage(). The fixture's cell was built before the switch,
    // so only this cell is created under Arabic.
    Hosted<DailyTableViewCell> local{DailyTableViewCell::fromPrototype()};
    TimeCollectionCellPresentation day;
    day.time = QString::fromUtf8("الأربعاء");
    day.tempMax = -1.5f;
    day.tempMin = -7.0f;
    local.cell->presentation = day;
    local.cell->configure();
    // A relayout is done before frames are compared, so that they reflect the right-to-left
    // direction.
    local.relayout();
    // -1.5 rounds to -2 and -7.0 to -7. The maximum still comes first, even though the row reads
    // right to left.
    EXPECT_EQ(shown(local.cell->weatherMaxMinTempLbl->text()), "-2°/-7°");
    // A left-to-right run, so the minus signs stay before their numbers.
    EXPECT_TRUE(local.cell->weatherMaxMinTempLbl->text().startsWith(QChar(0x2066)));
    const QRectF dayFrame = local.cell->dayLbl->frame();
    const QRectF tempsFrame = local.cell->weatherMaxMinTempLbl->frame();
    // The day's left edge lies past the temperatures' right edge, which means the day label sits
    // to the right of the temperatures.
    EXPECT_GT(dayFrame.left(), tempsFrame.right());
}

}  // namespace
}  // namespace kestrova::cellstest
