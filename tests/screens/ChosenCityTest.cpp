// A city chosen in the search while the weather service fails: the strip shows it at once,
// a deletion keeps it, and the failure alert comes once the search has closed.
#include <httplib.h>

#include <QTest>
#include <thread>

#include "Data/SavedCities.h"
#include "Platform/UI/ActivityIndicator.h"
#include "Platform/UI/CollectionView.h"
#include "Platform/UI/TableView.h"
#include "RenderToPng.h"
#include "ScreenTestSupport.h"
#include "Screens/Forecast/Cells/CitiesTableViewCell.h"
#include "Screens/Forecast/Cells/CityCollectionViewCell.h"
#include "Screens/Search/SearchViewController.h"

namespace kestrova::testing {
namespace {

using Endpoint = SampleServices::Endpoint;
using Failure = SampleServices::Failure;

QVariantMap city(const QString& name, double lat, double lon) {
    return {{"name", name}, {"lat", lat}, {"lon", lon}};
}

// Place details on 127.0.0.1 for places the sample services do not know, answered as the
// places service answers: Doha, and a place whose latitude no place can have.
class PlaceDetailsServer {
public:
    // A keep-alive of one second lets stop() return without waiting long on idle connections.
    PlaceDetailsServer() {
        server.set_keep_alive_timeout(1);
        server.Get("/maps/api/place/details/json", [](const httplib::Request& req, httplib::Response& res) {
            const std::string id = req.get_param_value("place_id");
            // Only "doha" and "nowhere" get a location. For "nowhere" the latitude 1e308 lies far
            // outside the -90 to 90 range a real latitude has. Any other id gets a reply with
            // status INVALID_REQUEST and no result.
            const char* location = id == "doha"      ? R"({"lat":25.2854,"lng":51.531})"
                                   : id == "nowhere" ? R"({"lat":1e308,"lng":51.531})"
                                                     : nullptr;
            if (!location) {
                res.set_content(R"({"html_attributions":[],"status":"INVALID_REQUEST"})", "application/json");
                return;
            }
            // The body is built by concatenation. For "doha" it reads
            // {"html_attributions":[],"result":{"geometry":{"location":{"lat":25.2854,"lng":51.531}},"name":"Doha"},"status":"OK"}.
            const std::string name = id == "doha" ? "Doha" : "Nowhere";
            res.set_content(std::string(R"({"html_attributions":[],"result":{"geometry":{"location":)") +
                                location + R"(},"name":")" + name + R"("},"status":"OK"})",
                            "application/json");
        });
    }
    ~PlaceDetailsServer() {
        // The server is stopped before the join because listen_after_bind blocks the listener
        // thread until the server stops.
        server.stop();
        if (listener.joinable()) listener.join();
    }
    bool start() {
        // The system picks a free port. A port of zero or below means binding failed, and then no
        // thread is started.
        port = server.bind_to_any_port("127.0.0.1");
        if (port <= 0) return false;
        // The thread captures this, so the object must stay in place while the listener runs.
        listener = std::thread([this] { server.listen_after_bind(); });
        return true;
    }
    // This has a meaning only after a successful start(); until then the port is 0.
    QString baseURL() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }

private:
    httplib::Server server;
    std::thread listener;
    int port = 0;
};

class ChosenCityTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The server starts before its address is recorded under "PlacesBaseURL", because the port
        // is known only after binding. A failed start ends the test here.
        ASSERT_TRUE(places.start());
        setInfo("PlacesBaseURL", places.baseURL());
    }

    // The search screen over the forecast screen, shown, with one suggestion listed.
    SearchViewController* searchShowing(MainViewController* screen, const QString& placeID) {
        // EXPECT is used rather than ASSERT because gtest's fatal assertions compile only in
        // functions returning void. A search that never appears returns nullptr, and the caller
        // asserts on that.
        EXPECT_TRUE(waitUntil(
            [&] { return qobject_cast<SearchViewController*>(screen->presentedViewController()); }));
        auto* search = qobject_cast<SearchViewController*>(screen->presentedViewController());
        if (!search) return nullptr;
        // The presenting animation must end before the search's table is touched.
        EXPECT_TRUE(waitUntil([&] { return search->transitionCoordinator() == nullptr; }));
        // The results are replaced by one suggestion whose description and place_id both equal
        // placeID. Row 0 is then the chosen place, and the id decides which answer
        // PlaceDetailsServer gives. reloadData makes the table show it.
        search->filteredItems = {
            JSON::parse(QStringLiteral(R"({"description":"%1","place_id":"%1"})").arg(placeID).toUtf8())};
        search->tableView->reloadData();
        return search;
    }

    // The cities strip on screen: its row scrolled into view.
    CitiesTableViewCell* stripOnScreen(MainViewController* screen) {
        // Every row with identifier "CitiesCell" is scrolled to the middle without animation.
        // Three layout passes then let the table create its cell.
        for (qsizetype i = 0; i < screen->presentation.rows.size(); ++i)
            if (screen->presentation.rows[i].identifier == QString("CitiesCell"))
                screen->tableView->scrollToRow(IndexPath::forRow(int(i)), TableViewScrollPosition::Middle,
                                               false);
        uitest::flushLayout(3);
        return visibleStrip(screen);
    }
    static CitiesTableViewCell* visibleStrip(MainViewController* screen) {
        // Only visible cells are searched, so the strip must be scrolled into view first. It
        // returns the first strip found, or nullptr.
        for (TableViewCell* cell : screen->tableView->visibleCells())
            if (auto* strip = qobject_cast<CitiesTableViewCell*>(cell)) return strip;
        return nullptr;
    }
    static QStringList shownNames(CitiesTableViewCell* cell) {
        QStringList names;
        // Names come from the cell's presentation model, which is what it is meant to show. The
        // list is empty for a null cell, a missing presentation or missing cities.
        if (!cell || !cell->presentation() || !cell->presentation()->cities) return names;
        for (const QVariantMap& c : *cell->presentation()->cities) names.append(c.value("name").toString());
        return names;
    }
    static QStringList paintedNames(CitiesTableViewCell* cell) {
        QStringList names;
        CollectionView* strip = cell->collectionView;
        // Names come from the labels the item cells actually show. An item whose cell is not a
        // CityCollectionViewCell is skipped, so the list can be shorter than the item count.
        for (int i = 0; i < strip->numberOfItemsInSection(0); ++i)
            if (auto* item =
                    qobject_cast<CityCollectionViewCell*>(strip->cellForItemAt(IndexPath::forItem(i))))
                names.append(item->cityName->text());
        return names;
    }
    static QStringList storedNames() {
        QStringList names;
        // The names keep the stored order of "citiesList"; the list is empty when nothing is
        // stored.
        for (const QVariant& v : UserDefaults::standard().array("citiesList").value_or(QVariantList{}))
            names.append(v.toMap().value("name").toString());
        return names;
    }
    AlertController* forecastAlert(MainViewController* screen) const {
        // Another presented controller, or an alert with a different title, counts as no forecast
        // alert.
        auto* alert = qobject_cast<AlertController*>(screen->presentedViewController());
        return alert && alert->alertTitle() == L("Forecast unavailable") ? alert : nullptr;
    }

    PlaceDetailsServer places;
};

