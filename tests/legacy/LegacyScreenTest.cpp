// The legacy screen hosted as a test: built by its plain constructor and shown in a window,
// it follows its chain against the sample services; the saved-places bar, the search, the
// tables and their texts, and the pictures for the README in English and Arabic.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>

#include "Legacy/Value1TableViewCell.h"
#include "Legacy/WXController.h"
#include "LegacyTestSupport.h"
#include "Platform/UI/AlertController.h"
#include "Platform/UI/Window.h"
#include "RenderToPng.h"
#include "Screens/Forecast/MainStoryboard.h"

namespace kestrova::testing {
namespace {

class LegacyScreenTest : public LegacyTest {
protected:
    // Each test runs in Riyadh time, and the main storyboard is registered before any screen is
    // built.
    void SetUp() override {
        LegacyTest::SetUp();
        TimeZone::setCurrentForTesting(QStringLiteral("Asia/Riyadh"));
        registerMainStoryboard();
    }
    // The window goes first. Then the position source and the layout direction return to their
    // defaults, so a right-to-left test does not pass its direction on.
    void TearDown() override {
        window.reset();
        LocationPlatform::setSourceFactoryForTesting({});
        qApp->setLayoutDirection(Qt::LeftToRight);
        LegacyTest::TearDown();
    }

    // Every position source the screen creates from now on delivers this one fix.
    void deliverFix(double lat, double lon) {
        const QList<QGeoPositionInfo> fixes{fixAt(lat, lon)};
        LocationPlatform::setSourceFactoryForTesting([fixes](QObject* parent) {
            return new SimulatedPositionSource(SimulatedPositionSource::Behaviour::Deliver, fixes, parent);
        });
    }
    // Every new position source refuses access, so the screen has only saved places or the search
    // to go on.
    void denyLocation() {
        LocationPlatform::setSourceFactoryForTesting([](QObject* parent) {
            return new SimulatedPositionSource(SimulatedPositionSource::Behaviour::Deny, {}, parent);
        });
    }
    // The saved places are written and flushed before the screen is built.
    void storeCities(const QVariantList& cities) {
        UserDefaults::standard().setObject(cities, QStringLiteral("citiesList"));
        UserDefaults::standard().synchronize();
    }
    // A saved place is a map with a name, a lat and a lon.
    static QVariantMap city(const QString& name, double lat, double lon) {
        return {{QStringLiteral("name"), name}, {QStringLiteral("lat"), lat}, {QStringLiteral("lon"), lon}};
    }

    WXController* show() {
        screen = new WXController;
        window = uitest::showInWindow(screen);
        return screen;
    }
    // Section 1 holds the title row and six days, so 7 rows means the daily answer has arrived.
    bool answered() {
        return waitUntil([&] { return screen->tableView->numberOfRowsInSection(1) == 7; });
    }
    // The bar's buttons from left to right by x, skipping other subviews. The list is empty while
    // the bar does not exist.
    QList<Button*> barButtons() const {
        QList<Button*> out;
        if (!screen->scrollViewCities) return out;
        for (QWidget* w : screen->scrollViewCities->contentView()->subviews())
            if (auto* b = qobject_cast<Button*>(w)) out.append(b);
        std::sort(out.begin(), out.end(), [](Button* a, Button* b) { return a->frame().x() < b->frame().x(); });
        return out;
    }
    // Follows the chain of presented controllers from the screen and returns the first alert, or
    // null.
    AlertController* alert() const {
        for (ViewController* c = screen; c; c = c->presentedViewController())
            if (auto* a = qobject_cast<AlertController*>(c)) return a;
        return nullptr;
    }
    // The lat value of each logged weather request. It carries six decimals, so 51.5074 is asked
    // as 51.507400.
    QStringList latitudesAsked() const {
        QStringList out;
        for (const QString& target : services.requestLog(SampleServices::Endpoint::Weather))
            out << queryOf(target).queryItemValue("lat");
        return out;
    }

