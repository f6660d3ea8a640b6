// The header card, both strips and a daily row painted on the night sky at 390 points, in
// English and Arabic: nothing of a card overlaps another text, and the picture is written
// to KESTROVA_RENDER_DIR when it is set, to look at.
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "CellsTestSupport.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Screens/Common/NightSkyView.h"
#include "Screens/Forecast/Cells/DailyTableViewCell.h"
#include "Screens/Forecast/Cells/TimeCollectionViewCell.h"
#include "Screens/Forecast/Cells/TimeTableViewCell.h"
#include "Screens/Forecast/Cells/WeatherTableViewCell.h"

namespace kestrova::cellstest {
namespace {

// Each test runs once per language code given by the instantiation below; the tear-down restores
// the clock before the base class resets the language and time zone.
class CellsRenderTest : public CellsTest, public ::testing::WithParamInterface<const char*> {
protected:
    void TearDown() override {
        // Undoes the Clock::setForTesting call of the test, so that later tests do not run at
        // 12:30 UTC on 16 December.
        Clock::resetForTesting();
        CellsTest::TearDown();
    }
};

// Labels shown side by side must not cover each other.
void expectNoOverlap(const QList<Label*>& labels, const QString& what) {
    // Checks each unordered pair once; the seven header labels give 21 checks.
    for (qsizetype i = 0; i < labels.size(); ++i)
        for (qsizetype j = i + 1; j < labels.size(); ++j) {
            Label* a = labels[i];
            Label* b = labels[j];
            // A hidden or empty label paints nothing, so its frame may lie under another without
            // harm.
            if (a->isHidden() || b->isHidden() || a->text().isEmpty() || b->text().isEmpty()) continue;
            // Both frames are mapped into their window's coordinates, because the labels sit in
            // different parents and their own frames cannot be compared directly.
            const QRectF fa(a->mapTo(a->window(), QPoint()), a->size());
            const QRectF fb(b->mapTo(b->window(), QPoint()), b->size());
            EXPECT_FALSE(fa.intersects(fb))
                << what.toStdString() << ": " << a->text().toStdString() << " / " << b->text().toStdString();
        }
}

TEST_P(CellsRenderTest, CardsOfTheTopOfTheScreen) {
    // Chooses the Arabic or English sample texts and the expected direction further down.
    const bool arabic = QString(GetParam()) == "ar";
    useLanguage(QString::fromLatin1(GetParam()));
    // Fixes the clock so that anything the cells read from it is the same on each run.
    Clock::setForTesting(utcOn16Dec(12, 30));

    NightSkyView sky;
    sky.resize(390, 844);
    sky.show();
    qreal y = 0;
    // Stacks each cell under the previous one at its fitted height for 390 points; y is the
    // running bottom edge.
    const auto place = [&](TableViewCell* cell) {
        cell->awakeFromNib();
        sky.addSubview(cell);
        const qreal h = cell->sizeThatFits(QSizeF(390, 0)).height();
        cell->setFrame(QRectF(0, y, 390, h));
        y += h;
    };

    auto* header = WeatherTableViewCell::fromPrototype();
    place(header);
    WeatherCellPresentation record;
    record.locationName = arabic ? QString::fromUtf8("الرياض") : QString("Riyadh");
    record.temp = -2.6f;
    record.tempMin = -7.4f;
    record.tempMax = 11.5f;
    record.description = arabic ? QString::fromUtf8("غيوم متفرقة") : QString("scattered clouds");
    record.icon = "03d";
    record.date =
        arabic ? QString::fromUtf8("3:05 م  •  16 ديسمبر 2026") : QString("3:05 PM  •  16 Dec 2026");
    record.feelsTemp = -5.5f;
    record.nextPrayer = arabic ? QString::fromUtf8("الصلاة القادمة: العصر • 3:12 م")
                               : QString::fromUtf8("Next prayer: Asr • 3:12 PM");
    header->presenttaion = record;
    header->updateView();
    // Filling the header changes the height it asks for, so it is fitted again and y moves by the
    // difference. For example, if it was placed at 200 and now fits 260, the next strip starts at
    // 260.
    const qreal before = header->height();
    header->setFrame(QRectF(0, 0, 390, header->sizeThatFits(QSizeF(390, 0)).height()));
    y += header->height() - before;

    auto* hourly = TimeTableViewCell::fromPrototype();
    place(hourly);
    TimeTableCellPresentation hours;
    hours.title = L("24 Hourly Forecast");
    QList<TimeCollectionCellPresentation> hourItems;
    const char* icons[] = {"01d", "02d", "10d", "13n", "04d", "50d"};
    for (int i = 0; i < 6; ++i) {
        TimeCollectionCellPresentation item;
        // Gives "1 PM" through "5 PM" and then "6 AM".
        item.time = QString("%1 %2").arg(i + 1).arg(L(i < 5 ? "PM" : "AM"));
        item.icon = QString::fromLatin1(icons[i]);
        item.temp = -3.0f + i * 4;
        // Only the third item has a weather text, so one item shows the extra label among items
        // without it.
        if (i == 2) item.weatherText = arabic ? QString::fromUtf8("أمطار غزيرة") : QString("heavy rain");
        hourItems.append(item);
    }
    hours.sections = hourItems;
    hourly->setCellType(TimeTableType::hourly);
    hourly->setPresentation(hours);

    auto* prayers = TimeTableViewCell::fromPrototype();
    place(prayers);
    TimeTableCellPresentation times;
    times.title = L("Prayer Times") + "  " + QString::fromUtf8("الثلاثاء,05,ذوالحجة,1445") + "\n" +
                  L("Umm Al-Qura University, Makkah");
    QList<TimeCollectionCellPresentation> prayerItems;
    const char* names[] = {"Fajr", "Sunrise", "Dhuhr", "Asr", "Maghrib", "Isha"};
    // The Asr entry is longer than the other times, so the item has to fit a wider time text.
    const char* clock[] = {"05:12", "06:36", "11:48", "14:50 (+03)", "17:02", "18:32"};
    for (int i = 0; i < 6; ++i) {
        TimeCollectionCellPresentation item;
        item.prayTime = L(names[i]);
        item.time = QString::fromLatin1(clock[i]);
        item.icon = i == 1 ? "sunrise" : "pray";
        prayerItems.append(item);
    }
    times.sections = prayerItems;
    prayers->setCellType(TimeTableType::prayer);
    prayers->setPresentation(times);

    auto* daily = DailyTableViewCell::fromPrototype();
    place(daily);
    TimeCollectionCellPresentation day;
    day.time = L("Wed");
    day.icon = "10d";
    day.tempMax = 30.5f;
    day.tempMin = 18.2f;
    day.weatherText = arabic ? QString::fromUtf8("مطر خفيف") : QString("light rain");
    daily->presentation = day;
    daily->configure();

    uitest::flushLayout(6);
    // All four cards together must fit the 844-point height of the sky.
    EXPECT_LE(y, 844);
    EXPECT_EQ(header->effectiveUserInterfaceLayoutDirection(),
              arabic ? LayoutDirection::RightToLeft : LayoutDirection::LeftToRight);
    expectNoOverlap({header->locationNameLbl, header->tempLbl, header->tempMaxMinLbl, header->descriptionLbl,
                     header->dateLbl, header->feelsTempLbl, header->nextPrayerLabel()},
                    "header");
    // The icon holder beside the temperature, not over it; on the trailing side.
    const QRectF icon(header->iconImageView->mapTo(&sky, QPoint()), header->iconImageView->size());
    const QRectF temp(header->tempLbl->mapTo(&sky, QPoint()), header->tempLbl->size());
    EXPECT_FALSE(icon.intersects(temp));
    // The icon lies left of the temperature exactly when the language is Arabic, that is, on the
    // trailing side in either direction.
    EXPECT_EQ(icon.center().x() < temp.center().x(), arabic);
    expectNoOverlap({daily->dayLbl, daily->weatherTextLbl, daily->weatherMaxMinTempLbl}, "daily");
    for (TimeTableViewCell* strip : {hourly, prayers}) {
        // An empty strip would skip the item checks and pass vacuously, so at least one visible
        // item is required.
        ASSERT_FALSE(strip->collectionView->visibleCells().isEmpty());
        for (CollectionViewCell* c : strip->collectionView->visibleCells()) {
            auto* item = qobject_cast<TimeCollectionViewCell*>(c);
            ASSERT_NE(item, nullptr);
            expectNoOverlap({item->timeLbl, item->textLbl, item->additionalText, item->weatherTextLbl},
                            "item");
        }
    }

    QTemporaryDir out;
    // Without the variable, the picture goes into the temporary directory and is removed with it
    // when the test ends.
    const QString dir = qEnvironmentVariable("KESTROVA_RENDER_DIR", out.path());
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/cells-%1.png").arg(GetParam());
    ASSERT_TRUE(uitest::renderToPng(&sky, path, 2));
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    // The strip card is light (the items' black and brown read on it); the header card dark.
    const QPoint inStrip(2 * 30, int(2 * (hourly->y() + 20)));
    const QPoint inHeader(2 * 30, int(2 * (header->y() + 30)));
    // A gray level above 200 counts as light and one below 80 as dark, leaving a wide gap so that
    // anti-aliasing or small colour changes do not flip the result.
    EXPECT_GT(qGray(image.pixel(inStrip)), 200);
    EXPECT_LT(qGray(image.pixel(inHeader)), 80);
}

// Runs each test of the suite with "en" and with "ar".
INSTANTIATE_TEST_SUITE_P(Languages, CellsRenderTest, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace kestrova::cellstest
