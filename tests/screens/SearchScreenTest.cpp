// The city search screen against the sample places service: the search rules, the
// requests as the service receives them, the list, the choice and its failure.
#include <QLineEdit>

#include "DelayingProxy.h"
#include "Platform/UI/ActivityIndicator.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/TableView.h"
#include "RenderToPng.h"
#include "ScreenTestSupport.h"
#include "Screens/Search/SearchViewController.h"

namespace kestrova::testing {
using namespace kestrova::uitest;
namespace {

using Endpoint = SampleServices::Endpoint;
using Failure = SampleServices::Failure;

// One delegate call as the recorder saw it, with longitude stored before latitude in the same
// order the delegate method receives them.
struct Chosen {
    QString name;
    double longitude;
    double latitude;
};

// A test delegate that records only the name, longitude and latitude callback. The placemark
// overload does nothing, so `chosen` shows only choices that reached the coordinate path.
class RecordingSearchDelegate : public QObject, public SearchViewControllerDelegate {
public:
    // Appended in call order. Tests read chosen[0] as the first choice and use isEmpty() to show
    // that no choice reached the delegate.
    QList<Chosen> chosen;
    void updateLocationsWithNameCoordinates(const QString&, const CLPlacemark&) override {}
    void updateLocationsWithNameLongitudeLatitude(const QString& name, double longitude,
                                                  double latitude) override {
        chosen.append({name, longitude, latitude});
    }
};

// Reads a query value fully decoded so it compares with the text as typed. For example, an input
// sent as Al%26Ain%23x%3D1 comes back as "Al&Ain#x=1".
QString decoded(const QUrlQuery& query, const QString& key) {
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

class SearchScreenTest : public ScreenTest {
protected:
    // Each test gets a new host controller shown in its own window. Screens are presented over
    // this host, so a test can check closing through host->presentedViewController().
    void SetUp() override {
        ScreenTest::SetUp();
        host = new ViewController;
        window = showInWindow(host);
    }
    // Releases the window and its views before the base fixture tears down, which is the reverse
    // of the order SetUp built them in.
    void TearDown() override {
        window.reset();
        ScreenTest::TearDown();
    }
    // Presents a new search screen over the host, as the forecast screen does.
    SearchViewController* present(bool canCancel) {
        // Uses EXPECT_NE rather than ASSERT_NE because gtest's ASSERT_* macros only compile in
        // functions that return void, and this helper returns the screen.
        auto* screen =
            qobject_cast<SearchViewController*>(Nib::instantiateViewController("SearchViewController"));
        EXPECT_NE(screen, nullptr);
        // The recorder is a fixture member, so it outlives every screen a test presents.
        screen->setDelegate(&recorder);
        screen->canCancel = canCancel;
        // Presented without animation. The flush that follows lets the layout settle before a test
        // reads any view.
        host->presentViewController(screen, false);
        flushLayout();
        return screen;
    }
    // Sets the text and calls the search button handler directly, with no key events. The
    // typed-character path is therefore never triggered here; it has its own test below.
    void search(SearchViewController* screen, const QString& text) {
        screen->searchController->setText(text);
        screen->searchButtonClicked(screen->searchController);
    }

    // A QPointer, so a deleted host reads as null rather than dangling.
    QPointer<ViewController> host;
    std::unique_ptr<Window> window;
    RecordingSearchDelegate recorder;
};

// The reserved characters &, # and = are typed as part of the city name. The request must keep
// them percent-encoded inside the input value, so they neither start new query items nor cut off a
// fragment. The test also checks every fixed parameter and the exact key order.
TEST_F(SearchScreenTest, TypedReservedCharactersStayInsideTheInputValue) {
    SearchViewController* screen = present(true);
    search(screen, "Al&Ain#x=1");
    // Waits until the sample service has logged exactly one autocomplete request. Each log entry
    // is the path plus the query as the service received it.
    ASSERT_TRUE(waitUntil([&] { return services.requestLog(Endpoint::PlacesAutocomplete).size() == 1; }));
    const QString target = services.requestLog(Endpoint::PlacesAutocomplete).first();
    EXPECT_TRUE(target.startsWith("/maps/api/place/autocomplete/json?input="));
    const QUrlQuery query = queryOf(target);
    EXPECT_EQ(decoded(query, "input"), QString("Al&Ain#x=1"));
    EXPECT_EQ(decoded(query, "sensor"), QString("true"));
    EXPECT_EQ(decoded(query, "types"), QString("(cities)"));
    EXPECT_EQ(decoded(query, "language"), QString("En"));
    EXPECT_EQ(decoded(query, "key"), testPlacesKey);
    // Only the presence of location is checked, not its value.
    EXPECT_TRUE(query.hasQueryItem("location"));
    QStringList keys;
    // Collects the keys in order. An unencoded "x=1" in the input would add an "x" key and break
    // this list.
    for (const auto& item : query.queryItems()) keys.append(item.first);
    EXPECT_EQ(keys, QStringList({"input", "sensor", "types", "language", "key", "location"}));
}

// detailsURL is static, so it is tested without presenting a screen. The same reserved characters
// must arrive as a single place_id value.
TEST_F(SearchScreenTest, ThePlaceIDIsSentAsOneValueToo) {
    // Taking the query FullyEncoded keeps the percent-encoding, so QUrlQuery splits the same text
    // a server would receive.
    const QUrlQuery query(SearchViewController::detailsURL("Ch&x=1#y").query(QUrl::FullyEncoded));
    EXPECT_EQ(decoded(query, "place_id"), QString("Ch&x=1#y"));
    EXPECT_EQ(decoded(query, "fields"), QString("geometry,name"));
    EXPECT_EQ(decoded(query, "key"), testPlacesKey);
    EXPECT_EQ(SearchViewController::detailsURL("x").path(), QString("/maps/api/place/details/json"));
    EXPECT_EQ(SearchViewController::detailsURL("x").host(), QString("127.0.0.1"));
}

// Case table of typed text, expected autocomplete requests and whether the list holds items
// afterwards. Three characters send one request; two or zero send none and leave the list empty.
TEST_F(SearchScreenTest, TheSearchButtonAsksOnlyFromThreeCharactersOn) {
    struct Case {
        const char* text;
        int requests;
        bool listed;
    } cases[] = {{"Riy", 1, true}, {"Ri", 0, false}, {"", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The log is cleared for each case, so the request counts are per case.
        services.clearRequestLog();
        SearchViewController* screen = present(true);
        // A seeded "Earlier" item lets the test tell a new answer from stale content. It also
        // shows that a short search empties the list, because the expected listed value is false.
        screen->filteredItems = {JSON::parse(R"({"description":"Earlier","place_id":"x"})")};
        search(screen, c.text);
        // With a request, the test waits for one item that is not the seed. Without one, it waits
        // 200 ms so that any stray request has time to reach the log.
        if (c.requests)
            ASSERT_TRUE(waitUntil([&] {
                return screen->filteredItems.size() == 1 &&
                       screen->filteredItems[0]["description"].stringValue() != QString("Earlier");
            }));
        else
            QTest::qWait(200);
        EXPECT_EQ(services.requestLog(Endpoint::PlacesAutocomplete).size(), c.requests);
        EXPECT_EQ(!screen->filteredItems.isEmpty(), c.listed);
        // The loader must exist and be hidden after either path, so a short search never leaves it
        // showing.
        ASSERT_TRUE(screen->indicatorLoader);
        EXPECT_TRUE(screen->indicatorLoader->isHidden());
        // The row count must match filteredItems, which shows the table was reloaded after the
        // list changed.
        EXPECT_EQ(screen->tableView->numberOfRowsInSection(0), screen->filteredItems.size());
        // Dismissed so the next case starts from a newly presented screen.
        host->dismissViewController(false);
        flushLayout();
    }
}

// "Riyadh " is seven characters, counting the trailing space, and sends nothing. The eighth
// character starts a search on its own. Returning to eight characters while the list is not empty
// must not search again.
TEST_F(SearchScreenTest, EightTypedCharactersSearchByThemselvesOnceWhileNothingIsListed) {
    SearchViewController* screen = present(true);
    QLineEdit* field = screen->searchController->searchTextField();
    field->setFocus();
    // keyClicks sends real key events to the field, so the screen's text-change handling runs,
    // unlike with search().
    QTest::keyClicks(field, "Riyadh ");
    QTest::qWait(200);
    EXPECT_TRUE(services.requestLog(Endpoint::PlacesAutocomplete).isEmpty());
    QTest::keyClicks(field, "S");  // the eighth character
    ASSERT_TRUE(waitUntil([&] { return !screen->filteredItems.isEmpty(); }));
    EXPECT_EQ(decoded(queryOf(services.requestLog(Endpoint::PlacesAutocomplete).first()), "input"),
              QString("Riyadh S"));
    // The loader is not shown for a search that starts by itself.
    EXPECT_TRUE(!screen->indicatorLoader || screen->indicatorLoader->isHidden());
    QTest::keyClicks(field, "a");
    // "Riyadh Sa" has nine characters, and the backspace takes it back to the eight of "Riyadh S".
    QTest::keyClick(field, Qt::Key_Backspace);  // eight again, but the list is not empty
    QTest::qWait(300);
    // The count is still the one request from the eighth character.
    EXPECT_EQ(services.requestLog(Endpoint::PlacesAutocomplete).size(), 1);
}

// A 404 or an empty prediction list empties the list and shows the hint. A non-JSON body or a
// dropped connection keeps the earlier list and leaves the hint hidden. Every case waits for the
// loader to hide, so each failure must hide it.
TEST_F(SearchScreenTest, AnAnswerWithoutPredictionsEmptiesTheListAndShowsTheHint) {
    struct Case {
        Failure failure;
        bool emptied;
    } cases[] = {{Failure::Status404, true},
                 {Failure::EmptyList, true},
                 {Failure::NotJSON, false},
                 {Failure::CloseConnection, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.failure));
        services.setFailure(Endpoint::PlacesAutocomplete, c.failure);
        services.clearRequestLog();
        SearchViewController* screen = present(true);
        screen->filteredItems = {JSON::parse(R"({"description":"Earlier","place_id":"x"})")};
        // The table is reloaded so it shows the seeded row before the search. The row-count check
        // below then reflects what the failure left behind.
        screen->tableView->reloadData();
        search(screen, "Riyadh");
        ASSERT_TRUE(waitUntil([&] { return screen->indicatorLoader->isHidden(); }));
        EXPECT_EQ(screen->filteredItems.isEmpty(), c.emptied);
        EXPECT_EQ(screen->tableView->numberOfRowsInSection(0), screen->filteredItems.size());
        // The hint's visibility follows emptied, while its text is checked in every case.
        EXPECT_EQ(screen->seachForCityLbl->isHidden(), !c.emptied);
        EXPECT_EQ(screen->seachForCityLbl->text(), QString("Search for city weather"));
        host->dismissViewController(false);
        flushLayout();
    }
}

// The language is stored and reloaded before presenting, so the new screen reads it during set-up.
// Only Arabic may right-align the cell.
TEST_F(SearchScreenTest, SuggestionsAreRightAlignedInArabic) {
    for (const char* language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        UserDefaults::standard().setObject(QVariantList{QString(language)}, "AppleLanguages");
        Localization::reload();
        SearchViewController* screen = present(true);
        search(screen, QString(language) == "ar" ? QString("الرياض") : QString("Riyadh"));
        ASSERT_TRUE(waitUntil([&] { return !screen->filteredItems.isEmpty(); }));
        // cellForRowAt is called directly, outside the table's own display, and the test deletes
        // the returned cell itself below.
        TableViewCell* cell = screen->cellForRowAt(screen->tableView, IndexPath::forRow(0));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->reuseIdentifier(), QString("Cell"));
        EXPECT_EQ(cell->textLabel()->text(), screen->filteredItems[0]["description"].stringValue());
        EXPECT_EQ(cell->textLabel()->textAlignment() == TextAlignment::Right, QString(language) == "ar");
        delete cell;
        host->dismissViewController(false);
        flushLayout();
    }
}

// The cancel control is found by tag and must exist in both cases; only its hidden state follows
// canCancel. With cancel allowed, cancel() closes the screen itself; otherwise the host dismisses
// it.
TEST_F(SearchScreenTest, TheCancelControlShowsOnlyWhenCancelIsAllowed) {
    for (bool canCancel : {false, true}) {
        SCOPED_TRACE(canCancel);
        SearchViewController* screen = present(canCancel);
        View* cancel = screen->view()->viewWithTag(SearchViewController::cancelTag);
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->isHidden(), !canCancel);
        EXPECT_EQ(screen->searchController->placeholder(), QString("Search"));
        // The keyboard is the search field's from the start.
        EXPECT_EQ(window->focusWidget(), screen->searchController->searchTextField());
        if (canCancel) {
            screen->cancel();
            // The test waits for the close rather than checking at once.
            ASSERT_TRUE(waitUntil([&] { return host->presentedViewController() == nullptr; }));
        } else {
            host->dismissViewController(false);
            flushLayout();
        }
    }
}

// A full choice runs autocomplete, then a tap that sends a details request for the row's place_id.
// The delegate then receives the name and coordinates within 1e-3, and the screen closes.
TEST_F(SearchScreenTest, AChosenSuggestionGoesToTheDelegateAndClosesTheScreen) {
    SearchViewController* screen = present(false);
    QPointer<SearchViewController> alive(screen);
    search(screen, "Istanbul");
    ASSERT_TRUE(waitUntil([&] { return !screen->filteredItems.isEmpty(); }));
    // value_or yields an empty string if the row has no place_id. The details request must carry
    // the same id.
    const QString placeID = screen->filteredItems[0]["place_id"].stringValue().value_or(QString());
    screen->didSelectRowAt(screen->tableView, IndexPath::forRow(0));
    ASSERT_TRUE(waitUntil([&] { return !recorder.chosen.isEmpty(); }));
    EXPECT_EQ(recorder.chosen[0].name, QString("Istanbul"));
    EXPECT_NEAR(recorder.chosen[0].latitude, 41.0082, 1e-3);
    EXPECT_NEAR(recorder.chosen[0].longitude, 28.9784, 1e-3);
    const QUrlQuery details = queryOf(services.requestLog(Endpoint::PlacesDetails).first());
    EXPECT_EQ(decoded(details, "place_id"), placeID);
    EXPECT_EQ(decoded(details, "fields"), QString("geometry,name"));
    ASSERT_TRUE(waitUntil([&] { return host->presentedViewController() == nullptr; }));
}

// A non-JSON body, a dropped connection or an empty body each give the same fixed alert with one
// OK action. The loader stays hidden, the delegate gets nothing, and the screen stays presented.
TEST_F(SearchScreenTest, AFailedDetailsAnswerShowsTheFixedAlertAndKeepsTheScreen) {
    struct Case {
        Failure failure;
    } cases[] = {{Failure::NotJSON}, {Failure::CloseConnection}, {Failure::EmptyBody}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.failure));
        // Only the details endpoint fails, so autocomplete still answers and the list fills.
        services.setFailure(Endpoint::PlacesDetails, c.failure);
        SearchViewController* screen = present(false);
        search(screen, "Riyadh");
        ASSERT_TRUE(waitUntil([&] { return !screen->filteredItems.isEmpty(); }));
        screen->didSelectRowAt(screen->tableView, IndexPath::forRow(0));
        ASSERT_TRUE(
            waitUntil([&] { return qobject_cast<AlertController*>(screen->presentedViewController()); }));
        auto* alert = qobject_cast<AlertController*>(screen->presentedViewController());
        EXPECT_EQ(alert->alertTitle(), QString("Cant fetch location data"));
        EXPECT_EQ(alert->message(), QString("Please choose another location"));
        ASSERT_EQ(alert->actions().size(), 1);
        EXPECT_EQ(alert->actions()[0]->title(), QString("OK"));
        EXPECT_TRUE(screen->indicatorLoader->isHidden());
        EXPECT_TRUE(recorder.chosen.isEmpty());
        EXPECT_EQ(host->presentedViewController(), screen);
        alert->performAction(alert->actions()[0]);
        // OK removes only the alert; the host still presents the search screen.
        ASSERT_TRUE(waitUntil([&] { return screen->presentedViewController() == nullptr; }));
        EXPECT_EQ(host->presentedViewController(), screen);
        host->dismissViewController(false);
        flushLayout();
    }
}