    QPointer<WXController> screen;
    std::unique_ptr<Window> window;
};

TEST_F(LegacyScreenTest, APositionFixFillsTheHeaderAndBothTables) {
    deliverFix(24.7136, 46.6753);
    show();
    ASSERT_TRUE(answered());

    EXPECT_EQ(screen->cityLabel->text(), "Riyadh");
    EXPECT_TRUE(screen->temperatureLabel->text().endsWith(QString::fromUtf8("°")));
    EXPECT_NE(screen->temperatureLabel->text(), QString::fromUtf8("0°"));
    // The description comes capitalized.
    EXPECT_TRUE(screen->conditionsLabel->text().at(0).isUpper());
    EXPECT_FALSE(screen->iconView->image().isNull());
    EXPECT_EQ(screen->tableView->numberOfSections(), 2);
    // A title row and twelve hourly rows.
    EXPECT_EQ(screen->tableView->numberOfRowsInSection(0), 13);
    // Seven days answered, six shown under the title.
    EXPECT_EQ(screen->weathersDaily.size(), 7);
    EXPECT_EQ(screen->tableView->numberOfRowsInSection(1), 7);
    // Row 1, the first data row, is rowHeight tall.
    EXPECT_EQ(screen->tableView->rectForRowAt(IndexPath::forRow(1, 0)).height(), WXController::rowHeight);
    // First start: the default reminder time, stored for both screens.
    EXPECT_EQ(screen->dateLabel->text(), "09:00 PM");
    // The default is written under all three keys, so the forecast screen reads the same time.
    EXPECT_EQ(UserDefaults::standard().integer("timeAlarmH"), 9);
    EXPECT_EQ(UserDefaults::standard().integer("timeAlarmM"), 0);
    EXPECT_EQ(UserDefaults::standard().integer("timeAlarmAM"), 1);
    // The banner's container waits, hidden, at the foot.
    ASSERT_TRUE(screen->bannerContainer);
    EXPECT_TRUE(waitUntil([&] { return screen->bannerContainer->isHidden(); }));
    EXPECT_EQ(screen->bannerContainer->frame().bottom(), screen->view()->bounds().height());
}

TEST_F(LegacyScreenTest, TheTableRowsSayTimeDescriptionAndDegrees) {
    services.setFixedTime(1718100000);  // 11 June 2024, 13:00 in Riyadh
    deliverFix(24.7136, 46.6753);
    show();
    ASSERT_TRUE(answered());
    auto* title = qobject_cast<Value1TableViewCell*>(screen->cellForRowAt(screen->tableView, IndexPath::forRow(0, 0)));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->textLabel()->text(), "Hourly Forecast");
    EXPECT_EQ(title->textLabel()->textAlignment(), TextAlignment::Right);
    auto* first = qobject_cast<Value1TableViewCell*>(screen->cellForRowAt(screen->tableView, IndexPath::forRow(1, 0)));
    ASSERT_TRUE(first);
    // The first 3-hour step after 13:00 Riyadh time is 15:00.
    EXPECT_EQ(first->textLabel()->text(), "3 PM : clear sky");
    EXPECT_TRUE(first->detailTextLabel()->text().endsWith(QString::fromUtf8("°")));
    EXPECT_FALSE(first->imageView()->image().isNull());
    EXPECT_EQ(first->textLabel()->textColor(), QColor(Qt::white));
    // 15:00 + 3 h steps: 12 AM is step 4 (00:00), 3 AM step 5.
    auto* midnight = qobject_cast<Value1TableViewCell*>(screen->cellForRowAt(screen->tableView, IndexPath::forRow(4, 0)));
    EXPECT_TRUE(midnight->textLabel()->text().startsWith("12 AM : "));
    // In this answer only the midnight row's text is black; rows 1 and 5 are white.
    EXPECT_EQ(midnight->textLabel()->textColor(), QColor(Qt::black));
    auto* three = qobject_cast<Value1TableViewCell*>(screen->cellForRowAt(screen->tableView, IndexPath::forRow(5, 0)));
    EXPECT_EQ(three->textLabel()->textColor(), QColor(Qt::white));
    // Row 1 of the daily section is the first day under the title, shown as the weekday and the
    // description.
    auto* day = qobject_cast<Value1TableViewCell*>(screen->cellForRowAt(screen->tableView, IndexPath::forRow(1, 1)));
    EXPECT_EQ(day->textLabel()->text(), "Tue: sky is clear");
    EXPECT_TRUE(day->detailTextLabel()->text().contains(" / "));
}

TEST_F(LegacyScreenTest, ArabicHoursKeepTheFormattersMarksWithLatinDigits) {
    setLanguage("ar");
    services.setFixedTime(1718100000);
    deliverFix(24.7136, 46.6753);
    show();
    ASSERT_TRUE(answered());
    auto* first = qobject_cast<Value1TableViewCell*>(screen->cellForRowAt(screen->tableView, IndexPath::forRow(1, 0)));
    const QString text = first->textLabel()->text();
    // The Arabic hour keeps the formatter's own marks but drops the " : " separator, and no
    // Arabic-Indic digit from U+0660 to U+0669 is left.
    EXPECT_TRUE(text.startsWith("3 ")) << text.toStdString();
    EXPECT_FALSE(text.contains(" : "));
    for (QChar c : text) EXPECT_FALSE(c.unicode() >= 0x0660 && c.unicode() <= 0x0669);
    // The row on screen: the image sits on the right, the degrees on the left.
    uitest::flushLayout();
    // This cell comes from the table after layout, so its frames are the ones on screen.
    auto* shown = qobject_cast<Value1TableViewCell*>(screen->tableView->cellForRowAt(IndexPath::forRow(1, 0)));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->effectiveUserInterfaceLayoutDirection(), LayoutDirection::RightToLeft);
    EXPECT_GT(shown->imageView()->frame().x(), shown->width() / 2);
    EXPECT_LT(shown->detailTextLabel()->frame().right(), shown->width() / 2);
}

