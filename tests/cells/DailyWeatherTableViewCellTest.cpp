// The section cell: what shows and hides for each shape of section, reuse without
// leftovers, and the layout in both directions.
#include <QFontMetricsF>
#include <QTest>
#include <memory>

#include "PrivateDefaultsTest.h"
#include "Platform/UI/Fonts.h"
#include "RenderToPng.h"
#include "Screens/Forecast/Cells/DailyWeatherTableViewCell.h"

namespace kestrova::testing {
namespace {

// Builds one item or main block. The parameter order is icon, title, subtitle, then the optional
// unit, which differs from the order of the assignments below. A nullopt argument leaves that
// field unset, so the cell must treat it as absent.
DailyWeatherSubCellPresenter block(std::optional<QString> icon, std::optional<QString> title,
                                   std::optional<QString> subTitle,
                                   std::optional<QString> unit = std::nullopt) {
    DailyWeatherSubCellPresenter b;
    b.icon = icon;
    b.title = title;
    b.titleUnit = unit;
    b.subTitle = subTitle;
    return b;
}

// SetUp builds the cell from its nib and calls awakeFromNib(). It then gives the cell a starting
// size of 390 by 300 before any presentation is shown. The unique_ptr deletes the cell at
// teardown.
class SectionCellTest : public PrivateDefaultsTest {
protected:
    void SetUp() override {
        PrivateDefaultsTest::SetUp();
        cell.reset(DailyWeatherTableViewCell::fromNib());
        cell->awakeFromNib();
        cell->resize(390, 300);
    }
    // show() sets the presenter, configures the cell, then resizes it to its fitting height at
    // width 390. A height of 0 in sizeThatFits asks for that fitting height. layoutIfNeeded()
    // makes the frames current before a test reads them.
    void show(const std::optional<DailyWeatherTableViewCellPresentation>& presentation) {
        cell->presenter = presentation;
        cell->configure();
        cell->resize(390, int(cell->sizeThatFits(QSizeF(390, 0)).height()));
        cell->layoutIfNeeded();
    }
    // The item containers have no outlets of their own; each is reached as the superview of that
    // item's icon. i must be 0 to 3.
    View* container(int i) const {
        const QPointer<ImageView> icons[] = {cell->subtitleIcon1, cell->subtitleIcon2, cell->subtitleIcon3,
                                             cell->subtitleIcon4};
        return icons[i]->superview();
    }
    // Items pair up two per row. Row 0 is the parent of containers 0 and 1, and row 1 the parent
    // of containers 2 and 3; the nib test below checks this nesting.
    View* row(int r) const { return container(r * 2)->superview(); }
    bool hidden(const View* v) const { return v->isHidden(); }

