/*
 * Searches cities through a places web service: typed text becomes an autocomplete request whose
 * predictions fill the table, and a tapped row becomes a details request whose name and
 * coordinates go to the delegate before the screen closes. Each request runs in its own session
 * held by an application-owned list; its answer is handed to the main thread through a guarded
 * pointer, so a closed screen ignores it, and then the session is dropped. A loading indicator
 * covers each request and is hidden when its answer is applied or the text is too short.
 */
#include "Screens/Search/SearchViewController.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrlQuery>
#include <memory>
#include <vector>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/URLSession.h"
#include "Platform/UI/ActivityIndicator.h"
#include "Platform/UI/AlertController.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Fonts.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/TableView.h"
#include "Screens/Common/LayoutAnchors.h"
#include "Screens/Common/LoadingIndicator.h"
#include "Screens/Common/NightSkyView.h"

namespace kestrova {

namespace {

// Used when the bundle gives no base address or only whitespace.
const QString defaultPlacesBase = QStringLiteral("https://maps.googleapis.com");

// Trailing slashes are chopped because each URL builder appends a path starting with "/"; a
// configured base ending in "//" would otherwise yield a doubled slash.
QString placesBase() {
    QString base = Bundle::main().stringForInfoDictionaryKey(QStringLiteral("PlacesBaseURL")).trimmed();
    if (base.isEmpty()) base = defaultPlacesBase;
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base;
}

// An empty key is still sent, as an empty "key=" value.
QString placesKey() { return Bundle::main().stringForInfoDictionaryKey(QStringLiteral("PlacesKey")); }

// Every byte but the unreserved ones is escaped, so "&", "#", "=" and "+" stay inside
// the value they were typed in.
QByteArray queryValue(const QString& text) { return QUrl::toPercentEncoding(text); }

// Sessions of requests still running. Each request has a session of its own; it is let go
// on the main thread once its answer has been handled (a session cannot end itself from
// its own thread), so an answer still arrives after its screen has closed. The holder
// belongs to the application, so sessions left at exit end before Qt does.
class RunningSessions : public QObject {
public:
    using QObject::QObject;
    // An owning list: erasing an entry destroys its session.
    std::vector<std::unique_ptr<URLSession>> sessions;
};

// The holder is made on first use, and made again if the guarded pointer has been cleared by its
// destruction.
std::vector<std::unique_ptr<URLSession>>& runningSessions() {
    static QPointer<RunningSessions> holder;
    if (!holder) holder = new RunningSessions(QCoreApplication::instance());
    return holder->sessions;
}

// A linear search by address; a session not in the list is left alone. Erasing destroys it, so
// this must run after its callback has finished with it.
void releaseSession(URLSession* session) {
    auto& sessions = runningSessions();
    for (auto it = sessions.begin(); it != sessions.end(); ++it) {
        if (it->get() == session) {
            sessions.erase(it);
            return;
        }
    }
}

}  // namespace

SearchViewController::SearchViewController(QObject* parent) : ViewController(parent) {}

SearchViewController::~SearchViewController() = default;

// Each value is percent-encoded up front and the whole URL is parsed strictly as already encoded,
// so nothing is encoded twice; "São Paulo" travels as "S%C3%A3o%20Paulo".
QUrl SearchViewController::autocompleteURL(const QString& input, const QString& language) {
    const QByteArray query = "input=" + queryValue(input) +
                             "&sensor=true&types=(cities)&language=" + queryValue(language) +
                             "&key=" + queryValue(placesKey()) + "&location";
    return QUrl::fromEncoded(placesBase().toUtf8() + "/maps/api/place/autocomplete/json?" + query,
                             QUrl::StrictMode);
}

// Asks only for the geometry and name fields, which applyDetails reads.
QUrl SearchViewController::detailsURL(const QString& placeID) {
    const QByteArray query =
        "place_id=" + queryValue(placeID) + "&fields=geometry,name&key=" + queryValue(placesKey());
    return QUrl::fromEncoded(placesBase().toUtf8() + "/maps/api/place/details/json?" + query,
                             QUrl::StrictMode);
}

// Builds the views in code; the Cancel button is also tagged so viewDidAppear can find it through
// the view tree, and the hint label shows when the table has no rows.
void SearchViewController::loadView() {
    auto* root = new NightSkyView;
    setView(root);

    auto* bar = new SearchBar;
    root->addSubview(bar);
    bar->setAnchors(makeAnchors(12, 84, 48, std::nullopt, std::nullopt, 44));
    searchController = bar;

    auto* cancelControl = new Button(ButtonType::System);
    cancelControl->setTag(cancelTag);
    cancelControl->setTitle(L("Cancel"));
    cancelControl->setTitleColor(Qt::white);
    cancelControl->titleLabel()->setFont(appFont(16));
    root->addSubview(cancelControl);
    cancelControl->setAnchors(makeAnchors(std::nullopt, 8, 48, std::nullopt, 72, 44));
    cancelControl->addTarget(
        ControlEvent::TouchUpInside, [this] { cancel(); }, this);
    cancelButton = cancelControl;

    auto* table = new TableView;
    table->setBackgroundColor(Qt::transparent);
    root->addSubview(table);
    table->setAnchors(makeAnchors(0, 0, 100, 0));
    tableView = table;

    auto* hint = new Label;
    hint->setTextColor(QColor(255, 255, 255, 190));
    hint->setFont(appFont(16));
    hint->setTextAlignment(TextAlignment::Center);
    hint->setNumberOfLines(0);
    root->addSubview(hint);
    hint->setAnchors(makeAnchors(24, 24, 140, std::nullopt, std::nullopt, 60));
    seachForCityLbl = hint;
}

// Clears stale results, connects the table and search bar to this controller, then gives the bar
// keyboard focus so typing starts at once.
void SearchViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    filteredItems.clear();
    tableView->setDataSource(this);
    tableView->setDelegate(this);
    searchController->setDelegate(this);
    searchController->setTintColor(Qt::white);
    searchController->setBarTintColor(Qt::white);
    searchController->setPlaceholder(L("Search"));
    searchController->setTextColor(Qt::white);
    searchController->setPlaceholderColor(Qt::white);
    seachForCityLbl->setText(L("Search for city weather"));
    searchController->becomeFirstResponder();
}