TEST_F(LegacyScreenTest, DigitReplacementAndBlurAndMarginRules) {
    // Only U+0660 to U+0669 are replaced. The extended Arabic-Indic ۴ (U+06F4) and Latin text pass
    // through.
    EXPECT_EQ(WXController::replaceArabicNumbers(QString::fromUtf8("٠١٢٣٤٥٦٧٨٩ م")), QString::fromUtf8("0123456789 م"));
    EXPECT_EQ(WXController::replaceArabicNumbers("12 AM"), "12 AM");
    EXPECT_EQ(WXController::replaceArabicNumbers(QString::fromUtf8("۴")), QString::fromUtf8("۴"));
    // Alpha is the offset over the page height, held between 0 and 1: 350 / 700 is 0.5, -40 gives
    // 0, 2000 gives 1, and a zero page gives 0.
    struct { qreal offset, page, alpha; } blur[] = {{-40, 700, 0}, {0, 700, 0}, {350, 700, 0.5}, {700, 700, 1},
                                                   {2000, 700, 1}, {100, 0, 0}};
    for (const auto& c : blur) EXPECT_DOUBLE_EQ(WXController::blurAlpha(c.offset, c.page), c.alpha) << c.offset;
    // Phones 2436, 1792 or 2688 high get 30; other phone heights and any non-phone get 0. A height
    // of 2436.7 still counts as 2436.
    struct { bool phone; double height; int margin; } margins[] = {
        {true, 2436, 30}, {true, 1792, 30}, {true, 2688, 30}, {true, 1334, 0}, {true, 1136, 0},
        {true, 1920, 0},  {false, 2436, 0}, {true, 2436.7, 30}};
    for (const auto& c : margins) EXPECT_EQ(WXController::bottomMargin(c.phone, c.height), c.margin) << c.height;
    // No value reads as 0°. -0.4 rounds to 0° with no minus sign, and 31.99 rounds up to 32°.
    EXPECT_EQ(WXController::degreesText(std::nullopt), QString::fromUtf8("0°"));
    EXPECT_EQ(WXController::degreesText(-0.4), QString::fromUtf8("0°"));
    EXPECT_EQ(WXController::degreesText(31.99), QString::fromUtf8("32°"));
    // Each word starts upper case and the rest of it goes lower case, so OVERCAST becomes
    // Overcast.
    EXPECT_EQ(WXController::capitalized("light rain"), "Light Rain");
    EXPECT_EQ(WXController::capitalized("OVERCAST clouds"), "Overcast Clouds");
}

