#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

#include "Platform/Foundation/JSON.h"
#include "Platform/Foundation/WeakDelegate.h"
#include "Platform/Location/CLPlacemark.h"
#include "Platform/UI/RefreshControl.h"  // TableView.h needs it complete
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/ViewController.h"

namespace kestrova {

class ActivityIndicator;
class Button;
class Label;
class SearchBar;
class TableView;

// Who receives the place chosen on the search screen.
class SearchViewControllerDelegate {
public:
    virtual ~SearchViewControllerDelegate() = default;
    // Never sent by the search screen; kept for callers that have a placemark.
    virtual void updateLocationsWithNameCoordinates(const QString& name, const CLPlacemark& coordinates) = 0;
    virtual void updateLocationsWithNameLongitudeLatitude(const QString& name, double longitude,
                                                          double latitude) = 0;
};

// The city search: typed text becomes place suggestions; a chosen suggestion is resolved
// into a name and a position for the delegate, and the screen closes itself.
class SearchViewController : public ViewController,
                             public TableViewDataSource,
                             public TableViewDelegate,
                             public SearchBarDelegate {
    Q_OBJECT
public:
    // The view tag of the cancel control.
    static constexpr int cancelTag = 10;

    explicit SearchViewController(QObject* parent = nullptr);
    ~SearchViewController() override;

    // The suggestions, the service's prediction dictionaries in its order.
    QList<JSON> filteredItems;
    // Whether the cancel control shows; set before presenting.
    bool canCancel = false;

    // Held weakly.
    SearchViewControllerDelegate* delegate() const { return weakDelegate.get(); }
    void setDelegate(SearchViewControllerDelegate* delegate) { weakDelegate.set(delegate); }

    // The screen's parts (its "nib").
    QPointer<SearchBar> searchController;
    QPointer<TableView> tableView;
    QPointer<Label> seachForCityLbl;
    QPointer<ActivityIndicator> indicatorLoader;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // Search bar.
    void textDidChange(SearchBar* searchBar, const QString& searchText) override;
    void searchButtonClicked(SearchBar* searchBar) override;

    // Table: one section of suggestions.
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAt(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAt(TableView* tableView, const IndexPath& indexPath) override;

    // The cancel control's action: closes the screen.
    void cancel();
    void showLoader();
    void hideLoader();
    // Requests suggestions for the typed text (three characters at least; shorter empties
    // the list).
    void updateSearchResults();
    void showLocError();

    // The requests, with the typed text and the place id encoded as query values so that
    // no typed character can change the request. Base and key come from the info
    // dictionary ("PlacesBaseURL", "PlacesKey").
    static QUrl autocompleteURL(const QString& input, const QString& language);
    static QUrl detailsURL(const QString& placeID);

private:
    using Answer = std::function<void(const std::optional<QByteArray>& body, bool failed)>;
    // One request on a session of its own; the answer runs on the main thread.
    void sendRequest(const QUrl& url, Answer onMain);
    void applySuggestions(const std::optional<QByteArray>& body, bool failed);
    void applyDetails(const std::optional<QByteArray>& body, bool failed);

    WeakDelegate<SearchViewControllerDelegate> weakDelegate;
    QPointer<Button> cancelButton;
};

}  // namespace kestrova