// The list is seeded directly, so no autocomplete request is made. A details answer for an unknown
// id gives the same alert and no delegate call.
TEST_F(SearchScreenTest, ADetailsAnswerWithoutAPlaceIsAFailureToo) {
    SearchViewController* screen = present(false);
    screen->filteredItems = {JSON::parse(R"({"description":"Gone","place_id":"ChIJ-no-such-place"})")};
    screen->didSelectRowAt(screen->tableView, IndexPath::forRow(0));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<AlertController*>(screen->presentedViewController()); }));
    EXPECT_EQ(qobject_cast<AlertController*>(screen->presentedViewController())->alertTitle(),
              QString("Cant fetch location data"));
    EXPECT_TRUE(recorder.chosen.isEmpty());
    EXPECT_EQ(decoded(queryOf(services.requestLog(Endpoint::PlacesDetails).first()), "place_id"),
              QString("ChIJ-no-such-place"));
}

// A proxy placed before the sample service delays the next autocomplete exchange by 400 ms. The
// screen is dismissed and destroyed before the answer, the delegate records nothing, and a new
// screen still searches.
TEST_F(SearchScreenTest, AnAnswerForAClosedScreenGoesNowhere) {
    DelayingProxy proxy(services.port());
    ASSERT_TRUE(proxy.start());
    // Points the places base URL at the proxy, so the screen's requests pass through it.
    setInfo("PlacesBaseURL", proxy.baseURL());
    proxy.delayNext("/maps/api/place/autocomplete/json", 400);
    QPointer<SearchViewController> screen = present(true);
    search(screen, "Cairo");
    host->dismissViewController(false);
    // A null QPointer means the dismissed screen was deleted while its request was still held up.
    ASSERT_TRUE(waitUntil([&] { return screen.isNull(); }));
    ASSERT_TRUE(waitUntil([&] { return services.requestLog(Endpoint::PlacesAutocomplete).size() == 1; }));
    // Gives the delayed exchange time to finish before checking that nothing reached the delegate.
    QTest::qWait(300);
    EXPECT_TRUE(recorder.chosen.isEmpty());
    // A new screen searches as before.
    SearchViewController* next = present(true);
    search(next, "Cairo");
    ASSERT_TRUE(waitUntil([&] { return !next->filteredItems.isEmpty(); }));
}