TEST_F(LegacyScreenTest, ScrollingOnePageBlursTheBackgroundIn) {
    deliverFix(24.7136, 46.6753);
    show();
    ASSERT_TRUE(answered());
    // Before any scroll the blurred copy is invisible; the wait below is for its image to be
    // built.
    EXPECT_EQ(screen->blurredImageView->alpha(), 0);
    ASSERT_TRUE(waitUntil([&] { return !screen->blurredImageView->image().isNull(); }));
    const qreal page = screen->tableView->bounds().height();
    // Half a page of offset gives alpha 0.5, as blurAlpha(350, 700) does.
    screen->tableView->setContentOffset(QPointF(0, page / 2));
    EXPECT_NEAR(screen->blurredImageView->alpha(), 0.5, 0.01);
}

TEST_F(LegacyScreenTest, TheBarShowsCurrentPlaceThenTheSavedPlacesInOrder) {
    // No position and three saved places, the last one with a 300-character name.
    denyLocation();
    storeCities({city("Makkah", 21.3891, 39.8579), city("Cairo", 30.0444, 31.2357),
                 city(QString(300, QLatin1Char('W')), 51.5074, -0.1278)});
    show();
    const QList<Button*> buttons = barButtons();
    ASSERT_EQ(buttons.size(), 4);
    // The tags run from 0 to 3 with Current Place at 0, so Makkah, first in the list, has tag 1.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(buttons[i]->tag(), i);
    EXPECT_EQ(buttons[0]->currentTitle(), "Current Place");
    EXPECT_EQ(buttons[1]->currentTitle(), "Makkah");
    EXPECT_EQ(screen->scrollViewCities->tag(), WXController::citiesBarTag);
    // A name wider than half the bar gets half the bar, cut at the tail.
    EXPECT_NEAR(buttons[3]->frame().width(), screen->scrollViewCities->frame().width() / 2, 1);
    EXPECT_EQ(buttons[3]->titleLabel()->lineBreakMode(), LineBreakMode::TruncateTail);
    EXPECT_EQ(screen->lastAddedCity, buttons[3]);
    // No position: the place added last is shown.
    ASSERT_TRUE(waitUntil([&] { return latitudesAsked().contains("51.507400"); }));
    // Without a position the last place, the long name, is fetched, and the selected name is cut
    // to 100 characters.
    EXPECT_EQ(screen->selectedCityName.size(), 100);
}

TEST_F(LegacyScreenTest, AChosenPlaceIsShownAndAFoundOneIsAppendedAtTheEnd) {
    denyLocation();
    storeCities({city("Makkah", 21.3891, 39.8579)});
    show();
    ASSERT_TRUE(waitUntil([&] { return latitudesAsked().contains("21.389100"); }));
    ASSERT_TRUE(waitUntil([&] { return screen->cityLabel->text() == "Makkah"; }));

    // The arguments are name, longitude, latitude, so Cairo's lat is 30.0444 both in the stored
    // list and in the request.
    screen->updateLocationsWithNameLongitudeLatitude("Cairo", 31.2357, 30.0444);
    const QVariantList stored = UserDefaults::standard().array("citiesList").value_or(QVariantList());
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[1].toMap().value("name").toString(), "Cairo");
    EXPECT_EQ(stored[1].toMap().value("lat").toDouble(), 30.0444);
    const QList<Button*> buttons = barButtons();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[2]->currentTitle(), "Cairo");
    ASSERT_TRUE(waitUntil([&] { return latitudesAsked().contains("30.044400"); }));
    ASSERT_TRUE(waitUntil([&] { return screen->cityLabel->text() == "Cairo"; }));

    // A short tap on a place only shows it.
    buttons[1]->sendActions(ControlEvent::TouchDown);
    // Released before the hold runs out, the press is a short tap.
    buttons[1]->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(waitPastMainTimer(WXController::removalHoldMs));  // the hold would have fired by now
    EXPECT_FALSE(alert());
    EXPECT_EQ(screen->selectedCityName, "Makkah");

    // "Current Place" asks for the device's position again.
    buttons[0]->sendActions(ControlEvent::TouchUpInside);
    EXPECT_TRUE(screen->selectedCityName.isEmpty());
    // Current Place empties the selected name, and the web manager is left with no session.
    EXPECT_FALSE(screen->webManager->session());
}

