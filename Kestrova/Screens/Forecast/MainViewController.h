#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <utility>

#include "Data/DailyWeather.h"
#include "Data/Error.h"
#include "Data/MainViewModel.h"
#include "Data/PollutionModel.h"
#include "Data/WeatherModel.h"
#include "Data/WebManager.h"
#include "Platform/Foundation/WallClockTimer.h"
#include "Platform/Location/Location.h"
#include "Platform/UI/RefreshControl.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/ViewController.h"
#include "Screens/Common/WeatherAdHelper.h"
#include "Screens/Forecast/Cells/CitiesCellDelegate.h"
#include "Screens/Forecast/Cells/TimeTableViewCellDelegate.h"
#include "Screens/Forecast/Cells/WeatherTableViewCellDelegate.h"
#include "Screens/Forecast/MainViewControllerPresentation.h"
#include "Screens/Reminders/AlarmHelper.h"
#include "Screens/Search/SearchViewController.h"

namespace kestrova {

class ActivityIndicator;
class AlertAction;
class Button;

class RefreshControl;
class View;

// The forecast screen: one table of weather rows and cards for the device's position or a
// chosen city, a banner container at its foot and the alarm and language buttons at its
// top. Every refresh gets a new request identifier; answers of older refreshes are dropped.
class MainViewController : public ViewController,
                           public TableViewDataSource,
                           public TableViewDelegate,
                           public ViewControllerTransitioningDelegate,
                           public WebManagerDelegate,
                           public SearchViewControllerDelegate,
                           public WeatherTableViewCellDelegate,
                           public TimeTableViewCellDelegate,
                           public CitiesCellDelegate,
                           public AlarmHelperDelegate {
    Q_OBJECT
public:
    explicit MainViewController(QObject* parent = nullptr);
    ~MainViewController() override;

    // The screen's parts (its storyboard scene).
    QPointer<TableView> tableView;
    QPointer<View> admobBannerView;
    QPointer<Button> alarmButton;

    MainViewControllerPresentation presentation;
    WeatherAdHelper* const adHelper;
    QString selectedCityName;
    MainViewModel* const viewModel;
    QPointer<RefreshControl> refreshControl;
    AlarmHelper* const alarmHelper;
    WebManager* const webManager;
    QString weatherRequestID;
    QPointer<Button> languageButton;
    QPointer<ActivityIndicator> indicatorLoader;
    // The days of the answer the table shows: a new reminder time is scheduled from these,
    // not from the view model's last stored model, which a dropped refresh may have set.
    QList<DailyWeather> shownDays;

    // Life cycle.
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // Refresh triggers.
    void refresh();
    void applicationDidBecomeActiveWithNotification();
    void requestWeather(const CLLocation& location);
    void selectCity(const QVariantMap& city);

    // Location provider.
    void updateWConditionWithNewCondition(const std::shared_ptr<WXCondition>& condition) override;
    void updateHConditionWithNewCondition(const QVariantList& conditions) override;
    void updateDConditionWithNewCondition(const QVariantList& conditions) override;
    void updateOneCallWeather(const std::shared_ptr<WXCondition>& condition) override;
    void locationNotAvailable() override;
    void locationUpdated() override;

    // Search screen.
    void updateLocationsWithNameCoordinates(const QString& name, const CLPlacemark& coordinates) override;
    void updateLocationsWithNameLongitudeLatitude(const QString& name, double longitude,
                                                  double latitude) override;

    // Transitioning delegate.
    PresentationController* presentationControllerForPresented(ViewController* presented,
                                                               ViewController* presenting,
                                                               ViewController* source) override;

    // Table.
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAt(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAt(TableView* tableView, const IndexPath& indexPath) override;

    // Cells and the reminder helper.
    void weatherCellDidTapNextPrayer(WeatherTableViewCell* cell) override;
    void timeTableCell(TimeTableViewCell* cell, TimeTableType cellType, qint64 index) override;
    void citiesCellDidTapAdd(CitiesTableViewCell* cell) override;
    void citiesCellDidChangeCities(CitiesTableViewCell* cell, const QList<QVariantMap>& cities) override;
    void citiesCellDidSelectCurrentPlace(CitiesTableViewCell* cell) override;
    void citiesCellDidSelectCity(CitiesTableViewCell* cell, const QVariantMap& city) override;
    void alarmHelperDidSelectTime(AlarmHelper* helper) override;
    void showDayDetail(const DailyWeather& day);

    // Sheets and the alarm button.
    void setUpLanguageButton();
    void showLanguagePicker();
    void applyLanguage(const std::optional<QString>& code);
    void reloadRootController();
    void showPrayerMethodPicker();
    void selectPrayerMethod(AlertAction* action);
    void setAlarm();

    void showLoader();
    void hideLoader();
    void showForecastError(const std::optional<Error>& error);

    // The debug line of the load counter.
    void logLaunchCount();

private:
    void observeDidBecomeActive();
    void setUpRefreshControl();
    void onWeatherFetched(const QString& requestID, const CLLocation& location, bool success,
                          std::optional<Error> error, std::optional<WeatherModel> model);
    void applyWeatherResult(const QString& requestID, const CLLocation& location, const QString& cityName,
                            bool success, const std::optional<Error>& error,
                            const std::optional<WeatherModel>& model);
    void applyPollutionResult(const QString& requestID, const std::optional<PollutionModel>& model);
    // The reminders of an applied answer; while the launch still holds the reminder store,
    // they join its queue, which opens once the rows of this answer are painted.
    void scheduleReminders(const QList<DailyWeather>& days);
    void presentSearch(bool cancellable);
    void showStoredCities();
    // A desktop window may stay open for hours without becoming active again: when a prayer
    // time passes or a day begins, the rows are built again from the answer on screen, with
    // no request. followClock sets the timer to the next such moment.
    void followClock();
    void clockMomentPassed();
    QPointer<WallClockTimer> clockTimer;
    // The answer the rows on screen were built from, while they are; the clock rebuilds them.
    std::optional<WeatherModel> shownModel;
    std::optional<PollutionModel> shownPollution;
    // The place they are of: the name the header shows over the answer's own ("" for the
    // device's position) and the position asked for.
    QString shownCityName;
    std::optional<CLLocationCoordinate2D> shownCoordinate;
    // Whether the newest refresh has not answered yet.
    bool awaitingAnswer = false;
    // The name the header shows over the answer's own: the chosen city's, except while a
    // refresh is on its way and the rows are still those of the place before.
    QString headerName() const { return awaitingAnswer ? shownCityName : selectedCityName; }
    // The rows of the model (an answer, or the empty model) for that place, followed by the clock.
    void showRows(const WeatherModel& model, const QString& cityName, const CLLocation& location);
    // Whether a refresh for the name and the position asks again for the place on screen.
    bool showsPlace(const QString& cityName, const CLLocation& location) const;

    // The actions of the open method sheet, in the order of the methods they stand for.
    QList<QPointer<AlertAction>> methodActions;
    // Whether the start-up timing line was already asked for.
    bool firstRowsPainted = false;
    // What each cell was last configured with, so that a reload leaves a cell alone (no new
    // texts, no relayout) when its row shows again exactly that: the record and everything
    // else the cell reads while configuring (the clock, the zone, the locale, stored values).
    struct ShownRow {
        PresentationRow row;
        QString cityName;
        int stripType = -1;
        std::optional<std::pair<double, double>> position;
        QString locale;
        QString zone;                      // strips and the ranges card
        QList<bool> passed;                // a strip's items shown as passed
        std::optional<double> today;       // the ranges card: the device's day now
        std::optional<QString> elevation;  // the sun and wind card
        friend bool operator==(const ShownRow&, const ShownRow&) = default;
    };
    ShownRow shownRowFor(const PresentationRow& row, const IndexPath& indexPath) const;
    QHash<const TableViewCell*, ShownRow> shownRows;
};

}  // namespace kestrova