// Cancel is visible only when canCancel is set, checked again at each appearance.
void SearchViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (View* control = view()->viewWithTag(cancelTag)) control->setHidden(!canCancel);
}

void SearchViewController::textDidChange(SearchBar* searchBar, const QString& searchText) {
    Q_UNUSED(searchBar);
    // A search starts by itself only at exactly eight characters with nothing listed yet.
    if (searchText.size() == 8 && filteredItems.isEmpty()) updateSearchResults();
}

// Shows the loader before searching; updateSearchResults hides it on the short-text path and
// applySuggestions hides it when the answer comes.
void SearchViewController::searchButtonClicked(SearchBar* searchBar) {
    showLoader();
    searchBar->resignFirstResponder();
    updateSearchResults();
}

void SearchViewController::updateSearchResults() {
    const QString text = searchController ? searchController->text() : QString();
    // Fewer than three characters empties the list and sends nothing; e.g. "Ro" clears, "Rom"
    // searches.
    if (text.size() < 3) {
        filteredItems.clear();
        if (tableView) tableView->reloadData();
        hideLoader();
        return;
    }
    // The guarded pointer lets an answer that arrives after the screen is gone be dropped.
    QPointer<SearchViewController> self(this);
    sendRequest(autocompleteURL(text, L("Lang")), [self](const std::optional<QByteArray>& body, bool failed) {
        if (self) self->applySuggestions(body, failed);
    });
}

// A failed or unreadable answer keeps the current list; a readable one without a "predictions"
// array empties it.
void SearchViewController::applySuggestions(const std::optional<QByteArray>& body, bool failed) {
    hideLoader();
    if (failed || !body) return;
    const JSON json = JSON::parse(*body);
    if (json.isNull()) return;
    filteredItems = json["predictions"].arrayValue().value_or(QList<JSON>{});
    if (tableView) tableView->reloadData();
}

int SearchViewController::numberOfRowsInSection(TableView* table, int section) {
    Q_UNUSED(table);
    Q_UNUSED(section);
    // Asking for the count also toggles the hint: shown for zero rows, hidden otherwise.
    const int count = int(filteredItems.size());
    if (seachForCityLbl) seachForCityLbl->setHidden(count != 0);
    return count;
}

