// The forecast screen end to end: the whole application offscreen against the sample
// services, from the first position fix to the rows on screen, and every failure road.
#include <QCoreApplication>
#include <QFile>
#include <limits>

#include "DelayingProxy.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/UI/ActivityIndicator.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/RefreshControl.h"
#include "ScreenTestSupport.h"
#include "Screens/Forecast/Cells/TemperatureRangesCell.h"
#include "Screens/Forecast/Cells/WeatherTableViewCell.h"
#include "Screens/Search/SearchViewController.h"

namespace kestrova::testing {
namespace {

using Endpoint = SampleServices::Endpoint;
using Failure = SampleServices::Failure;

// Runs the whole forecast screen through launch() against the sample services, sometimes with a
// DelayingProxy holding one weather answer so that a later refresh can overtake it. Each test
// waits on state it can see instead of on timing: the request log of each endpoint, the row model,
// the header's presentation, the alerts shown and weatherRequestID, which is read before and after
// an action to tell whether a refresh started. Tests that launch more than once in one body clear
// the application delegate, reset it and drain the shared session between rounds so each round
// starts from a fresh screen. The list below is the row model of the empty model: a single
// TimeCell and no DailyWeatherTableViewCell, which a full answer adds.
const QStringList emptyModelRows = {
    "WeatherCell", "SunRiseSetWindCell", "TimeCell",   "TemperatureRangesCell",
    "CitiesCell",  "QiblaCell",          "CompassCell"};

// Row identifiers in the order of the screen's row model, so whole layouts can be compared at
// once; the table's own row count is checked separately.
QStringList identifiers(const MainViewController* screen) {
    QStringList ids;
    for (const PresentationRow& row : screen->presentation.rows) ids.append(row.identifier);
    return ids;
}

// The place name the header cell shows.
QString headerCellName(MainViewController* screen) {
    // Goes through the screen's own cellForRowAt for row 0, the header, and gives an empty string
    // when that cell is of another type or has no name label.
    auto* cell =
        qobject_cast<WeatherTableViewCell*>(screen->cellForRowAt(screen->tableView, IndexPath::forRow(0)));
    return cell && cell->locationNameLbl ? cell->locationNameLbl->text() : QString();
}

// Same shape as the entries of citiesList and LastChoosenCity, so stored dictionaries can be
// compared to it with ==; the keys and the double values must match exactly.
QVariantMap city(const QString& name, double lat, double lon) {
    return {{"name", name}, {"lat", lat}, {"lon", lon}};
}

class ForecastScreenTest : public ScreenTest {
protected:
    // Puts the proxy between the application and the sample services.
    void useProxy(DelayingProxy& proxy) {
        // A failed start ends only this helper, not the calling test, because gtest's ASSERT
        // returns from the function it is in.
        ASSERT_TRUE(proxy.start());
        // All four base URLs point at the proxy so that every service goes through it, though the
        // tests here hold only the weather path.
        for (const char* key : {"WeatherBaseURL", "PrayerBaseURL", "PlacesBaseURL", "ElevationBaseURL"})
            setInfo(QString::fromLatin1(key), proxy.baseURL());
    }
    // The daily-weather row marks a refresh that was applied in full: it is absent from the empty
    // model and from the rows while a refresh runs.
    bool airQualityShown(const MainViewController* screen) const {
        return hasRow(screen, "DailyWeatherTableViewCell");
    }
};

// The pull gives a second request ID; the first refresh's answer, released with the services'
// clock two days on, must reach the view model yet leave the header's date, the single pollution
// request and the alert list as they were.
TEST_F(ForecastScreenTest, FirstFixRefreshesOnceThenAPullReplacesItAndTheLateFirstAnswerIsDropped) {
    DelayingProxy proxy(services.port());
    useProxy(proxy);
    // The first refresh's current-weather answer comes late, after the pull's refresh, and
    // is built around another moment, so applying it would show another date.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // With the clock fixed, the released answer can be built around a later moment, so wrongly
    // applying it would change the header's date.
    services.setFixedTime(now);
    // Only the next weather request is held, so the pull's own weather request passes through.
    proxy.holdNext("/data/2.5/weather");
    useNMEA();
    MainViewController* screen = launch();
    ASSERT_NE(screen, nullptr);
    // The ID before any fix, so the first fix can be seen to start a new refresh.
    const QString launchID = screen->weatherRequestID;

    ASSERT_TRUE(waitUntil([&] { return screen->webManager->currentLocation().has_value(); }));
    const QString firstID = screen->weatherRequestID;
    EXPECT_NE(firstID, launchID);
    EXPECT_NEAR(screen->webManager->currentLocation()->coordinate().latitude, 24.7136, 1e-3);
    // Refreshing: the indicator runs and the rows are those on screen, none yet.
    ASSERT_TRUE(screen->indicatorLoader);
    EXPECT_FALSE(screen->indicatorLoader->isHidden());
    EXPECT_EQ(identifiers(screen), QStringList());
    EXPECT_EQ(screen->tableView->numberOfRowsInSection(0), 0);

    // The pull comes once the first refresh's request is held at the proxy.
    ASSERT_TRUE(waitUntil([&] { return proxy.receivedCount("/data/2.5/weather") == 1; }));
    // beginRefreshing and then the ValueChanged action together stand for a user's pull; the
    // refresh is started by the action.
    screen->refreshControl->beginRefreshing();
    screen->refreshControl->sendActions(ControlEvent::ValueChanged);
    const QString secondID = screen->weatherRequestID;
    EXPECT_NE(secondID, firstID);

    ASSERT_TRUE(waitUntil([&] { return airQualityShown(screen); }));
    EXPECT_TRUE(screen->indicatorLoader->isHidden());
    EXPECT_FALSE(screen->refreshControl->isRefreshing());
    const std::optional<WeatherCellPresentation> shown = header(screen);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->locationName, QString("Riyadh"));
    EXPECT_TRUE(shown->temp.has_value());
    EXPECT_EQ(screen->presentation.prayerIndex, 4);
    // A full answer gives nine rows: a second TimeCell after the ranges card, and the daily and
    // cities rows at the end.
    EXPECT_EQ(identifiers(screen), QStringList({"WeatherCell", "SunRiseSetWindCell", "TimeCell",
                                                "TemperatureRangesCell", "TimeCell", "QiblaCell",
                                                "CompassCell", "DailyWeatherTableViewCell", "CitiesCell"}));
    EXPECT_EQ(screen->tableView->numberOfRowsInSection(0), screen->presentation.rows.size());
    EXPECT_EQ(screen->alarmButton->titleForState(ControlStateNormal), QString("Alarm Time: 09:00 PM"));
    const std::optional<QString> shownDate = shown->date;
    ASSERT_TRUE(shownDate);