TEST_F(LegacyScreenTest, AHeldPlaceAsksAndYesRemovesItNoKeepsIt) {
    denyLocation();
    storeCities({city("Makkah", 21.3891, 39.8579), city("Cairo", 30.0444, 31.2357)});
    show();
    QList<Button*> buttons = barButtons();
    ASSERT_EQ(buttons.size(), 3);
    // TouchDown with no release lets the hold run out and ask.
    buttons[1]->sendActions(ControlEvent::TouchDown);
    ASSERT_TRUE(waitUntil([&] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->alertTitle(), "Remove Place!");
    EXPECT_EQ(alert()->message(), "Do you want to remove Makkah");
    ASSERT_EQ(alert()->actions().size(), 2);
    alert()->performAction(alert()->actions()[1]);  // No
    ASSERT_TRUE(waitUntil([&] { return alert() == nullptr; }));
    EXPECT_EQ(barButtons().size(), 3);

    buttons = barButtons();
    buttons[1]->sendActions(ControlEvent::TouchDown);
    ASSERT_TRUE(waitUntil([&] { return alert() != nullptr; }));
    alert()->performAction(alert()->actions()[0]);  // Yes
    // Yes drops Makkah: the bar keeps Current Place and Cairo, and the stored list holds only
    // Cairo.
    ASSERT_TRUE(waitUntil([&] { return barButtons().size() == 2; }));
    EXPECT_EQ(barButtons()[1]->currentTitle(), "Cairo");
    const QVariantList stored = UserDefaults::standard().array("citiesList").value_or(QVariantList());
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].toMap().value("name").toString(), "Cairo");

    // Removing the only place leaves the invitation to add one.
    ASSERT_TRUE(waitUntil([&] { return alert() == nullptr; }));
    // Cairo, the only place left, is at index 1 after Current Place.
    barButtons()[1]->sendActions(ControlEvent::TouchDown);
    ASSERT_TRUE(waitUntil([&] { return alert() != nullptr; }));
    alert()->performAction(alert()->actions()[0]);
    // With no places left the bar shows a single button, the invitation, with no Current Place
    // beside it.
    ASSERT_TRUE(waitUntil([&] { return barButtons().size() == 1; }));
    EXPECT_EQ(barButtons()[0]->currentTitle(), "There are no saved places");
    // The one-item default makes a missing key fail, so the key must exist and be empty.
    EXPECT_TRUE(UserDefaults::standard().array("citiesList").value_or(QVariantList{1}).isEmpty());
}

TEST_F(LegacyScreenTest, WithNeitherPositionNorPlaceTheSameSearchOpensEachTime) {
    denyLocation();
    show();
    // With no position and no places, the screen presents the search by itself.
    ASSERT_TRUE(waitUntil([&] { return screen->presentedViewController() != nullptr; }));
    // Before any answer the header waits with its placeholders.
    EXPECT_EQ(screen->cityLabel->text(), "Loading.......");
    EXPECT_EQ(screen->temperatureLabel->text(), QString::fromUtf8("0°"));
    EXPECT_EQ(screen->hiloLabel->text(), QString::fromUtf8("0° / 0°"));
    QPointer<SearchViewController> search = qobject_cast<SearchViewController*>(screen->presentedViewController());
    ASSERT_TRUE(search);
    // Without a place the search cannot be cancelled, and the screen is its delegate.
    EXPECT_FALSE(search->canCancel);
    EXPECT_EQ(search->delegate(), static_cast<SearchViewControllerDelegate*>(screen));
    // Choosing a place closes it; the place is saved and shown.
    search->delegate()->updateLocationsWithNameLongitudeLatitude("Istanbul", 28.9784, 41.0082);
    // The place is handed to the delegate as a real choice would hand it, and the search is then
    // dismissed by hand.
    bool closed = false;
    search->dismissViewController(false, [&] { closed = true; });
    ASSERT_TRUE(waitUntil([&] { return closed && !screen->presentedViewController(); }));
    ASSERT_TRUE(waitUntil([&] { return screen->cityLabel->text() == "Istanbul"; }));
    drainMainQueue();
    ASSERT_TRUE(search) << "the search screen is kept";

    // A second search presents the same kept controller, not a new one.
    screen->searchInPlaces();
    ASSERT_TRUE(waitUntil([&] { return screen->presentedViewController() == search.data(); }));
    EXPECT_TRUE(search->view()->isVisible());
}