TEST_F(ChosenCityTest, ACityChosenWhileItsRefreshFailsShowsInTheStripAndSurvivesADeletion) {
    // Two stored cities and a delivered position give a strip of "Current Place" followed by the
    // stored cities in their order.
    UserDefaults::standard().setObject(
        QVariantList{city("Cairo", 30.0444, 31.2357), city("Dubai", 25.2048, 55.2708)}, "citiesList");
    useSource(SimulatedPositionSource::Behaviour::Deliver, {fixAt(24.7136, 46.6753)});
    MainViewController* screen = launch();
    ASSERT_TRUE(waitUntil([&] { return hasRow(screen, "DailyWeatherTableViewCell"); }));
    CitiesTableViewCell* strip = stripOnScreen(screen);
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(shownNames(strip), (QStringList{"Current Place", "Cairo", "Dubai"}));

    // Doha is chosen in the search; the weather service fails from now on.
    services.setFailure(Endpoint::Weather, Failure::Status500);
    // The failure is set before the add tap, so every weather request from the choice on fails.
    screen->citiesCellDidTapAdd(strip);
    SearchViewController* search = searchShowing(screen, "doha");
    ASSERT_NE(search, nullptr);
    // Row 0 is the single Doha suggestion that searchShowing put there.
    search->didSelectRowAt(search->tableView, IndexPath::forRow(0));
    ASSERT_TRUE(waitUntil([&] { return storedNames().contains("Doha"); }));
    // Shown at once, before any answer.
    EXPECT_EQ(storedNames(), (QStringList{"Doha", "Cairo", "Dubai"}));
    // The same cell object is still the visible strip, so these checks look at the cell already on
    // screen, not a rebuilt one.
    EXPECT_EQ(visibleStrip(screen), strip);
    EXPECT_EQ(shownNames(strip), (QStringList{"Current Place", "Doha", "Cairo", "Dubai"}));
    EXPECT_EQ(paintedNames(strip), (QStringList{"Current Place", "Doha", "Cairo", "Dubai"}));

    // Its refresh fails; the strip still shows it.
    ASSERT_TRUE(waitUntil([&] { return forecastAlert(screen) != nullptr; }));
    AlertController* alert = forecastAlert(screen);
    // The alert is dismissed through its first action.
    alert->performAction(alert->actions().first());
    ASSERT_TRUE(waitUntil([&] { return screen->presentedViewController() == nullptr; }));
    ASSERT_EQ(visibleStrip(screen), strip);
    EXPECT_EQ(shownNames(strip), (QStringList{"Current Place", "Doha", "Cairo", "Dubai"}));

    // A held press on Dubai deletes Dubai alone.
    uitest::flushLayout(3);
    CollectionView* items = strip->collectionView;
    // Item 3 is Dubai, since items 0 to 3 are Current Place, Doha, Cairo and Dubai. The layout
    // frame is in content coordinates, and subtracting the content offset gives the point in the
    // viewport where the mouse goes down.
    const QPoint dubai =
        (items->layoutFrameForItem(IndexPath::forItem(3)).center() - items->contentOffset()).toPoint();
    QTest::mousePress(items, Qt::LeftButton, {}, dubai);
    // The button stays down until the stored list changes size. Waiting for any size but 3, rather
    // than for 2, lets a wrong change also end the wait, and the checks below then report it.
    ASSERT_TRUE(waitUntil([&] { return storedNames().size() != 3; }));
    QTest::mouseRelease(items, Qt::LeftButton, {}, dubai);
    EXPECT_EQ(storedNames(), (QStringList{"Doha", "Cairo"}));
    EXPECT_EQ(shownNames(strip), (QStringList{"Current Place", "Doha", "Cairo"}));
}