    // The first refresh answers now; nothing of it reaches the screen.
    services.setFixedTime(now + 2 * 86400);
    // The held answer now goes out, built around the clock two days ahead.
    proxy.release();
    ASSERT_TRUE(waitUntil([&] { return services.requestLog(Endpoint::Weather).size() == 2; }));
    // The late answer does arrive (the view model keeps the last model it got) ...
    ASSERT_TRUE(screen->presentation.currentCity);
    // The wait below needs the view model's dt more than 86400 seconds past this one, which only
    // the late answer meets: shown at now, late at now + 172800.
    const qint64 shownDt = screen->presentation.currentCity->dt.value_or(0);
    ASSERT_TRUE(waitUntil([&] {
        return screen->viewModel->weather.current &&
               screen->viewModel->weather.current->dt.value_or(0) > shownDt + 86400;
    }));
    // Lets any request the late answer might start finish before checking that the screen took
    // none of it.
    EXPECT_TRUE(drainSession(URLSession::shared()));
    // ... and only the screen ignores it.
    EXPECT_EQ(screen->weatherRequestID, secondID);
    EXPECT_EQ(header(screen)->date, shownDate);
    // Still one pollution request: the late answer started no air-quality request of its own.
    EXPECT_EQ(services.requestLog(Endpoint::Pollution).size(), 1);
    EXPECT_TRUE(airQualityShown(screen));
    EXPECT_TRUE(presentedAlerts().isEmpty());
}

TEST_F(ForecastScreenTest, AnAnswerForThePlaceLeftBehindIsDroppedWhenACityIsChosen) {
    DelayingProxy proxy(services.port());
    useProxy(proxy);
    // Riyadh's first weather request is held so the chosen city can overtake it.
    proxy.holdNext("/data/2.5/weather");
    useSource(SimulatedPositionSource::Behaviour::Deliver, {fixAt(24.7136, 46.6753)});
    MainViewController* screen = launch();
    ASSERT_TRUE(waitUntil([&] { return screen->webManager->currentLocation().has_value(); }));

    ASSERT_TRUE(waitUntil([&] { return proxy.receivedCount("/data/2.5/weather") == 1; }));
    // The city is chosen while Riyadh's answer is still held; the chosen name is set at once.
    screen->citiesCellDidSelectCity(nullptr, city("Istanbul", 41.0082, 28.9784));
    EXPECT_EQ(screen->selectedCityName, QString("Istanbul"));
    ASSERT_TRUE(waitUntil([&] { return airQualityShown(screen); }));
    // Riyadh's answer lands now: the view model keeps it, the screen drops it.
    proxy.release();
    ASSERT_TRUE(waitUntil([&] { return services.requestLog(Endpoint::Weather).size() == 2; }));
    ASSERT_TRUE(waitUntil([&] {
        return screen->viewModel->weather.current &&
               screen->viewModel->weather.current->cityName == QString("Riyadh");
    }));
    EXPECT_TRUE(drainSession(URLSession::shared()));

    const std::optional<WeatherCellPresentation> shown = header(screen);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->locationName, QString("Istanbul"));
    EXPECT_EQ(services.requestLog(Endpoint::Pollution).size(), 1);
    // Istanbul's latitude is 41.0082, so the one pollution request followed the chosen city, not
    // Riyadh's fix.
    EXPECT_TRUE(
        queryOf(services.requestLog(Endpoint::Pollution).first()).queryItemValue("lat").startsWith("41.00"));
    // The header card shows the chosen name.
    EXPECT_TRUE(headerCellName(screen).startsWith("Istanbul"));
}