    std::unique_ptr<DailyWeatherTableViewCell> cell;
};

TEST_F(SectionCellTest, TheNibConnectsEveryOutletInItsContainers) {
    // This is an ASSERT so that a missing outlet stops the test before the dereferences below.
    ASSERT_TRUE(cell->mainView && cell->sectionTitleLabel && cell->titleIcon && cell->titleLabel &&
                cell->titleUnitLabel && cell->titleMoreInfoLabel);
    EXPECT_EQ(cell->titleLabel->superview(), cell->titleIcon->superview());
    EXPECT_EQ(cell->titleMoreInfoLabel->superview(), cell->titleIcon->superview());
    EXPECT_EQ(cell->subtitleLabelA1->superview(), container(0));
    EXPECT_EQ(cell->subtitleLabelB4->superview(), container(3));
    EXPECT_EQ(container(1)->superview(), row(0));
    EXPECT_EQ(container(3)->superview(), row(1));
    EXPECT_NE(row(0), row(1));
    // The card's styling.
    EXPECT_EQ(cell->mainView->borderWidth(), 1.0);
    EXPECT_EQ(cell->mainView->cornerRadius(), 10.0);
    EXPECT_TRUE(cell->mainView->clipsToBounds());
    EXPECT_EQ(cell->mainView->borderColor(), QColor(255, 255, 255, 46));
}

TEST_F(SectionCellTest, AFullSectionShowsTitleMainBlockAndFourItems) {
    DailyWeatherTableViewCellPresentation p;
    p.sectionTitle = "Precipitation";
    p.mainInfo = block("028-drop", "1.26", "3.0 mm max", "mm");
    p.detailsInfo = QList<DailyWeatherSubCellPresenter>{
        block("025-humidity", "65.0%", "Humidity"), block("048-umbrella", "40%", "Chance"),
        block("028-drop", "12°", "Dew Point"), block("10d", "Rain", "Type")};
    show(p);
    EXPECT_EQ(cell->sectionTitleLabel->text(), QString("Precipitation"));
    EXPECT_FALSE(hidden(cell->sectionTitleLabel));
    // The value "1.26" and its unit "mm" are joined into the title label as "1.26 mm", so the
    // separate unit label is hidden.
    EXPECT_EQ(cell->titleLabel->text(), QString("1.26 mm"));
    EXPECT_TRUE(hidden(cell->titleUnitLabel));
    EXPECT_EQ(cell->titleMoreInfoLabel->text(), QString("3.0 mm max"));
    EXPECT_FALSE(cell->titleIcon->image().isNull());
    // detailsTitles is filled by configure(), one entry per shown item.
    ASSERT_TRUE(cell->detailsTitles && cell->detailsTitles->size() == 4);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(hidden(container(i))) << i;
    EXPECT_EQ(cell->subtitleLabelA4->text(), QString("Rain"));
    EXPECT_EQ(cell->subtitleLabelB4->text(), QString("Type"));
    // The icon views are kept in order, so index 1 is the second item's icon.
    EXPECT_EQ((*cell->detailsIconImageViews)[1], cell->subtitleIcon2.data());
    // Nothing overlaps: the rows lie one under the other inside the card.
    EXPECT_LE(row(0)->frame().bottom(), row(1)->frame().top());
    // The second row's frame is relative to its parent. That parent's top is added before
    // comparing against the card's bottom.
    EXPECT_LE(row(1)->frame().bottom() + row(1)->superview()->frame().top(),
              cell->mainView->frame().bottom());
}

// A main block with no value hides its value label but keeps its icon and caption. An item with no
// value hides its whole container, even though it has an icon.
TEST_F(SectionCellTest, AMainBlockWithoutValueShowsOnlyItsIconAndAnItemWithoutValueNotAtAll) {
    DailyWeatherTableViewCellPresentation p;
    p.sectionTitle = "Earth";
    p.mainInfo = block("01d", std::nullopt, "UV Index", "uvi");
    p.detailsInfo = QList<DailyWeatherSubCellPresenter>{block("sunrise", std::nullopt, "Sunrise"),
                                                        block("sunset", "5:01 PM", "Sunset")};
    show(p);
    EXPECT_TRUE(hidden(cell->titleLabel));
    EXPECT_FALSE(hidden(cell->titleIcon));
    EXPECT_FALSE(hidden(cell->titleMoreInfoLabel));
    EXPECT_TRUE(hidden(container(0)));  // an icon alone does not make an item
    EXPECT_FALSE(hidden(container(1)));
    // The row stays shown because its second item has a value.
    EXPECT_FALSE(hidden(row(0)));
}

// With two items, the second row itself stays shown and only its two containers are hidden.
TEST_F(SectionCellTest, TwoAirQualityItemsFillTheFirstRowAndLeaveTheSecondEmpty) {
    DailyWeatherTableViewCellPresentation p;
    p.sectionTitle = "Pollution";
    p.mainInfo = block("air-quality", "Air Quality: Good", "Carbon monoxide: 201.94 μg/m3");
    p.detailsInfo =
        QList<DailyWeatherSubCellPresenter>{block("no2", "0.5 μg/m3", "Nitrogen dioxide"),
                                            block("pm10", "20.0 μg/m3", "Coarse particulate matter")};
    show(p);
    EXPECT_FALSE(hidden(row(0)));
    EXPECT_FALSE(hidden(row(1)));
    EXPECT_FALSE(hidden(container(0)));
    EXPECT_FALSE(hidden(container(1)));
    EXPECT_TRUE(hidden(container(2)));
    EXPECT_TRUE(hidden(container(3)));
}

TEST_F(SectionCellTest, AReusedCellShowsNothingOfItsPreviousSection) {
    DailyWeatherTableViewCellPresentation full;
    full.sectionTitle = "Weather Wed";
    full.mainInfo = block("10d", "light rain", "12:00 PM");
    full.detailsInfo = QList<DailyWeatherSubCellPresenter>{
        block("043-warm", "Min 15° Max 28°", "Temperature"), block("042-cold", "x", "y"),
        block("a", "b", "c"), block("d", "e", "f")};
    show(full);
    // The full height is kept so that the bare section can be checked to take less room.
    const qreal fullHeight = cell->sizeThatFits(QSizeF(390, 0)).height();

    DailyWeatherTableViewCellPresentation bare;
    // The bare section has only values, with no section title, icons or captions.
    bare.mainInfo = block(std::nullopt, "1.0", std::nullopt);
    bare.detailsInfo = QList<DailyWeatherSubCellPresenter>{block(std::nullopt, "only", std::nullopt)};
    show(bare);
    EXPECT_TRUE(hidden(cell->sectionTitleLabel));
    EXPECT_EQ(cell->sectionTitleLabel->text(), QString());
    EXPECT_TRUE(hidden(cell->titleIcon));
    EXPECT_TRUE(hidden(cell->titleMoreInfoLabel));
    EXPECT_EQ(cell->titleLabel->text(), QString("1.0"));
    // Inside the one shown item, the icon and caption the full section had filled are hidden,
    // because this item has neither.
    EXPECT_TRUE(hidden(cell->subtitleIcon1));
    EXPECT_TRUE(hidden(cell->subtitleLabelB1));
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(hidden(container(i))) << i;
    // The smaller height shows that hidden views give up their space instead of keeping the full
    // section's layout.
    EXPECT_LT(cell->sizeThatFits(QSizeF(390, 0)).height(), fullHeight);

    // No presenter at all: the title, the main block and both rows go.
    show(std::nullopt);
    EXPECT_TRUE(hidden(cell->sectionTitleLabel));
    // The main block's container is the parent of the title icon.
    EXPECT_TRUE(hidden(cell->titleIcon->superview()));
    EXPECT_TRUE(hidden(row(0)));
    EXPECT_TRUE(hidden(row(1)));
}

TEST_F(SectionCellTest, AtMostFourItemsShowAndAnUnknownIconLeavesAnEmptyIconView) {
    DailyWeatherTableViewCellPresentation p;
    QList<DailyWeatherSubCellPresenter> items;
    // Six items go in but there are only four slots.
    for (int i = 0; i < 6; ++i) items.append(block("no-such-image", QString::number(i), "caption"));
    p.detailsInfo = items;
    show(p);
    // The fourth slot shows "3", the value of the item at index 3, so items 4 and 5 are dropped.
    EXPECT_EQ(cell->subtitleLabelA4->text(), QString("3"));
    EXPECT_TRUE(cell->subtitleIcon1->image().isNull());
    // An icon name with no image leaves the view shown but empty.
    EXPECT_FALSE(hidden(cell->subtitleIcon1));
}

TEST_F(SectionCellTest, LongValuesAndCaptionsTakeAnotherLineInsteadOfBeingCut) {
    // The day sheet's temperature pair and the air-quality row's longest caption are too
    // long for their narrow items at any of the cell's sizes; they wrap, and nothing is cut.
    for (const char* language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        // The cell is rebuilt after each language switch so that it loads under that language.
        cell.reset(DailyWeatherTableViewCell::fromNib());
        cell->awakeFromNib();
        DailyWeatherTableViewCellPresentation p;
        p.sectionTitle = "Weather Thu";
        p.detailsInfo = QList<DailyWeatherSubCellPresenter>{
            block("temperature", L("Min") + " 13° " + L("Max") + " 27°", L("Temperature")),
            block("cloud", "0.0%", L("Clouds in the sky")),
            block("pm10", "98.5 μg/m3", L("Coarse particulate matter"))};
        show(p);
        // Only the first three items' labels are checked, since the fourth slot has no item.
        const QPointer<Label> labels[] = {cell->subtitleLabelA1, cell->subtitleLabelB1, cell->subtitleLabelA2,
                                          cell->subtitleLabelB2, cell->subtitleLabelA3, cell->subtitleLabelB3};
        for (Label* label : labels) {
            SCOPED_TRACE(label->text().toStdString());
            // cut starts as true, so the check below fails unless measure() reports that nothing
            // was cut.
            bool cut = true;
            // The text is measured with the label's own width, line count and break mode, so the
            // result matches what the label can actually show.
            const QSizeF needed = Label::measure(label->text(), label->font(), label->frame().width(),
                                                 label->numberOfLines(), label->lineBreakMode(), &cut);
            EXPECT_FALSE(cut);
            // One line sits in the middle of its box whatever the box; more need their height.
            if (needed.height() > QFontMetricsF(label->font()).lineSpacing() + 0.5) {
                EXPECT_LE(needed.height(), label->frame().height() + 0.5);
            }
            // Each label must end inside its item's container.
            EXPECT_LE(label->frame().bottom(), label->superview()->frame().height() + 0.5);
        }
        // The pair is wider than its item even at the smallest size, so it takes two lines;
        // a short value of the same card keeps its one line.
        EXPECT_GT(QFontMetricsF(appFont(11)).horizontalAdvance(cell->subtitleLabelA1->text()),
                  cell->subtitleLabelA1->frame().width());
        // The temperature pair gets two lines.
        EXPECT_EQ(cell->subtitleLabelA1->numberOfLines(), 2);
        EXPECT_LE(cell->subtitleLabelA2->frame().height(), 20.5);
        // Each caption stays under its value.
        EXPECT_GE(cell->subtitleLabelB1->frame().top(), cell->subtitleLabelA1->frame().bottom() - 0.5);
    }
}

TEST_F(SectionCellTest, ArabicPutsIconsAtTheRightAndTheFirstItemOnTheRight) {
    for (const char* language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        cell.reset(DailyWeatherTableViewCell::fromNib());
        cell->awakeFromNib();
        DailyWeatherTableViewCellPresentation p;
        p.sectionTitle = "Wind";
        p.mainInfo = block("049-windy-2", "18.0", "Gusts", "km/h");
        p.detailsInfo = QList<DailyWeatherSubCellPresenter>{block(std::nullopt, "NNE", "Direction"),
                                                            block("airp", "1013.0", "Pressure")};
        show(p);
        // Each comparison below must be true exactly when the language is Arabic and false in
        // English.
        const bool arabic = QString(language) == "ar";
        const QRectF icon = cell->titleIcon->frame();
        const QRectF value = cell->titleLabel->frame();
        // In Arabic the main icon lies to the right of its value.
        EXPECT_EQ(icon.center().x() > value.center().x(), arabic);
        // In Arabic the first item's container lies to the right of the second's.
        EXPECT_EQ(container(0)->frame().center().x() > container(1)->frame().center().x(), arabic);
        EXPECT_EQ(cell->subtitleLabelA1->resolvedHorizontalAlignment(),
                  arabic ? Qt::AlignRight : Qt::AlignLeft);
    }
}

// The item sizes and line counts are kept per card width, font and texts. Whatever came
// before, a card is laid out exactly as one measured afresh: other texts, another width,
// the other language and direction.
TEST_F(SectionCellTest, KeptItemMeasuresNeverOutliveTheirTextsWidthOrLanguage) {
    // Each step gives a language, a card width and the items to show.
    struct Step {
        const char* language;
        int width;
        QList<DailyWeatherSubCellPresenter> items;
    };
    const QList<DailyWeatherSubCellPresenter> shortItems{block("cloud", "0.0%", "Clouds"),
                                                         block("airp", "1013.0", "Pressure")};
    const QList<DailyWeatherSubCellPresenter> longItems{
        block("temperature", "Min 13° Max 27° today", "Temperature"),
        block("pm10", "98.5 μg/m3", "Coarse particulate matter in the air")};
    // The order is chosen so that each step follows a different earlier state. Short texts come
    // back after long ones at 390, then the width drops to 300, and the language flips both ways.
    // A kept measure that ignored texts, width or language would show up as a mismatch.
    const Step steps[] = {{"en", 390, shortItems}, {"en", 390, longItems}, {"en", 390, shortItems},
                          {"en", 300, longItems},  {"en", 390, longItems}, {"ar", 390, longItems},
                          {"ar", 300, shortItems}, {"en", 300, shortItems}};
    // The defaulted == compares every member, so a difference in any frame, line count or font
    // size fails the step.
    struct Seen {
        qreal height;
        QList<QRectF> frames;
        QList<int> lines;
        QList<qreal> sizes;
        bool operator==(const Seen&) const = default;
    };
    // look() resizes the cell to its fitting height at the given width. setNeedsLayout() forces a
    // layout pass even when the size did not change. The height and the first two items' label
    // frames, line counts and font sizes are then read.
    const auto look = [&](int width) {
        cell->resize(width, int(cell->sizeThatFits(QSizeF(width, 0)).height()));
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
        Seen seen{cell->sizeThatFits(QSizeF(width, 0)).height(), {}, {}, {}};
        for (Label* l : {cell->subtitleLabelA1.data(), cell->subtitleLabelB1.data(), cell->subtitleLabelA2.data(),
                         cell->subtitleLabelB2.data()}) {
            seen.frames.append(l->frame());
            seen.lines.append(l->numberOfLines());
            seen.sizes.append(l->font().pointSizeF());
        }
        return seen;
    };
    QList<qreal> heights;
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::Message() << step.language << " " << step.width << " "
                                          << step.items.first().title->toStdString());
        useLanguage(step.language);
        cell.reset(DailyWeatherTableViewCell::fromNib());
        cell->awakeFromNib();
        DailyWeatherTableViewCellPresentation p;
        p.sectionTitle = "Weather Thu";
        p.detailsInfo = step.items;
        cell->presenter = p;
        cell->configure();
        // This first look may use measures kept from earlier steps.
        const Seen kept = look(step.width);
        // This is called on the class, not on the cell. Rebuilding the cell above is therefore not
        // what drops the kept measures; only this call makes the next look() measure afresh.
        DailyWeatherTableViewCell::forgetItemMetricsForTesting();
        const Seen fresh = look(step.width);
        // These are exact equalities: a kept layout must match a fresh one to the last fraction,
        // not just approximately.
        EXPECT_EQ(kept.height, fresh.height);
        EXPECT_EQ(kept.frames, fresh.frames);
        EXPECT_EQ(kept.lines, fresh.lines);
        EXPECT_EQ(kept.sizes, fresh.sizes);
        heights.append(fresh.height);
    }
    // The steps differ where it shows: long texts take more room, a narrow card another.
    EXPECT_GT(heights[1], heights[0]);
    // Long items at 300 and at 390 must give different heights. Otherwise the width steps would
    // test nothing.
    EXPECT_NE(heights[3], heights[1]);
    // Short items at 390 give the same height after long items did, so nothing of the long texts
    // stays.
    EXPECT_EQ(heights[2], heights[0]);
}

}  // namespace
}  // namespace kestrova::testing