TEST_F(ChosenCityTest, APressOnACityTheStripShowsFromAnOlderListDeletesThatCityFromTheListStoredNow) {
    UserDefaults::standard().setObject(
        QVariantList{city("Cairo", 30.0444, 31.2357), city("Dubai", 25.2048, 55.2708)}, "citiesList");
    useSource(SimulatedPositionSource::Behaviour::Deliver, {fixAt(24.7136, 46.6753)});
    MainViewController* screen = launch();
    ASSERT_TRUE(waitUntil([&] { return hasRow(screen, "DailyWeatherTableViewCell"); }));
    CitiesTableViewCell* strip = stripOnScreen(screen);
    ASSERT_NE(strip, nullptr);
    // Stored behind the strip's back (the older screen writes the same list).
    UserDefaults::standard().setObject(
        QVariantList{city("Doha", 25.2854, 51.531), city("Cairo", 30.0444, 31.2357),
                     city("Dubai", 25.2048, 55.2708), city("London", 51.5072, -0.1276)},
        "citiesList");
    // The strip still holds the two-city list, so the strip and the stored list now disagree.
    ASSERT_EQ(shownNames(strip), (QStringList{"Current Place", "Cairo", "Dubai"}));
    CollectionView* items = strip->collectionView;
    // Item 2 is Dubai in the strip's own list (Current Place, Cairo, Dubai), while Dubai is third
    // of four in the stored list.
    const QPoint dubai =
        (items->layoutFrameForItem(IndexPath::forItem(2)).center() - items->contentOffset()).toPoint();
    QTest::mousePress(items, Qt::LeftButton, {}, dubai);
    ASSERT_TRUE(waitUntil([&] { return storedNames().size() != 4; }));
    QTest::mouseRelease(items, Qt::LeftButton, {}, dubai);
    // Only Dubai leaves the stored list. Doha and London, which the strip never showed, stay, and
    // the strip then shows the stored list.
    EXPECT_EQ(storedNames(), (QStringList{"Doha", "Cairo", "London"}));
    EXPECT_EQ(shownNames(strip), (QStringList{"Current Place", "Doha", "Cairo", "London"}));
}