TEST_F(LegacyScreenTest, OddStoredPlacesAreSkippedAndManyAreCut) {
    denyLocation();
    // A bare string, a real place, and a map whose fields have the wrong types, followed by 500
    // more places.
    QVariantList cities{QStringLiteral("not a place"), city("Makkah", 21.3891, 39.8579),
                        QVariantMap{{"name", 42}, {"lat", "x"}, {"lon", true}}};
    for (int i = 0; i < 500; ++i) cities.append(city(QStringLiteral("P%1").arg(i), 10, 10));
    storeCities(cities);
    show();
    // The string is dropped; Makkah, the odd map and the 500 make 502.
    EXPECT_EQ(screen->citiesList.size(), 502);
    // The bar stops at maxPlacesShown places plus Current Place.
    EXPECT_EQ(barButtons().size(), WXController::maxPlacesShown + 1);
    // The odd map stays as a place and shows an empty title.
    EXPECT_EQ(barButtons()[2]->currentTitle(), QString());
}

TEST_F(LegacyScreenTest, WithoutAPositionThePlaceAddedLastIsShownPastTheBarsCap) {
    denyLocation();
    // One place more than the bar has buttons for; the last one lies elsewhere.
    QVariantList cities;
    // maxPlacesShown places at 10, 10 fill the bar. Last, one past the cap, lies elsewhere.
    for (int i = 0; i < WXController::maxPlacesShown; ++i)
        cities.append(city(QStringLiteral("P%1").arg(i), 10, 10));
    cities.append(city("Last", 33.5138, 36.2765));
    storeCities(cities);
    show();
    ASSERT_EQ(barButtons().size(), WXController::maxPlacesShown + 1);
    ASSERT_TRUE(waitUntil([&] { return latitudesAsked().contains("33.513800"); }));
    // Only Last is fetched: it is chosen because it was added last, even though it has no button.
    EXPECT_FALSE(latitudesAsked().contains("10.000000"));
    EXPECT_EQ(screen->selectedCityName, "Last");
    ASSERT_TRUE(waitUntil([&] { return screen->cityLabel->text() == "Last"; }));
}

// The key where the keyboard sends it: the focused view (up through its superviews), or the
// window when no view of it has the focus.
void press(Window* window, Qt::Key key) {
    // keyClick goes to the focused widget when it belongs to this window, and otherwise to the
    // window itself.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == window ? focus : static_cast<QWidget*>(window), key);
}

TEST_F(LegacyScreenTest, EscOnTheTimePickerIsItsCancel) {
    denyLocation();
    // The stored time is 7:45 AM.
    UserDefaults::standard().setObject(7, "timeAlarmH");
    UserDefaults::standard().setObject(45, "timeAlarmM");
    UserDefaults::standard().setObject(0, "timeAlarmAM");
    show();
    ASSERT_TRUE(waitUntil([&] { return screen->presentedViewController() != nullptr; }));
    // The search the screen opened without a place is a full screen without Cancel: Esc
    // leaves it; it is closed here as a chosen place closes it.
    QPointer<ViewController> search = screen->presentedViewController();
    press(window.get(), Qt::Key_Escape);
    drainMainQueue();
    // Esc leaves the full-screen search up.
    EXPECT_EQ(screen->presentedViewController(), search.data());
    search->dismissViewController(false);
    ASSERT_TRUE(waitUntil([&] { return !screen->presentedViewController(); }));

    enum class Way { Cancel, Escape };
    for (Way way : {Way::Cancel, Way::Escape}) {
        SCOPED_TRACE(int(way));
        // Each way starts from a fresh overlay opened by changeAlarmTime.
        screen->changeAlarmTime();
        QPointer<View> overlay = screen->timeV;
        ASSERT_TRUE(overlay && overlay->isVisible());
        // Hour row 11 and PM row 1, with the stored minute 45 kept, make 12:45 PM.
        screen->didSelectRow(screen->timePicker, 11, 0);
        screen->didSelectRow(screen->timePicker, 1, 2);
        ASSERT_EQ(screen->dateLabel->text(), "12:45 PM");
        if (way == Way::Cancel) {
            // The overlay's own Cancel button, found by its title.
            for (Button* b : overlay->findChildren<Button*>())
                if (b->currentTitle() == "Cancel") b->sendActions(ControlEvent::TouchUpInside);
        } else {
            press(window.get(), Qt::Key_Escape);
        }
        // The overlay is either deleted or taken out of the view tree.
        EXPECT_TRUE(!overlay || !overlay->parentWidget());
        // Both ways restore the label and the fields and leave the stored time at 7:45 AM.
        EXPECT_EQ(screen->dateLabel->text(), "07:45 AM");
        EXPECT_EQ(std::make_tuple(screen->alarmH, screen->alarmM, screen->alarmAM),
                  std::make_tuple(7, 45, 0));
        EXPECT_EQ(UserDefaults::standard().integer("timeAlarmH"), 7);
        EXPECT_EQ(UserDefaults::standard().integer("timeAlarmAM"), 0);
    }
}