TEST_F(ForecastScreenTest, EveryServiceFailingShowsExactlyOneForecastAlert) {
    // Every endpoint answers 500, so no part of a refresh can succeed.
    for (Endpoint e : {Endpoint::Weather, Endpoint::Forecast, Endpoint::Daily, Endpoint::Pollution,
                       Endpoint::Prayer, Endpoint::Elevation})
        services.setFailure(e, Failure::Status500);
    useSource(SimulatedPositionSource::Behaviour::Deliver, {fixAt(24.7136, 46.6753)});
    MainViewController* screen = launch();

    ASSERT_TRUE(waitUntil([&] { return !presentedAlerts().isEmpty(); }));
    // Waiting until every failing answer has come in, so a second alert would show up in the count
    // below.
    settleNetwork();  // every failing answer has had its say
    const QList<AlertController*> alerts = presentedAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]->preferredStyle(), AlertControllerStyle::Alert);
    EXPECT_EQ(alerts[0]->alertTitle(), QString("Forecast unavailable"));
    EXPECT_EQ(alerts[0]->message(),
              QString("Unable to update the forecast. Please check your connection and try again."));
    ASSERT_EQ(alerts[0]->actions().size(), 1);
    EXPECT_EQ(alerts[0]->actions()[0]->title(), QString("OK"));
    EXPECT_EQ(alerts[0]->actions()[0]->style(), AlertActionStyle::Default);
    // Both web attempts ran; the rows stay those of the empty model.
    EXPECT_EQ(services.requestLog(Endpoint::Weather).size(), 2);
    // No weather arrived, so air quality is never asked for.
    EXPECT_TRUE(services.requestLog(Endpoint::Pollution).isEmpty());
    EXPECT_EQ(identifiers(screen), emptyModelRows);
    EXPECT_TRUE(screen->indicatorLoader->isHidden());
}