TEST_F(ChosenCityTest, ARefreshFailingWhileTheSearchClosesEndsInTheFailureAlert) {
    // Each case holds a trace name, the place chosen and the failure given to the weather
    // endpoint.
    struct Case {
        const char* name;
        const char* placeID;
        Failure weather;
    } cases[] = {
        {"the weather service fails at once", "doha", Failure::Status500},
        // The service refuses the position (400, "wrong latitude").
        {"a latitude no place has", "nowhere", Failure::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case resets what it depends on: the saved cities, the last chosen city, the
        // failures and the request log.
        UserDefaults::standard().removeObject("citiesList");
        UserDefaults::standard().removeObject("LastChoosenCity");
        services.clearFailures();
        services.setFailure(Endpoint::Weather, c.weather);
        services.clearRequestLog();
        setInfo("LocationDisabled", true);
        // No position and no saved city: the search opens by itself, full screen.
        MainViewController* screen = launch();
        SearchViewController* search = searchShowing(screen, c.placeID);
        ASSERT_NE(search, nullptr);
        // The search may be destroyed once dismissed, so a QPointer tracks it instead of a raw
        // pointer that could dangle.
        QPointer<SearchViewController> searchAlive(search);
        search->didSelectRowAt(search->tableView, IndexPath::forRow(0));

        ASSERT_TRUE(waitUntil([&] { return forecastAlert(screen) != nullptr; }));
        // The search must be either gone or no longer presented, because the alert may appear only
        // after the search has closed.
        EXPECT_TRUE(searchAlive.isNull() || searchAlive->presentingViewController() == nullptr);
        AlertController* alert = forecastAlert(screen);
        EXPECT_EQ(alert->actions().size(), 1);
        EXPECT_EQ(window()->topViewController(), alert);
        EXPECT_TRUE(alert->view()->isVisible());
        EXPECT_TRUE(screen->indicatorLoader->isHidden());
        // The weather endpoint was really requested, so the alert follows a request that reached
        // the service, not a check made before any request.
        EXPECT_FALSE(services.requestLog(Endpoint::Weather).isEmpty());
        // Dropping the delegate, releasing the app delegate and draining the shared session end
        // this launch before the next case launches again.
        Application::shared().setDelegate(nullptr);
        appDelegate.reset();
        EXPECT_TRUE(drainSession(URLSession::shared()));
    }
}

TEST_F(ChosenCityTest, TheStripAndTheAlertAfterAChoiceArePaintedInBothLanguagesAndWidths) {
    // The temporary directory is used only when KESTROVA_RENDER_DIR is unset, and it is deleted
    // when the test ends.
    QTemporaryDir out;
    const QString dir = qEnvironmentVariable("KESTROVA_RENDER_DIR", out.path());
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        for (const int width : {390, 900}) {
            SCOPED_TRACE((language + QString::number(width)).toStdString());
            UserDefaults::standard().setObject(QVariantList{language}, "AppleLanguages");
            // Localization is reloaded after the language is stored, so L() and the launched
            // screens use it.
            Localization::reload();
            UserDefaults::standard().setObject(
                QVariantList{city("Cairo", 30.0444, 31.2357), city("Dubai", 25.2048, 55.2708)}, "citiesList");
            // This clears the weather failure the previous iteration left set, so this launch's
            // first load succeeds.
            services.clearFailures();
            useSource(SimulatedPositionSource::Behaviour::Deliver, {fixAt(24.7136, 46.6753)});
            MainViewController* screen = launch();
            window()->resize(width, Window::defaultHeight);
            ASSERT_TRUE(waitUntil([&] { return hasRow(screen, "DailyWeatherTableViewCell"); }));
            CitiesTableViewCell* strip = stripOnScreen(screen);
            ASSERT_NE(strip, nullptr);

            services.setFailure(Endpoint::Weather, Failure::Status500);
            screen->citiesCellDidTapAdd(strip);
            SearchViewController* search = searchShowing(screen, "doha");
            ASSERT_NE(search, nullptr);
            search->didSelectRowAt(search->tableView, IndexPath::forRow(0));
            ASSERT_TRUE(waitUntil([&] { return forecastAlert(screen) != nullptr; }));
            AlertController* alert = forecastAlert(screen);
            EXPECT_EQ(alert->alertTitle(), L("Forecast unavailable"));
            // The alert's transition must end first, so the picture shows the alert settled rather
            // than mid-animation.
            ASSERT_TRUE(waitUntil([&] { return alert->transitionCoordinator() == nullptr; }));
            // This gives for example "/chosen-city-ar-900", to which "-alert.png" and "-strip.png"
            // are appended.
            const QString name = QStringLiteral("/chosen-city-%1-%2").arg(language).arg(width);
            EXPECT_TRUE(uitest::renderToPng(window(), dir + name + "-alert.png", 1));
            alert->performAction(alert->actions().first());
            ASSERT_TRUE(waitUntil([&] { return screen->presentedViewController() == nullptr; }));
            uitest::flushLayout(3);
            ASSERT_EQ(visibleStrip(screen), strip);
            // The first item is skipped because its "Current Place" label is localized. The city
            // names are stored names and read the same in both languages.
            EXPECT_EQ(paintedNames(strip).mid(1), (QStringList{"Doha", "Cairo", "Dubai"}));
            EXPECT_EQ(strip->effectiveUserInterfaceLayoutDirection(),
                      language == "ar" ? LayoutDirection::RightToLeft : LayoutDirection::LeftToRight);
            EXPECT_TRUE(uitest::renderToPng(window(), dir + name + "-strip.png", 1));
            Application::shared().setDelegate(nullptr);
            appDelegate.reset();
            EXPECT_TRUE(drainSession(URLSession::shared()));
        }
    }
}

}  // namespace
}  // namespace kestrova::testing