TEST_F(LegacyScreenTest, PageDownTurnsThePagedTableAndEscLeavesTheRemovalQuestion) {
    deliverFix(24.7136, 46.6753);
    show();
    ASSERT_TRUE(answered());
    uitest::flushLayout();
    TableView* table = screen->tableView;
    // The table must be able to scroll for Page Down to move it.
    ASSERT_GT(table->maximumContentOffset().y(), 0);
    press(window.get(), Qt::Key_PageDown);
    // Page Down moves one page, capped at the furthest offset, and the blur rises with it. Home
    // returns to 0 and clears the blur.
    EXPECT_DOUBLE_EQ(table->contentOffset().y(),
                     std::min(table->bounds().height(), table->maximumContentOffset().y()));
    EXPECT_GT(screen->blurredImageView->alpha(), 0);
    press(window.get(), Qt::Key_Home);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 0);
    EXPECT_DOUBLE_EQ(screen->blurredImageView->alpha(), 0);

    // The removal question has no Cancel: it waits for "Yes" or "No".
    screen->updateLocationsWithNameLongitudeLatitude("Cairo", 31.2357, 30.0444);
    // Index 1 is Cairo, after Current Place.
    barButtons()[1]->sendActions(ControlEvent::TouchDown);
    ASSERT_TRUE(waitUntil([&] { return alert() != nullptr; }));
    // Esc leaves the question open; only Yes or No closes it.
    press(window.get(), Qt::Key_Escape);
    drainMainQueue();
    ASSERT_TRUE(alert());
    alert()->performAction(alert()->actions()[1]);  // No
    ASSERT_TRUE(waitUntil([&] { return alert() == nullptr; }));
    // No keeps Cairo as the one saved place.
    EXPECT_EQ(screen->citiesList.size(), 1);
}

// Runs the painted-screen test once per language, on the base fixture.
class LegacyRenderTest : public LegacyScreenTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LegacyRenderTest, TheAnsweredScreenIsPaintedForTheREADME) {
    const QString language = QString::fromLatin1(GetParam());
    setLanguage(language);
    // The place names are given in the language being painted.
    storeCities({city(language == "ar" ? QString::fromUtf8("مكة") : QStringLiteral("Makkah"), 21.3891, 39.8579),
                 city(language == "ar" ? QString::fromUtf8("القاهرة") : QStringLiteral("Cairo"), 30.0444, 31.2357)});
    deliverFix(24.7136, 46.6753);
    show();
    ASSERT_TRUE(answered());
    ASSERT_TRUE(waitUntil([&] { return !screen->blurredImageView->image().isNull(); }));
    uitest::flushLayout(5);