// The Arabic screen gets an Arabic answer, a hidden hint, a localised placeholder and a
// right-aligned first visible cell. The picture goes to KESTROVA_RENDER_DIR if that is set,
// otherwise to a temporary folder removed when the test ends.
TEST_F(SearchScreenTest, TheArabicScreenListsRightAlignedSuggestionsOverTheSky) {
    UserDefaults::standard().setObject(QVariantList{QString("ar")}, "AppleLanguages");
    Localization::reload();
    SearchViewController* screen = present(true);
    // Typed in Arabic, answered in Arabic.
    search(screen, QString::fromUtf8("القاهرة"));
    ASSERT_TRUE(waitUntil([&] { return !screen->filteredItems.isEmpty(); }));
    // Layout is flushed again so the table has created its visible cells before visibleCells() is
    // read.
    flushLayout(5);
    EXPECT_EQ(screen->filteredItems.first()["description"].stringValue(), QString::fromUtf8("القاهرة، مصر"));
    EXPECT_TRUE(screen->seachForCityLbl->isHidden());
    EXPECT_EQ(screen->searchController->placeholder(), QString("بحث"));
    ASSERT_FALSE(screen->tableView->visibleCells().isEmpty());
    EXPECT_EQ(screen->tableView->visibleCells().first()->textLabel()->textAlignment(), TextAlignment::Right);
    QTemporaryDir out;
    const QString dir = qEnvironmentVariable("KESTROVA_RENDER_DIR", out.path());
    ASSERT_TRUE(renderToPng(window.get(), dir + "/search-ar.png", 2));
}

}  // namespace
}  // namespace kestrova::testing
