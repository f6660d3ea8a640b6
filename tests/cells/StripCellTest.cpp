// The prayer and hourly strips: item sizes and scrolling by kind, the passed/upcoming
// colours of prayer items, the weather-text and min/max rules, item taps, the mirrored
// strip in Arabic, and the Hijri date of the prayer title kept in reading order.
#include <QTest>

#include "CellsTestSupport.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/UI/CollectionView.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Screens/Common/DisplayHelpers.h"
#include "Screens/Forecast/Cells/PrayerTimeColors.h"
#include "Screens/Forecast/Cells/TimeCollectionViewCell.h"
#include "Screens/Forecast/Cells/TimeTableViewCell.h"

namespace kestrova::cellstest {
namespace {

// Builds one prayer item: the name goes into prayTime, with an optional clock text and the "pray"
// icon unless another is given. No temperature is set, so the item follows the prayer rules.
TimeCollectionCellPresentation prayer(const QString& name, std::optional<QString> time,
                                      const QString& icon = "pray") {
    TimeCollectionCellPresentation p;
    p.prayTime = name;
    p.time = time;
    p.icon = icon;
    return p;
}

// Builds one hourly item with a time label, a temperature and a fixed weather icon. It leaves
// prayTime unset.
TimeCollectionCellPresentation hour(const QString& time, float temp) {
    TimeCollectionCellPresentation p;
    p.time = time;
    p.temp = temp;
    p.icon = "10d";
    return p;
}

TimeTableCellPresentation prayerStrip() {
    TimeTableCellPresentation strip;
    // The title has a date run between the heading and the newline, which displayedTitle later
    // wraps for right-to-left reading.
    strip.title = "Prayer Times  " + QString::fromUtf8("الثلاثاء,05,ذوالحجة,1445") + "\nMuslim World League";
    // Six prayers in the order the strip shows them; only Sunrise uses its own icon.
    strip.sections = QList<TimeCollectionCellPresentation>{
        prayer("Fajr", "05:12"),    prayer("Sunrise", "06:36", "sunrise"),
        prayer("Dhuhr", "11:48"),   prayer("Asr", "14:50"),
        prayer("Maghrib", "17:02"), prayer("Isha", "18:32")};
    return strip;
}

TimeTableCellPresentation hourlyStrip(int count) {
    TimeTableCellPresentation strip;
    strip.title = "24 Hourly Forecast";
    QList<TimeCollectionCellPresentation> items;
    // Labels cycle through "1 PM" to "12 PM" by i % 12 + 1, and temperatures rise one degree per
    // item from 20. So item 1 reads "2 PM" and 21°, and item 3 reads "4 PM".
    for (int i = 0; i < count; ++i) items.append(hour(QString("%1 PM").arg(i % 12 + 1), 20.0f + i));
    strip.sections = items;
    return strip;
}

class StripCellTest : public CellsTest {
protected:
    // The test clock is reset after each test, because several tests freeze it with
    // Clock::setForTesting.
    void TearDown() override {
        Clock::resetForTesting();
        CellsTest::TearDown();
    }
    // A strip whose collection is `stripWidth` wide (the card is inset 12 on both sides).
    static std::unique_ptr<Hosted<TimeTableViewCell>> makeStrip(qreal stripWidth = 390) {
        return std::make_unique<Hosted<TimeTableViewCell>>(TimeTableViewCell::fromPrototype(),
                                                           stripWidth + 24);
    }
    static void configure(TimeTableViewCell* cell, std::optional<TimeTableType> kind,
                          const std::optional<TimeTableCellPresentation>& record) {
        // The screen's order at every dequeue.
        cell->setCellType(kind);
        cell->setPresentation(record);
        // Invalidating after setPresentation makes the layout recompute item sizes for the new
        // kind. The flushed layout passes let item frames and visible cells exist before the test
        // reads them.
        cell->collectionView->invalidateLayout();
        uitest::flushLayout(4);
    }
    // Only visible items that are TimeCollectionViewCell instances are collected, so an item of
    // another class lowers the count instead of failing.
    static QList<TimeCollectionViewCell*> items(TimeTableViewCell* cell) {
        QList<TimeCollectionViewCell*> found;
        for (const IndexPath& ip : cell->collectionView->indexPathsForVisibleItems())
            if (auto* item = qobject_cast<TimeCollectionViewCell*>(cell->collectionView->cellForItemAt(ip)))
                found.append(item);
        return found;
    }
    static TimeCollectionViewCell* item(TimeTableViewCell* cell, int row) {
        // qobject_cast yields nullptr when the cell at that row is of another class, which callers
        // check with ASSERT_NE before using it.
        return qobject_cast<TimeCollectionViewCell*>(cell->collectionView->cellForItemAt({0, row}));
    }
};

class TapRecorder : public QObject, public TimeTableViewCellDelegate {
public:
    struct Tap {
        TimeTableViewCell* cell;
        TimeTableType type;
        qint64 index;
    };
    QList<Tap> taps;
    void timeTableCell(TimeTableViewCell* c, TimeTableType type, qint64 index) override {
        taps.append({c, type, index});
    }
};

// MARK: the passed/upcoming rule

TEST(PrayerClockTime, ReadsHourAndMinuteOrZero) {
    struct Case {
        const char* text;
        qint64 hour, minute;
    };
    // These pairs pin the parser. Each side of the colon is read as a whole integer and an
    // unreadable side gives 0: "05:12 EET" gives minute 0 and " 5:12" gives hour 0. A lone number
    // fills both fields, three parts use the first and last, and an overflowing hour gives 0.
    const Case cases[] = {
        {"05:12", 5, 12},
        {"18:40", 18, 40},
        {"05:12 EET", 5, 0},
        {"05:12 (+03)", 5, 0},
        {"--", 0, 0},
        {"", 0, 0},
        {"7", 7, 7},
        {"+5:-3", 5, -3},
        {" 5:12", 0, 12},
        {"3 PM", 0, 0},
        {"25:00", 25, 0},
        {"1:2:3", 1, 3},
        {"99999999999999999999:30", 0, 30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(prayerClockTime(QString::fromUtf8(c.text)), (PrayerClockTime{c.hour, c.minute})) << c.text;
}

TEST(PrayerTimeColors, PassedOnlyStrictlyAfterTheTimeOfThatDay) {
    const TimeZone utc = TimeZone::named("UTC");
    struct Case {
        const char* time;
        Date now;
        bool passed;
    };
    // A time counts as passed only when now is strictly later on that day in the zone. "--" and "3
    // PM" parse to 00:00 and pass one second after midnight. "25:10" never passes, and "-1:00" has
    // not passed at noon.
    const Case cases[] = {
        {"05:12", utcOn16Dec(5, 0), false},
        {"05:12", utcOn16Dec(5, 12, 0), false},  // not strictly later
        {"05:12", utcOn16Dec(5, 12, 1), true},
        {"05:12", utcOn16Dec(6, 0), true},
        {"--", utcOn16Dec(0, 0, 1), true},  // no number: 00:00
        {"--", utcOn16Dec(0, 0, 0), false},
        {"25:10", utcOn16Dec(23, 59), false},   // no such time today
        {"05:12 EET", utcOn16Dec(5, 1), true},  // counts as 05:00
        {"05:12 EET", utcOn16Dec(4, 59), false},
        {"3 PM", utcOn16Dec(1, 0), true},
        {"-1:00", utcOn16Dec(12, 0), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(prayerTimeHasPassed(QString::fromUtf8(c.time), c.now, utc), c.passed)
            << c.time << " at " << qint64(c.now.timeIntervalSince1970);
        // The same rule picks the colour: brown (0.6, 0.4, 0.2) for a passed time, black
        // otherwise.
        EXPECT_EQ(prayerItemColor(QString::fromUtf8(c.time), c.now, utc),
                  c.passed ? QColor::fromRgbF(0.6f, 0.4f, 0.2f) : QColor(Qt::black))
            << c.time;
    }
}

TEST(PrayerTimeColors, TheZoneDecidesTheDayAndTheWallClock) {
    // 05:30 UTC is 08:30 in Riyadh and 00:30 in New York.
    const Date now = utcOn16Dec(5, 30);
    // The instant is the same in both checks; only the zone's wall clock and day flip the result.
    EXPECT_TRUE(prayerTimeHasPassed("05:12", now, TimeZone::named("Asia/Riyadh")));
    EXPECT_FALSE(prayerTimeHasPassed("05:12", now, TimeZone::named("America/New_York")));
    // Without a zone the device's own is used.
    TimeZone::setCurrentForTesting("America/New_York");
    EXPECT_FALSE(prayerTimeHasPassed("05:12", now));
    TimeZone::setCurrentForTesting("Asia/Riyadh");
    EXPECT_TRUE(prayerTimeHasPassed("05:12", now));
    TimeZone::setCurrentForTesting(QString());
    // A wall time that the zone skips counts from the next valid time: 02:30 on
    // 2024-03-10 in New York is 03:00 EDT (07:00 UTC).
    const TimeZone ny = TimeZone::named("America/New_York");
    const double springForward = 1710054000;  // 2024-03-10 07:00 UTC
    // At that instant the skipped 02:30, counted as 03:00 local, is not strictly earlier; one
    // second later it has passed.
    EXPECT_FALSE(prayerTimeHasPassed("02:30", Date{springForward}, ny));
    EXPECT_TRUE(prayerTimeHasPassed("02:30", Date{springForward + 1}, ny));
}

// MARK: strip cell

TEST_F(StripCellTest, ItemSizesAndScrollingFollowTheKind) {
    auto strip = makeStrip(390);
    TimeTableViewCell* cell = strip->cell;
    // The host is 414 wide, so after the 12-point insets the collection gets exactly the 390 the
    // cases divide.
    ASSERT_EQ(cell->collectionView->width(), 390);
    const qreal height = cell->collectionView->height();
    // Items must take the full collection height, so a collapsed height would hide a broken
    // layout.
    ASSERT_GT(height, 60);
    struct Case {
        std::optional<TimeTableType> kind;
        TimeTableCellPresentation record;
        qreal itemWidth;
        bool scrolls;
    };
    // Prayer items are 65 wide, 390 split over six prayers. Hourly, daily and an unset kind all
    // expect 97-wide items and scrolling.
    const Case cases[] = {
        {TimeTableType::prayer, prayerStrip(), 65, false},
        {TimeTableType::hourly, hourlyStrip(24), 97, true},
        {TimeTableType::daily, hourlyStrip(8), 97, true},
        {std::nullopt, hourlyStrip(8), 97, true},
    };
    for (const Case& c : cases) {
        configure(cell, c.kind, c.record);
        EXPECT_EQ(cell->collectionView->isScrollEnabled(), c.scrolls);
        const int n = cell->collectionView->numberOfItemsInSection(0);
        ASSERT_EQ(n, c.record.sections->size());
        for (int i = 0; i < n; ++i) {
            const QRectF f = cell->collectionView->layoutFrameForItem({0, i});
            EXPECT_EQ(f.size(), QSizeF(c.itemWidth, height)) << i;
            // No spacing, no insets: items touch.
            EXPECT_EQ(f.left(), i * c.itemWidth) << i;
            EXPECT_EQ(f.top(), 0);
        }
    }
    // Six prayer items fit side by side; 24 hours run on past the edge.
    configure(cell, TimeTableType::prayer, prayerStrip());
    // 6 × 65 = 390, so the prayer row fits exactly and needs no scrolling.
    EXPECT_LE(cell->collectionView->contentSize().width(), 390);
    configure(cell, TimeTableType::hourly, hourlyStrip(24));
    // 24 × 97 = 2328 points of content, far past the 390 that are visible.
    EXPECT_EQ(cell->collectionView->contentSize().width(), 24 * 97);
}

TEST_F(StripCellTest, ItemWidthsFollowTheStripWhenItsWidthChanges) {
    auto strip = makeStrip(390);
    configure(strip->cell, TimeTableType::prayer, prayerStrip());
    // The host shrinks to 324, which leaves 300 for the collection after the insets.
    strip->host->resize(300 + 24, strip->host->height());
    strip->relayout();
    EXPECT_EQ(strip->cell->collectionView->width(), 300);
    // 300 / 6 = 50, so prayer widths are recomputed from the new strip width instead of kept from
    // the first layout.
    EXPECT_EQ(strip->cell->collectionView->layoutFrameForItem({0, 0}).width(), 50);
}

TEST_F(StripCellTest, NoRecordOrNoSectionsGivesAnEmptyStripAndTitle) {
    auto strip = makeStrip();
    // Starting with eight items shows that the later configure clears them instead of leaving
    // stale ones.
    configure(strip->cell, TimeTableType::hourly, hourlyStrip(8));
    ASSERT_EQ(strip->cell->collectionView->numberOfItemsInSection(0), 8);
    TimeTableCellPresentation bare;
    for (const std::optional<TimeTableCellPresentation>& record :
         {std::optional<TimeTableCellPresentation>(bare), std::optional<TimeTableCellPresentation>()}) {
        configure(strip->cell, std::nullopt, record);
        EXPECT_EQ(strip->cell->collectionView->numberOfItemsInSection(0), 0);
        EXPECT_TRUE(items(strip->cell).isEmpty());
        EXPECT_EQ(strip->cell->titleLabel->text(), "");
        // With no kind the strip keeps scrolling enabled, as the non-prayer kinds do.
        EXPECT_TRUE(strip->cell->collectionView->isScrollEnabled());
    }
}

TEST_F(StripCellTest, PrayerItemsShowTheirTimeNameAndPassedColours) {
    // 11:00 UTC on the test device (zone UTC): Fajr and Sunrise have passed.
    Clock::setForTesting(utcOn16Dec(11, 0));
    // Fajr at 05:12 and Sunrise at 06:36 lie before 11:00 and turn brown; Dhuhr at 11:48 is still
    // ahead and stays black.
    auto strip = makeStrip();
    configure(strip->cell, TimeTableType::prayer, prayerStrip());
    ASSERT_EQ(items(strip->cell).size(), 6);
    const QColor brown = QColor::fromRgbF(0.6f, 0.4f, 0.2f), black(Qt::black);
    struct Expect {
        const char* time;
        const char* name;
        QColor color;
    };
    // Clock texts are shown in 12-hour form, so "14:50" reads "2:50 PM".
    const Expect expected[] = {{"5:12 AM", "Fajr", brown},    {"6:36 AM", "Sunrise", brown},
                               {"11:48 AM", "Dhuhr", black},  {"2:50 PM", "Asr", black},
                               {"5:02 PM", "Maghrib", black}, {"6:32 PM", "Isha", black}};
    for (int i = 0; i < 6; ++i) {
        TimeCollectionViewCell* it = item(strip->cell, i);
        ASSERT_NE(it, nullptr);
        EXPECT_EQ(it->timeLbl->text(), expected[i].time);
        EXPECT_EQ(it->textLbl->text(), expected[i].name);
        EXPECT_FALSE(it->textLbl->isHidden());
        EXPECT_TRUE(it->weatherTextLbl->isHidden());
        EXPECT_TRUE(it->additionalText->isHidden());
        EXPECT_FALSE(it->imageView->isHidden());
        // The time, the name and the icon tint all take the same passed or upcoming colour.
        EXPECT_EQ(it->timeLbl->textColor(), expected[i].color) << i;
        EXPECT_EQ(it->textLbl->textColor(), expected[i].color) << i;
        EXPECT_EQ(it->imageView->tintColor(), expected[i].color) << i;
    }

    // Without a time: an empty time label in black, also after a passed use.
    TimeTableCellPresentation noTimes = prayerStrip();
    (*noTimes.sections)[0].time.reset();
    configure(strip->cell, TimeTableType::prayer, noTimes);
    EXPECT_EQ(item(strip->cell, 0)->timeLbl->text(), "");
    EXPECT_EQ(item(strip->cell, 0)->textLbl->textColor(), black);
    EXPECT_EQ(item(strip->cell, 0)->imageView->tintColor(), black);
}

TEST_F(StripCellTest, WeatherItemsAndTheirReuse) {
    Clock::setForTesting(utcOn16Dec(11, 0));
    auto strip = makeStrip();
    TimeTableCellPresentation record = hourlyStrip(4);
    QList<TimeCollectionCellPresentation>& list = *record.sections;
    // Temperatures are shown in whole degrees: -2.5 shows as "-3°", and the range 11.5 to 19.4
    // shows as "12°/19°".
    list[0].temp = -2.5f;
    list[0].tempMin = 11.5f;
    list[0].tempMax = 19.4f;
    list[1].weatherText = "heavy intensity rain";
    list[2].tempMin = 10.0f;  // a minimum alone shows no range
    list[3].temp.reset();     // an hour without a temperature follows the prayer rule
    // Without an icon the item's image view is hidden.
    list[3].icon.reset();
    configure(strip->cell, TimeTableType::hourly, record);

    TimeCollectionViewCell* first = item(strip->cell, 0);
    EXPECT_EQ(first->timeLbl->text(), "1 PM");
    EXPECT_EQ(first->textLbl->text(), "-3°");
    EXPECT_FALSE(first->additionalText->isHidden());
    EXPECT_EQ(first->additionalText->text(), "12°/19°");
    // An hour that has a temperature stays black whatever the clock says.
    EXPECT_EQ(first->timeLbl->textColor(), QColor(Qt::black));

    TimeCollectionViewCell* second = item(strip->cell, 1);
    EXPECT_TRUE(second->textLbl->isHidden());
    EXPECT_FALSE(second->weatherTextLbl->isHidden());
    EXPECT_EQ(second->weatherTextLbl->text(), "heavy intensity rain");
    // The weather text replaces the temperature label and may wrap to two lines.
    EXPECT_EQ(second->weatherTextLbl->numberOfLines(), 2);

    EXPECT_TRUE(item(strip->cell, 2)->additionalText->isHidden());

    TimeCollectionViewCell* fourth = item(strip->cell, 3);
    EXPECT_EQ(fourth->textLbl->text(), "");
    EXPECT_EQ(fourth->timeLbl->text(), "4 PM");                                   // not a "HH:mm" time
    EXPECT_EQ(fourth->timeLbl->textColor(), QColor::fromRgbF(0.6f, 0.4f, 0.2f));  // 00:00 has passed
    EXPECT_TRUE(fourth->imageView->isHidden());

    // The same items again without the weather text and range: nothing stays behind.
    configure(strip->cell, TimeTableType::hourly, hourlyStrip(4));
    // Each reused item must drop the range, the weather text, the hidden icon and the brown colour
    // left from the previous configure.
    for (TimeCollectionViewCell* it : items(strip->cell)) {
        EXPECT_FALSE(it->textLbl->isHidden());
        EXPECT_TRUE(it->weatherTextLbl->isHidden());
        EXPECT_TRUE(it->additionalText->isHidden());
        EXPECT_FALSE(it->imageView->isHidden());
        EXPECT_EQ(it->timeLbl->textColor(), QColor(Qt::black));
    }
    // Item 1 of a fresh hourlyStrip has 20 + 1 = 21°.
    EXPECT_EQ(item(strip->cell, 1)->textLbl->text(), "21°");
}

TEST_F(StripCellTest, ItemTapsReachTheDelegateWithTheKindAndIndex) {
    auto strip = makeStrip();
    TapRecorder recorder;
    strip->cell->setDelegate(&recorder);
    configure(strip->cell, TimeTableType::prayer, prayerStrip());
    TimeCollectionViewCell* target = item(strip->cell, 3);
    ASSERT_NE(target, nullptr);
    // Item geometry is in content coordinates; subtracting the content offset gives the point
    // inside the collection view where the click must land.
    QTest::mouseClick(strip->cell->collectionView, Qt::LeftButton, {},
                      target->geometry().center() - strip->cell->collectionView->contentOffset().toPoint());
    ASSERT_EQ(recorder.taps.size(), 1);
    EXPECT_EQ(recorder.taps[0].cell, strip->cell);
    EXPECT_EQ(recorder.taps[0].type, TimeTableType::prayer);
    EXPECT_EQ(recorder.taps[0].index, 3);

    // With no kind the delegate still receives hourly as the type.
    configure(strip->cell, std::nullopt, hourlyStrip(8));
    // Calling the selection handler directly exercises the same path without a mouse click.
    strip->cell->didSelectItemAt(strip->cell->collectionView, {0, 5});
    ASSERT_EQ(recorder.taps.size(), 2);
    EXPECT_EQ(recorder.taps[1].type, TimeTableType::hourly);
    EXPECT_EQ(recorder.taps[1].index, 5);
}

TEST_F(StripCellTest, AnItemOfAnotherClassIsReplacedByAnEmptyOne) {
    auto strip = makeStrip();
    // Registering the plain base class under "Cell" makes every dequeue return a cell of another
    // class. The strip must still show all four rows.
    strip->cell->collectionView->registerClass<CollectionViewCell>("Cell");
    configure(strip->cell, TimeTableType::hourly, hourlyStrip(4));
    const QList<IndexPath> shownItems = strip->cell->collectionView->indexPathsForVisibleItems();
    ASSERT_EQ(shownItems.size(), 4);
    for (const IndexPath& ip : shownItems) {
        CollectionViewCell* c = strip->cell->collectionView->cellForItemAt(ip);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(qobject_cast<TimeCollectionViewCell*>(c), nullptr);
    }
}

// The shown times are kept per time and locale: a change of language shows the other
// language's clock text at once, and coming back shows the first one again.
TEST_F(StripCellTest, PrayerTimesFollowTheLanguageBothWays) {
    Clock::setForTesting(utcOn16Dec(11, 0));
    QStringList shown;
    // Each pass builds a fresh strip. Going back to a language must show that language's own text,
    // not the text last formatted.
    for (const char* language : {"en", "ar", "en", "ar"}) {
        SCOPED_TRACE(language);
        useLanguage(language);
        auto strip = makeStrip();
        configure(strip->cell, TimeTableType::prayer, prayerStrip());
        ASSERT_NE(item(strip->cell, 3), nullptr);
        const QString asr = item(strip->cell, 3)->timeLbl->text();
        // prayerTimeText formats the clock text for the current language and serves as the
        // reference the item must match.
        EXPECT_EQ(asr, prayerTimeText("14:50"));  // as formatted afresh
        shown.append(asr);
    }
    // In English the Asr time reads "2:50 PM", and the Arabic text must differ from it.
    EXPECT_EQ(shown[0], "2:50 PM");
    EXPECT_NE(shown[1], shown[0]);
    EXPECT_EQ(shown[2], shown[0]);
    EXPECT_EQ(shown[3], shown[1]);
}

TEST_F(StripCellTest, InArabicTheFirstItemStandsAtTheRightEdge) {
    useLanguage("ar");
    auto strip = makeStrip(390);
    for (const auto& [kind, record] : {std::pair{TimeTableType::hourly, hourlyStrip(24)},
                                       std::pair{TimeTableType::prayer, prayerStrip()}}) {
        configure(strip->cell, kind, record);
        CollectionView* view = strip->cell->collectionView;
        // Prayer items are 65 wide and hourly items 97, as in the left-to-right layout.
        const qreal width = kind == TimeTableType::prayer ? 65 : 97;
        // On screen (content offset taken into account) the first item ends at the right edge
        // and the second stands to its left.
        TimeCollectionViewCell* first = item(strip->cell, 0);
        TimeCollectionViewCell* second = item(strip->cell, 1);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // Subtracting the content offset turns the item frame into on-screen coordinates, so a
        // scrolled hourly strip is measured where the user sees it.
        const QRect onScreen = first->geometry().translated(-view->contentOffset().toPoint());
        EXPECT_EQ(onScreen.right() + 1, kind == TimeTableType::prayer ? 390 : 390) << int(kind);
        EXPECT_EQ(onScreen.width(), width);
        // In content coordinates the second item ends exactly where the first begins, so the order
        // runs right to left.
        EXPECT_EQ(second->geometry().right() + 1, first->geometry().left());
    }
}

TEST_F(StripCellTest, TheHijriDateReadsAsOneRightToLeftRunInTheTitle) {
    const QString hijri = QString::fromUtf8("الثلاثاء,05,ذوالحجة,1445");
    // U+2067 and U+2069 are the Unicode right-to-left isolate and pop directional isolate marks.
    const QString rli = QString(QChar(0x2067)), pdi = QString(QChar(0x2069));
    const QString ls = QString(QChar(QChar::LineSeparator));
    struct Case {
        std::optional<QString> title;
        std::optional<QString> displayed;
    };
    // The date run between the heading and the newline is wrapped in the isolate marks, and the
    // newline becomes a line separator. Titles without such a run only get the separator,
    // single-line titles are kept, and no title gives a null QString.
    const Case cases[] = {
        {"Prayer Times  " + hijri + "\nMuslim World League",
         "Prayer Times  " + rli + hijri + pdi + ls + "Muslim World League"},
        {"Prayer Times  " + hijri + "\n", "Prayer Times  " + rli + hijri + pdi + ls},
        {"Prayer Times23-08-1445\nMakkah", "Prayer Times" + rli + "23-08-1445" + pdi + ls + "Makkah"},
        {QString("Prayer Times\nMakkah"), "Prayer Times" + ls + "Makkah"},
        {QString("24 Hourly Forecast"), QString("24 Hourly Forecast")},
        {std::nullopt, QString()},
    };
    for (const Case& c : cases) EXPECT_EQ(TimeTableViewCell::displayedTitle(c.title), c.displayed);

    auto strip = makeStrip();
    configure(strip->cell, TimeTableType::prayer, prayerStrip());
    // Passed through shown and with line separators turned back into newlines, the label holds
    // exactly the record's title.
    EXPECT_EQ(shown(strip->cell->titleLabel->text()).replace(QChar::LineSeparator, '\n'),
              *prayerStrip().title);
    // The heading line and the method line make the two lines.
    EXPECT_EQ(strip->cell->titleLabel->numberOfLines(), 2);
}

}  // namespace
}  // namespace kestrova::cellstest