    QTemporaryDir out;
    // When KESTROVA_UPDATE_SCREENSHOTS is 1 the picture goes to docs in the source tree, and the
    // folder is created. Otherwise it goes to a temporary folder that is removed after the test.
    const bool update = qEnvironmentVariable("KESTROVA_UPDATE_SCREENSHOTS") == QLatin1String("1");
    const QString path = update ? QStringLiteral(KESTROVA_SOURCE_DIR "/docs/legacy-%1.png").arg(language)
                                : out.filePath(QStringLiteral("legacy-%1.png").arg(language));
    if (update) QDir().mkpath(QStringLiteral(KESTROVA_SOURCE_DIR "/docs"));
    ASSERT_TRUE(uitest::renderToPng(window.get(), path, 2));
    const QImage image(path);
    // Painted at scale 2, the picture is twice the default window size in each direction.
    ASSERT_EQ(image.size(), QSize(Window::defaultWidth * 2, Window::defaultHeight * 2));

    // The second page, with the daily forecast over the blurred picture.
    screen->tableView->setContentOffset(QPointF(0, screen->tableView->bounds().height()));
    // An offset of exactly one page should give full blur.
    uitest::flushLayout(5);
    EXPECT_DOUBLE_EQ(screen->blurredImageView->alpha(), 1);
    // KESTROVA_RENDER_DIR, when set, receives the second page; otherwise it goes to the temporary
    // folder.
    const QString renderDir = qEnvironmentVariable("KESTROVA_RENDER_DIR", out.path());
    EXPECT_TRUE(uitest::renderToPng(window.get(), renderDir + QStringLiteral("/legacy-%1-page2.png").arg(language), 2));
}

INSTANTIATE_TEST_SUITE_P(Languages, LegacyRenderTest, ::testing::Values("en", "ar"));

// The answered screen, its second page reached with Page Down, and the time picker, in both
// languages in a phone-wide and a wide window.
class LegacyWidthRenderTest : public LegacyScreenTest,
                              public ::testing::WithParamInterface<std::tuple<const char*, int>> {};

TEST_P(LegacyWidthRenderTest, TheScreenPageAndPickerArePaintedAtEachWidth) {
    const QString language = QString::fromLatin1(std::get<0>(GetParam()));
    const int width = std::get<1>(GetParam());
    setLanguage(language);
    storeCities(
        {city(language == "ar" ? QString::fromUtf8("مكة") : QStringLiteral("Makkah"), 21.3891, 39.8579)});
    deliverFix(24.7136, 46.6753);
    screen = new WXController;
    // The window is built at the test's width and the default height, and the table must fill that
    // width.
    window = uitest::showInWindow(screen, QSize(width, Window::defaultHeight));
    ASSERT_TRUE(answered());
    ASSERT_TRUE(waitUntil([&] { return !screen->blurredImageView->image().isNull(); }));
    uitest::flushLayout(5);
    EXPECT_EQ(screen->tableView->frame().width(), width);

    QTemporaryDir out;
    const QString dir = qEnvironmentVariable("KESTROVA_RENDER_DIR", out.path());
    // File names join the folder, the language and the width, as legacy-ar-390 for Arabic at 390.
    const QString name = QStringLiteral("%1/legacy-%2-%3").arg(dir, language).arg(width);
    // Painted at scale 1.
    EXPECT_TRUE(uitest::renderToPng(window.get(), name + QStringLiteral(".png"), 1));
    press(window.get(), Qt::Key_PageDown);
    uitest::flushLayout(5);
    EXPECT_DOUBLE_EQ(
        screen->tableView->contentOffset().y(),
        std::min(screen->tableView->bounds().height(), screen->tableView->maximumContentOffset().y()));
    EXPECT_GT(screen->blurredImageView->alpha(), 0);
    EXPECT_TRUE(uitest::renderToPng(window.get(), name + QStringLiteral("-page2.png"), 1));
    // Home returns to the top before the picker opens over the first page.
    press(window.get(), Qt::Key_Home);
    screen->changeAlarmTime();
    uitest::flushLayout(5);
    EXPECT_TRUE(uitest::renderToPng(window.get(), name + QStringLiteral("-picker.png"), 1));
    // Esc closes the picker overlay as its Cancel does.
    press(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(!screen->timeV || !screen->timeV->parentWidget());
}

// Two languages by two widths make four runs.
INSTANTIATE_TEST_SUITE_P(LanguagesAndWidths, LegacyWidthRenderTest,
                         ::testing::Combine(::testing::Values("en", "ar"), ::testing::Values(390, 900)));

}  // namespace
}  // namespace kestrova::testing