TableViewCell* SearchViewController::cellForRowAt(TableView* table, const IndexPath& indexPath) {
    Q_UNUSED(table);
    // A fresh cell for each row, never reused; a row past the list keeps an empty label.
    auto* cell = new TableViewCell(TableViewCellStyle::Default, QStringLiteral("Cell"));
    cell->setBackgroundColor(Qt::transparent);
    Label* label = cell->textLabel();
    label->setTextColor(Qt::white);
    label->setFont(appFont(16));
    label->setNumberOfLines(2);
    if (indexPath.row >= 0 && indexPath.row < filteredItems.size())
        label->setText(filteredItems[indexPath.row]["description"].stringValue().value_or(QString()));
    // Right alignment follows the localized "Lang" value, not the text's direction.
    if (L("Lang") == QLatin1String("Ar")) label->setTextAlignment(TextAlignment::Right);
    return cell;
}

void SearchViewController::didSelectRowAt(TableView* table, const IndexPath& indexPath) {
    // Deselects at once; a row outside the list does nothing and starts no request.
    table->deselectRow(indexPath, false);
    if (indexPath.row < 0 || indexPath.row >= filteredItems.size()) return;
    showLoader();
    // A prediction without "place_id" still sends a request, with an empty id.
    const QString placeID = filteredItems[indexPath.row]["place_id"].stringValue().value_or(QString());
    QPointer<SearchViewController> self(this);
    sendRequest(detailsURL(placeID), [self](const std::optional<QByteArray>& body, bool failed) {
        if (self) self->applyDetails(body, failed);
    });
}

void SearchViewController::applyDetails(const std::optional<QByteArray>& body, bool failed) {
    const JSON json = (failed || !body) ? JSON() : JSON::parse(*body);
    // An answer without a place ("INVALID_REQUEST", "NOT_FOUND") would save a nameless city
    // at 0, 0; it is a failure like an unreadable one.
    if (json.isNull() || !json["result"].isObject()) {
        showLocError();
        return;
    }
    // Missing coordinates read as 0 here; only a missing result object counts as a failure.
    const JSON location = json["result"]["geometry"]["location"];
    const double longitude = location["lng"].doubleValue().value_or(0);
    const double latitude = location["lat"].doubleValue().value_or(0);
    const QString name = json["result"]["name"].stringValue().value_or(QString());
    // The delegate is told before the dismissal starts; with no delegate the screen still closes.
    if (SearchViewControllerDelegate* receiver = delegate())
        receiver->updateLocationsWithNameLongitudeLatitude(name, longitude, latitude);
    hideLoader();
    dismissViewController(true);
}

void SearchViewController::cancel() { dismissViewController(true); }

void SearchViewController::showLoader() { showLoadingIndicator(indicatorLoader, view()); }

void SearchViewController::hideLoader() { hideLoadingIndicator(indicatorLoader); }

void SearchViewController::showLocError() {
    hideLoader();
    // These three texts are fixed, not looked up.
    auto* alert = AlertController::alertController(QStringLiteral("Cant fetch location data"),
                                                   QStringLiteral("Please choose another location"),
                                                   AlertControllerStyle::Alert);
    alert->addAction(QStringLiteral("OK"), AlertActionStyle::Default);
    presentViewController(alert, true);
}

// The session is stored before its task starts, so it stays alive until the answer is handled. The
// body is capped at the small-answer limit, and "failed" reflects only a transport error: the HTTP
// response is not examined.
void SearchViewController::sendRequest(const QUrl& url, Answer onMain) {
    auto& sessions = runningSessions();
    sessions.push_back(URLSession::makeDefaultSession());
    URLSession* session = sessions.back().get();
    session->dataTask(URLRequest(url).limitedTo(URLRequest::smallAnswerLimit),
                      [session, onMain = std::move(onMain)](std::optional<QByteArray> body,
                                                            std::optional<HTTPURLResponse> response,
                                                            std::optional<URLError> error) {
                          Q_UNUSED(response);
                          const bool failed = error.has_value();
                          // The release happens on the main thread after onMain, in that order, so
                          // a session is never destroyed from its own thread.
                          dispatchMain([session, onMain, body = std::move(body), failed] {
                              onMain(body, failed);
                              releaseSession(session);
                          });
                      });
}

}  // namespace kestrova