TEST_F(ForecastScreenTest, AFailedRefreshLeavesTheTableAndItsRowsAsTheyWere) {
    useSource(SimulatedPositionSource::Behaviour::Deliver, {fixAt(24.7136, 46.6753)});
    MainViewController* screen = launch();
    ASSERT_TRUE(waitUntil([&] { return airQualityShown(screen); }));
    const int shownRows = screen->tableView->numberOfRowsInSection(0);
    // Nine rows, the full list of the first test.
    ASSERT_EQ(shownRows, 9);
    const QList<PresentationRow> rows = screen->presentation.rows;

    for (Endpoint e : {Endpoint::Weather, Endpoint::Forecast, Endpoint::Daily})
        services.setFailure(e, Failure::Status500);
    // Without clearing the URL cache the refresh could be answered from the earlier success and
    // never reach the failing services.
    URLSession::shared().removeAllCachedResponses();
    screen->refreshControl->beginRefreshing();
    screen->refreshControl->sendActions(ControlEvent::ValueChanged);
    ASSERT_TRUE(waitUntil([&] { return presentedAlerts().size() == 1; }));

    EXPECT_FALSE(screen->refreshControl->isRefreshing());
    // The place on screen keeps its rows, in the row model as in the table.
    EXPECT_EQ(screen->presentation.rows, rows);
    EXPECT_EQ(screen->tableView->numberOfRowsInSection(0), shownRows);
    auto* header =
        qobject_cast<WeatherTableViewCell*>(screen->cellForRowAt(screen->tableView, IndexPath::forRow(0)));
    ASSERT_NE(header, nullptr);
    // The field name is spelled as the cell declares it.
    ASSERT_TRUE(header->presenttaion);
    EXPECT_NE(header->presenttaion->locationName, std::nullopt);
    EXPECT_NE(header->presenttaion->temp, std::nullopt);
}

TEST_F(ForecastScreenTest, AnErrorWithATextIsShownInTheAlert) {
    useSource(SimulatedPositionSource::Behaviour::NeverAnswer);
    MainViewController* screen = launch();
    // The error is handed in directly, with no network; its text replaces the generic message of
    // the other failure tests.
    screen->showForecastError(Error{"NSURLErrorDomain", -1004, "Could not connect to the server."});
    ASSERT_TRUE(waitUntil([&] { return !presentedAlerts().isEmpty(); }));
    EXPECT_EQ(presentedAlerts()[0]->message(), QString("Could not connect to the server."));
}

TEST_F(ForecastScreenTest, NoPositionAndNoSavedCityOpensTheSearchWithoutCancel) {
    // With location turned off and no saved cities there is no place to refresh for.
    setInfo("LocationDisabled", true);
    MainViewController* screen = launch();
    ASSERT_TRUE(
        waitUntil([&] { return qobject_cast<SearchViewController*>(screen->presentedViewController()); }));
    auto* search = qobject_cast<SearchViewController*>(screen->presentedViewController());
    EXPECT_FALSE(search->canCancel);
    EXPECT_EQ(search->modalPresentationStyle(), ModalPresentationStyle::FullScreen);
    // The screen is the search's delegate, so the place found there comes back to it.
    EXPECT_EQ(search->delegate(), static_cast<SearchViewControllerDelegate*>(screen));
    // Waits, since the cancel button is found by its tag and is hidden only once the search's view
    // is set up.
    ASSERT_TRUE(waitUntil([&] {
        View* cancel = search->view()->viewWithTag(SearchViewController::cancelTag);
        return cancel && cancel->isHidden();
    }));
    // No place, so no weather request at all.
    EXPECT_TRUE(services.requestLog(Endpoint::Weather).isEmpty());
}

TEST_F(ForecastScreenTest, NoPositionFallsBackToTheLastChosenOrElseTheOldestSavedCity) {
    // One round per way of picking the fallback: the expected name and latitude it must load.
    struct Case {
        const char* name;
        std::optional<QVariantMap> lastChosen;
        QString expectedCity;
        double expectedLat;
    } cases[] = {
        {"oldest saved city", std::nullopt, "Cairo", 30.0444},
        {"last chosen city, even when no longer saved", city("Dubai", 25.2048, 55.2708), "Dubai", 25.2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Istanbul is stored first and Cairo last; the oldest-city case expects Cairo because the
        // list keeps the newest entry first, as the searched-place test shows.
        UserDefaults::standard().setObject(
            QVariantList{city("Istanbul", 41.0082, 28.9784), city("Cairo", 30.0444, 31.2357)}, "citiesList");
        if (c.lastChosen)
            UserDefaults::standard().setObject(*c.lastChosen, "LastChoosenCity");
        else
            UserDefaults::standard().removeObject("LastChoosenCity");
        setInfo("LocationDisabled", true);
        services.clearRequestLog();
        MainViewController* screen = launch();
        ASSERT_TRUE(waitUntil([&] { return hasRow(screen, "DailyWeatherTableViewCell"); }));
        EXPECT_EQ(screen->selectedCityName, c.expectedCity);
        const QStringList weather = services.requestLog(Endpoint::Weather);
        ASSERT_EQ(weather.size(), 1);
        EXPECT_NEAR(queryOf(weather[0]).queryItemValue("lat").toDouble(), c.expectedLat, 1e-3);
        EXPECT_TRUE(headerCellName(screen).startsWith(c.expectedCity));
        EXPECT_EQ(screen->presentedViewController(), nullptr);
        // Tearing down the delegate and draining the session so the next round launches a new
        // screen.
        Application::shared().setDelegate(nullptr);
        appDelegate.reset();
        EXPECT_TRUE(drainSession(URLSession::shared()));
    }
}

// Rows are stored value, count after one load, and reviews asked for: 19 becomes 20 and asks once,
// 20 becomes 21 and asks none, while a string or a double counts as nothing stored and restarts at
// 1.
TEST_F(ForecastScreenTest, EveryTwentiethLoadAsksForAReview) {
    useSource(SimulatedPositionSource::Behaviour::NeverAnswer);
    struct Case {
        QVariant stored;
        qint64 counted;
        int reviews;
    } cases[] = {
        {QVariant(), 1, 0},  {qint64(18), 19, 0}, {qint64(19), 20, 1},   {qint64(20), 21, 0},
        {qint64(39), 40, 1}, {qint64(59), 60, 1}, {QString("19"), 1, 0}, {2.5 + 17, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        // Clears the review count so each row counts only its own request.
        StoreReview::resetForTesting();
        UserDefaults::standard().setObject(c.stored, "openCount");
        // No launch is needed: building the screen and loading its view counts one load.
        auto* screen = new MainViewController;
        screen->view();
        EXPECT_EQ(UserDefaults::standard().storedInteger("openCount"), c.counted);
        EXPECT_EQ(StoreReview::requestCount(), c.reviews);
        delete screen;
    }
}

// A count at the top of the integer range, read from the defaults file, stays there instead
// of wrapping round to the most negative number.
TEST_F(ForecastScreenTest, TheLoadCountStopsAtTheTop) {
    useSource(SimulatedPositionSource::Behaviour::NeverAnswer);
    // Adding one to this value would overflow qint64.
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    const QString file = dir.filePath(QStringLiteral("counted.plist"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_GT(out.write(PropertyList::serialize({{QStringLiteral("openCount"), top}})), 0);
    }
    UserDefaults::setStandardPathForTesting(file);
    StoreReview::resetForTesting();
    auto* screen = new MainViewController;
    screen->view();
    EXPECT_EQ(UserDefaults::standard().storedInteger("openCount"), top);
    // Reads the file afresh, so the top value must have been written back as well as kept in
    // memory.
    EXPECT_EQ(UserDefaults(file).storedInteger("openCount"), top);
    EXPECT_EQ(StoreReview::requestCount(), 0);
    delete screen;
}

TEST_F(ForecastScreenTest, TheLaunchActivationRefreshesNothingButLaterOnesDo) {
    useSource(SimulatedPositionSource::Behaviour::NeverAnswer);
    MainViewController* screen = launch();
    // A location is set so that a refresh could start if the launch activation asked for one.
    screen->webManager->setCurrentLocation(CLLocation(24.7136, 46.6753));
    const QString atLaunch = screen->weatherRequestID;
    Application::shared().resignActive();
    Application::shared().becomeActive();
    // Lets queued activation work run before the request ID is read.
    drainMainQueue();
    EXPECT_EQ(screen->weatherRequestID, atLaunch);
    EXPECT_TRUE(drainSession(URLSession::shared()));
    EXPECT_TRUE(services.requestLog(Endpoint::Weather).isEmpty());

    // The screen listens from a second after it loaded on.
    ASSERT_TRUE(waitPastMainTimer(1000));
    const QString before = screen->weatherRequestID;
    Application::shared().resignActive();
    Application::shared().becomeActive();
    // After the first second the same activation starts a refresh at once.
    EXPECT_NE(screen->weatherRequestID, before);
    ASSERT_TRUE(waitUntil([&] { return services.requestLog(Endpoint::Weather).size() == 1; }));
}

TEST_F(ForecastScreenTest, APullWithoutAPositionRefreshesNothingButReloadsTheBanner) {
    useSource(SimulatedPositionSource::Behaviour::NeverAnswer);
    MainViewController* screen = launch();
    ASSERT_TRUE(screen->adHelper->bannerView);
    // Load count before the pull; the pull must load the banner once more.
    const int loads = screen->adHelper->bannerView->loadCount();
    const QString before = screen->weatherRequestID;
    screen->refreshControl->beginRefreshing();
    screen->refreshControl->sendActions(ControlEvent::ValueChanged);
    EXPECT_EQ(screen->weatherRequestID, before);
    EXPECT_EQ(screen->adHelper->bannerView->loadCount(), loads + 1);
    EXPECT_FALSE(screen->refreshControl->isRefreshing());
    EXPECT_TRUE(drainSession(URLSession::shared()));
    EXPECT_TRUE(services.requestLog(Endpoint::Weather).isEmpty());
}

TEST_F(ForecastScreenTest, ASearchedPlaceIsSavedFirstRememberedAndShown) {
    useSource(SimulatedPositionSource::Behaviour::NeverAnswer);
    UserDefaults::standard().setObject(QVariantList{city("Cairo", 30.0444, 31.2357)}, "citiesList");
    MainViewController* screen = launch();
    // Name, then longitude, then latitude: 28.9784 is Istanbul's longitude, as the stored lon and
    // the remembered dictionary show.
    screen->updateLocationsWithNameLongitudeLatitude("Istanbul", 28.9784, 41.0082);

    const QVariantList stored = UserDefaults::standard().array("citiesList").value_or(QVariantList{});
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].toMap().value("name").toString(), QString("Istanbul"));
    EXPECT_EQ(stored[0].toMap().value("lon").toDouble(), 28.9784);
    EXPECT_EQ(UserDefaults::standard().dictionary("LastChoosenCity"), city("Istanbul", 41.0082, 28.9784));
    EXPECT_EQ(screen->selectedCityName, QString("Istanbul"));
    ASSERT_TRUE(waitUntil([&] { return hasRow(screen, "DailyWeatherTableViewCell"); }));
    EXPECT_EQ(header(screen)->locationName, QString("Istanbul"));
}

TEST_F(ForecastScreenTest, APlacemarkWithoutAPositionIsSavedAtZeroAndRefreshesNothing) {
    useSource(SimulatedPositionSource::Behaviour::NeverAnswer);
    MainViewController* screen = launch();
    screen->webManager->setCurrentLocation(CLLocation(24.7136, 46.6753));
    const QString before = screen->weatherRequestID;
    // An empty placemark is saved at 0, 0, and the current location is cleared, so no refresh
    // starts.
    screen->updateLocationsWithNameCoordinates("Nowhere", CLPlacemark{});
    EXPECT_FALSE(screen->webManager->currentLocation().has_value());
    EXPECT_EQ(screen->weatherRequestID, before);
    EXPECT_EQ(UserDefaults::standard().dictionary("LastChoosenCity"), city("Nowhere", 0.0, 0.0));
}

TEST_F(ForecastScreenTest, CurrentPlaceClearsTheChosenNameAndAsksForANewFix) {
    useSource(SimulatedPositionSource::Behaviour::Deliver, {fixAt(24.7136, 46.6753)});
    MainViewController* screen = launch();
    ASSERT_TRUE(waitUntil([&] { return hasRow(screen, "DailyWeatherTableViewCell"); }));
    screen->citiesCellDidSelectCity(nullptr, city("Cairo", 30.0444, 31.2357));
    ASSERT_TRUE(waitUntil([&] { return header(screen) && header(screen)->locationName == QString("Cairo"); }));

    // Choosing the current place clears the chosen name before the new fix arrives.
    screen->citiesCellDidSelectCurrentPlace(nullptr);
    EXPECT_EQ(screen->selectedCityName, QString());
    // The new fix refreshes for the device's position again (its answer may come from the URL cache).
    ASSERT_TRUE(waitUntil([&] { return header(screen) && header(screen)->locationName == QString("Riyadh"); }));
}

// A reload that brings the rows' records again leaves their cells as they are: the same
// cell at every row, the ranges card keeping its row views (nothing rebuilt and laid out
// anew); a record that did change is shown.
TEST_F(ForecastScreenTest, AReloadOfUnchangedRowsLeavesTheirCellsAsTheyAre) {
    useNMEA();
    MainViewController* screen = launch();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitUntil([&] { return airQualityShown(screen); }));
    TableView* table = screen->tableView;
    // Tall enough that every row has a cell.
    window()->resize(Window::defaultWidth, int(table->contentSize().height()) + 200);
    screen->view()->layoutIfNeeded();
    // A reload after resizing so the cells captured below belong to the new height.
    table->reloadData();
    const int rows = table->numberOfRowsInSection(0);
    const int rangesRow = int(identifiers(screen).indexOf("TemperatureRangesCell"));
    ASSERT_GE(rangesRow, 0);
    QList<TableViewCell*> cells;
    for (int r = 0; r < rows; ++r) {
        cells.append(table->cellForRowAt(IndexPath::forRow(r)));
        ASSERT_NE(cells.last(), nullptr) << r;
    }
    auto* ranges = qobject_cast<TemperatureRangesCell*>(cells[rangesRow]);
    ASSERT_NE(ranges, nullptr);
    // The ranges card's row views, kept to compare their identity after the next reload.
    const QList<View*> rangeRows = ranges->stack->arrangedSubviews();
    ASSERT_GT(rangeRows.size(), 1);

    table->reloadData();
    // Same cell object at every row: an unchanged record does not rebuild its cell.
    for (int r = 0; r < rows; ++r) EXPECT_EQ(table->cellForRowAt(IndexPath::forRow(r)), cells[r]) << r;
    EXPECT_EQ(ranges->stack->arrangedSubviews(), rangeRows);

    // Only the header's record changes: it shows the new name, the card stays as it was.
    screen->selectedCityName = QStringLiteral("Jeddah");
    table->reloadData();
    auto* headerCell = qobject_cast<WeatherTableViewCell*>(table->cellForRowAt(IndexPath::forRow(0)));
    ASSERT_NE(headerCell, nullptr);
    EXPECT_EQ(headerCell->locationNameLbl->text(), QString("Jeddah"));
    // The ranges card keeps its cell and its row views while only the header changes.
    EXPECT_EQ(table->cellForRowAt(IndexPath::forRow(rangesRow)), ranges);
    EXPECT_EQ(ranges->stack->arrangedSubviews(), rangeRows);
}

}  // namespace
}  // namespace kestrova::testing
