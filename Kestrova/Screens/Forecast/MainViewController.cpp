#include "Screens/Forecast/MainViewController.h"

#include <QLoggingCategory>
#include <limits>

#include "Config/ProductVariant.h"
#include "Data/CalculationMethod.h"
#include "Data/ElevationHelper.h"
#include "Data/SavedCities.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Timer.h"
#include "Platform/Foundation/UUID.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Notifications/UserNotificationCenter.h"
#include "Platform/Services/StoreReview.h"
#include "Platform/UI/ActivityIndicator.h"
#include "Platform/UI/AlertController.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Fonts.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Nib.h"
#include "Platform/UI/RefreshControl.h"
#include "Platform/UI/StackView.h"
#include "Platform/UI/Window.h"
#include "Screens/Common/DisplayHelpers.h"
#include "Screens/Common/LayoutAnchors.h"
#include "Screens/Common/LoadingIndicator.h"
#include "Screens/Common/NightSkyView.h"
#include "Screens/Forecast/Cells/CitiesTableViewCell.h"
#include "Screens/Forecast/Cells/CompassCell.h"
#include "Screens/Forecast/Cells/DailyTableViewCell.h"
#include "Screens/Forecast/Cells/DailyWeatherTableViewCell.h"
#include "Screens/Forecast/Cells/QiblaCell.h"
#include "Screens/Forecast/Cells/SunRiseSetWindCell.h"
#include "Screens/Forecast/Cells/TemperatureRangesCell.h"
#include "Screens/Forecast/Cells/TimeCollectionViewCell.h"
#include "Screens/Forecast/Cells/TimeTableViewCell.h"
#include "Screens/Forecast/Cells/WeatherTableViewCell.h"
#include "Screens/Logging.h"
#include "Screens/Reminders/PushManager.h"
#include "Screens/Sheets/DailyPopupViewController.h"
#include "Screens/Sheets/PresentationController.h"

namespace kestrova {

namespace {

// Start-up timing (bench/startup.sh turns it on); off by default.
Q_LOGGING_CATEGORY(lcStartup, "kestrova.startup", QtInfoMsg)

const QString openCountKey = QStringLiteral("openCount");
const QString lastCityKey = QStringLiteral("LastChoosenCity");

constexpr qreal topBarTop = 44;
constexpr qreal topBarHeight = 40;
constexpr qreal bannerHeight = 50;

double numberOrZero(const QVariant& value) { return savedCityNumber(value).value_or(0); }

}  // namespace

MainViewController::MainViewController(QObject* parent)
    : ViewController(parent),
      adHelper(new WeatherAdHelper(this)),
      viewModel(new MainViewModel(this)),
      refreshControl(new RefreshControl),
      alarmHelper(new AlarmHelper(this)),
      webManager(new WebManager(this)),
      weatherRequestID(newUUIDString()),
      languageButton(Button::withType(ButtonType::System)) {}

MainViewController::~MainViewController() {
    // The refresh control and the language button belong to the view once placed; before
    // that they are ours.
    if (refreshControl && !refreshControl->parent()) delete refreshControl.data();
    if (languageButton && !languageButton->parent()) delete languageButton.data();
}

// The storyboard scene: the sky, the table filling the screen below the top bar, the stack
// view with the alarm button at the top and the banner container at the foot.
void MainViewController::loadView() {
    auto* root = new NightSkyView;
    setView(root);

    auto* table = new TableView;
    table->setBackgroundColor(Qt::transparent);
    table->setSeparatorStyle(TableViewSeparatorStyle::None);
    table->setRowHeight(TableView::automaticDimension);
    table->estimatedRowHeight = 120;
    root->addSubview(table);
    table->setAnchors(makeAnchors(0, 0, topBarTop + topBarHeight + 4, 0));
    table->setDataSource(this);
    table->setDelegate(this);
    // The forecast is what the keys scroll; Tab goes on to the buttons.
    table->setFocusPolicy(Qt::StrongFocus);
    // The storyboard's prototype cells; the section cards are registered as classes when
    // the view has loaded, the air-quality row's nib too.
    table->registerPrototype(QStringLiteral("WeatherCell"),
                             [] { return WeatherTableViewCell::fromPrototype(); });
    table->registerPrototype(QStringLiteral("SunRiseSetWindCell"),
                             [] { return SunRiseSetWindCell::prototype(); });
    table->registerPrototype(QStringLiteral("TimeCell"), [] { return TimeTableViewCell::fromPrototype(); });
    table->registerPrototype(QStringLiteral("CitiesCell"),
                             [] { return CitiesTableViewCell::fromPrototype(); });
    table->registerPrototype(QStringLiteral("DailyCell"), [] { return DailyTableViewCell::fromPrototype(); });
    tableView = table;

    auto* bar = new StackView;
    bar->setAxis(Axis::Horizontal);
    bar->setSpacing(8);
    bar->setAlignment(StackAlignment::Fill);
    root->addSubview(bar);
    bar->setAnchors(makeAnchors(16, std::nullopt, topBarTop, std::nullopt, std::nullopt, topBarHeight));

    auto* alarm = Button::withType(ButtonType::Custom);
    alarm->setTitleColor(Qt::white);
    alarm->titleLabel()->setFont(appFont(15));
    alarm->setCornerRadius(8);
    alarm->setContentEdgeInsets(QMarginsF(10, 4, 10, 4));
    alarm->addTarget(
        ControlEvent::TouchUpInside, [this] { setAlarm(); }, this);
    bar->addArrangedSubview(alarm);
    alarmButton = alarm;

    // The run command without keys shows the sample services' answers; say so.
    const QVariant sample = Bundle::main().objectForInfoDictionaryKey(QStringLiteral("SampleData"));
    if (sample.toBool() || sample.toString() == QLatin1String("1")) {
        auto* note = new Label(L("Sample data"));
        note->setFont(appFont(12));
        note->setTextColor(QColor(255, 255, 255, 170));
        note->setTextAlignment(TextAlignment::Center);
        note->setBorderWidth(1);
        note->setBorderColor(QColor(255, 255, 255, 90));
        note->setCornerRadius(10);
        root->addSubview(note);
        // In the free band above the top bar, where a phone shows its status bar.
        Anchors anchors = makeAnchors(std::nullopt, std::nullopt, 14, std::nullopt, 120, 20);
        anchors.centerX = 0;
        note->setAnchors(anchors);
    }

    auto* banner = new View;
    banner->setBackgroundColor(Qt::transparent);
    root->addSubview(banner);
    banner->setAnchors(makeAnchors(0, 0, std::nullopt, 0, std::nullopt, bannerHeight));
    admobBannerView = banner;
}

void MainViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setUpLanguageButton();
    // The launch's own activation comes before this; only later ones refresh.
    Timer::scheduledTimer(
        1.0, false, [this](Timer*) { observeDidBecomeActive(); }, this);
    showLoader();
    setUpRefreshControl();
    tableView->registerClass<TemperatureRangesCell>(QStringLiteral("TemperatureRangesCell"));
    tableView->registerClass<CompassCell>(QStringLiteral("CompassCell"));
    tableView->registerClass<QiblaCell>(QStringLiteral("QiblaCell"));
    adHelper->setup(this, admobBannerView);
    PushManager::initPush();
    webManager->setDelegate(this);
    webManager->startUpdating();
    alarmButton->setTitle(alarmHelper->alarmTitle());
    admobBannerView->setHidden(true);
    alarmHelper->delegate = this;

    UserDefaults& defaults = UserDefaults::standard();
    // The count stops at the top instead of wrapping to the most negative number.
    const qint64 stored = defaults.integer(openCountKey);
    const qint64 count = stored < std::numeric_limits<qint64>::max() ? stored + 1 : stored;
    defaults.setValue(count, openCountKey);
    defaults.synchronize();
    if (count % 20 == 0) StoreReview::requestReview();

    alarmButton->setBackgroundColor(Qt::transparent);
    alarmButton->setBorderWidth(1.5);
    alarmButton->setBorderColor(Qt::white);
    tableView->registerNib(QStringLiteral("DailyWeatherTableViewCell"),
                           QStringLiteral("DailyWeatherTableViewCell"));
    logLaunchCount();
}

void MainViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    qCDebug(lcScreens).noquote() << "viewWillAppear";
}

void MainViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    applyAppFont(view());
    // Not the first button in the window: Space on it would open the time picker.
    if (tableView) tableView->setFocus(Qt::OtherFocusReason);
}

void MainViewController::logLaunchCount() {
    qCDebug(lcScreens).noquote().nospace() << "count " << UserDefaults::standard().integer(openCountKey);
}

void MainViewController::observeDidBecomeActive() {
    NotificationCenter::defaultCenter().addObserver(
        Application::didBecomeActiveNotification, this,
        [this](const Notification&) { applicationDidBecomeActiveWithNotification(); });
}

void MainViewController::setUpRefreshControl() {
    refreshControl->setAttributedTitle(L("Refreshing Forecast"));
    refreshControl->setTintColor(Qt::white);
    refreshControl->addTarget(
        ControlEvent::ValueChanged, [this] { refresh(); }, this);
    tableView->addSubview(refreshControl);
}

// MARK: refresh triggers

void MainViewController::refresh() {
    if (const auto& location = webManager->currentLocation()) {
        requestWeather(*location);
    } else if (refreshControl) {
        // Nothing will answer this pull, so it should not keep spinning.
        refreshControl->endRefreshing();
    }
    adHelper->loadBanner();
}

void MainViewController::applicationDidBecomeActiveWithNotification() {
    qCDebug(lcScreens).noquote() << "applicationDidBecomeActive";
    if (const auto& location = webManager->currentLocation()) {
        requestWeather(*location);
        adHelper->loadBanner();
    }
}

void MainViewController::requestWeather(const CLLocation& location) {
    weatherRequestID = newUUIDString();
    showLoader();
    // The row model keeps the rows on screen, which go on following the clock, until the
    // answer replaces them: what the table shows and what it is served never part.
    const QString requestID = weatherRequestID;
    const QString cityName = selectedCityName;
    awaitingAnswer = true;
    QPointer<MainViewController> self(this);
    viewModel->getCurrentWeather(
        location, [self, requestID, location, cityName](bool success, std::optional<Error> error,
                                                        std::optional<WeatherModel> model) {
            // Off the main thread: only copy the answer and hand it over.
            dispatchMain([self, requestID, location, cityName, success, error = std::move(error),
                          model = std::move(model)] {
                if (self) self->applyWeatherResult(requestID, location, cityName, success, error, model);
            });
        });
}

void MainViewController::applyWeatherResult(const QString& requestID, const CLLocation& location,
                                            const QString& cityName, bool success,
                                            const std::optional<Error>& error,
                                            const std::optional<WeatherModel>& model) {
    // A newer refresh owns the screen, the indicator and the pull control.
    if (requestID != weatherRequestID) return;
    awaitingAnswer = false;
    if (success && model) {
        showRows(*model, cityName, location);
        shownDays = model->daily;
        if (!model->daily.isEmpty()) scheduleReminders(model->daily);
        if (refreshControl) refreshControl->endRefreshing();
        tableView->reloadData();
        hideLoader();
        if (UserNotificationCenter::isHeld())
            View::afterNextPaint(tableView, [] { UserNotificationCenter::release(); });
        if (lcStartup().isDebugEnabled() && !firstRowsPainted) {
            firstRowsPainted = true;
            View::afterNextPaint(tableView, [] { qCDebug(lcStartup).noquote() << "first rows painted"; });
        }
        QPointer<MainViewController> self(this);
        viewModel->webManager.getPollution(
            location, false,
            [self, requestID](bool, std::optional<Error>, std::optional<PollutionModel> pollution) {
                dispatchMain([self, requestID, pollution = std::move(pollution)] {
                    if (self) self->applyPollutionResult(requestID, pollution);
                });
            });
        return;
    }
    // The place on screen keeps its last rows; another place shows its own empty rows, with
    // nothing left of the place before.
    if (!showsPlace(cityName, location)) {
        showRows(WeatherModel{}, cityName, location);
        tableView->reloadData();
    }
    if (refreshControl) refreshControl->endRefreshing();
    hideLoader();
    showForecastError(error);
}

void MainViewController::showRows(const WeatherModel& model, const QString& cityName,
                                  const CLLocation& location) {
    presentation.update(model, loadSavedCities());
    shownModel = model;
    shownPollution.reset();
    shownCityName = cityName;
    shownCoordinate = location.coordinate();
    followClock();
}

bool MainViewController::showsPlace(const QString& cityName, const CLLocation& location) const {
    if (!shownModel || !shownCoordinate || cityName != shownCityName) return false;
    // The device's position is one place whatever its latest fix; a city is its name at its
    // position.
    if (cityName.isEmpty()) return true;
    const CLLocationCoordinate2D asked = location.coordinate();
    return asked.latitude == shownCoordinate->latitude && asked.longitude == shownCoordinate->longitude;
}

void MainViewController::scheduleReminders(const QList<DailyWeather>& days) {
    // At launch, opening the store (reading it, claiming the reminder agent's name, a durable
    // write) would delay the first forecast rows; the reminders then follow them in their
    // place, after the delivery pass that the load queued. Later they are scheduled at once.
    // Only here (and at a new reminder time) are the pending ones replaced, in one batch.
    QPointer<AlarmHelper> helper(alarmHelper);
    UserNotificationCenter::whenReleased([helper, days] {
        if (helper) helper->scheduleAlarms(days);
    });
}

void MainViewController::applyPollutionResult(const QString& requestID,
                                              const std::optional<PollutionModel>& model) {
    if (requestID != weatherRequestID || !model) return;
    presentation.updatePollution(model);
    shownPollution = model;
    if (refreshControl) refreshControl->endRefreshing();
    tableView->reloadData();
    hideLoader();
}

void MainViewController::followClock() {
    if (!shownModel) return;
    if (!clockTimer) {
        clockTimer = new WallClockTimer(this);
        connect(clockTimer, &WallClockTimer::timeout, this, &MainViewController::clockMomentPassed);
    }
    clockTimer->startAt(presentation.nextChangeAfter(Clock::now()).timeIntervalSince1970);
}

void MainViewController::clockMomentPassed() {
    if (!shownModel) return;
    // Rows whose output did not change keep their cells as they are.
    presentation.update(*shownModel, loadSavedCities());
    if (shownPollution) presentation.updatePollution(shownPollution);
    tableView->reloadData();
    followClock();
}

void MainViewController::showForecastError(const std::optional<Error>& error) {
    const QString message =
        error && !error->localizedDescription.isEmpty()
            ? error->localizedDescription
            : L("Unable to update the forecast. Please check your connection and try again.");
    auto* alert =
        AlertController::alertController(L("Forecast unavailable"), message, AlertControllerStyle::Alert);
    alert->addAction(new AlertAction(L("OK"), AlertActionStyle::Default));
    presentViewController(alert, true);
}

void MainViewController::showLoader() {
    showLoadingIndicator(indicatorLoader, view());
    // The spinner belongs to the screen's own content: the reminder picker's dimmed overlay,
    // while it is open, stays over it (presented sheets live above the whole view anyway).
    View* overlay = alarmHelper->timeV;
    if (indicatorLoader && overlay && overlay->superview() == view()) indicatorLoader->stackUnder(overlay);
}

void MainViewController::hideLoader() { hideLoadingIndicator(indicatorLoader); }

// MARK: location provider

void MainViewController::updateWConditionWithNewCondition(const std::shared_ptr<WXCondition>&) {}
void MainViewController::updateHConditionWithNewCondition(const QVariantList&) {}
void MainViewController::updateDConditionWithNewCondition(const QVariantList&) {}
void MainViewController::updateOneCallWeather(const std::shared_ptr<WXCondition>&) {}

void MainViewController::locationUpdated() {
    const auto& location = webManager->currentLocation();
    if (!location) return;
    // A fix is the device's own position, also one that comes after the screen fell back to
    // a saved city: the header shows the answer's own place name again.
    selectedCityName.clear();
    requestWeather(*location);
}

void MainViewController::locationNotAvailable() {
    const QList<SavedCity> cities = loadSavedCities();
    if (cities.size() < 2 && !cities.isEmpty() &&
        savedCityNumber(cities.first().value(QStringLiteral("lon"))) == 0.0) {
        presentSearch(false);
        return;
    }
    if (const std::optional<QVariantMap> last = UserDefaults::standard().dictionary(lastCityKey)) {
        selectCity(*last);
        return;
    }
    if (!cities.isEmpty()) selectCity(cities.last());
}

void MainViewController::selectCity(const QVariantMap& city) {
    const QVariant name = city.value(QStringLiteral("name"));
    selectedCityName = name.typeId() == QMetaType::QString ? name.toString() : QString();
    const CLLocation location(numberOrZero(city.value(QStringLiteral("lat"))),
                              numberOrZero(city.value(QStringLiteral("lon"))));
    webManager->setCurrentLocation(location);
    requestWeather(location);
}

void MainViewController::presentSearch(bool cancellable) {
    auto* search = qobject_cast<SearchViewController*>(
        Nib::instantiateViewController(QStringLiteral("SearchViewController")));
    if (!search) search = new SearchViewController;
    search->setDelegate(this);
    search->canCancel = cancellable;
    if (!cancellable) search->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    presentViewController(search, true);
}

// MARK: search screen

void MainViewController::updateLocationsWithNameLongitudeLatitude(const QString& name, double longitude,
                                                                  double latitude) {
    const QVariantMap city{{QStringLiteral("name"), name},
                           {QStringLiteral("lon"), longitude},
                           {QStringLiteral("lat"), latitude}};
    addSavedCity(city);
    showStoredCities();
    selectedCityName = name;
    const CLLocation location(latitude, longitude);
    webManager->setCurrentLocation(location);
    requestWeather(location);
    UserDefaults::standard().setObject(city, lastCityKey);
    UserDefaults::standard().synchronize();
}

void MainViewController::updateLocationsWithNameCoordinates(const QString& name,
                                                            const CLPlacemark& coordinates) {
    const std::optional<CLLocation>& location = coordinates.location;
    const CLLocationCoordinate2D coordinate = location ? location->coordinate() : CLLocationCoordinate2D{};
    const QVariantMap city{{QStringLiteral("name"), name},
                           {QStringLiteral("lon"), coordinate.longitude},
                           {QStringLiteral("lat"), coordinate.latitude}};
    addSavedCity(city);
    showStoredCities();
    selectedCityName = name;
    webManager->setCurrentLocation(location);
    if (location) requestWeather(*location);
    UserDefaults::standard().setObject(city, lastCityKey);
    UserDefaults::standard().synchronize();
}

// The table is reloaded only when an answer comes; the strip on screen takes a newly
// stored city at once, so that it never shows (nor deletes from) an older list.
void MainViewController::showStoredCities() {
    if (!tableView) return;
    for (TableViewCell* cell : tableView->visibleCells()) {
        auto* cities = qobject_cast<CitiesTableViewCell*>(cell);
        if (!cities) continue;
        CitiesTableViewCellPresentation stored;
        stored.cities = loadSavedCities();
        cities->setPresentation(stored);
        // Configured anew at the next reload, whatever it was configured with before.
        shownRows.remove(cell);
    }
}

PresentationController* MainViewController::presentationControllerForPresented(ViewController* presented,
                                                                               ViewController* presenting,
                                                                               ViewController* source) {
    Q_UNUSED(source);
    return new screens::PresentationController(presented, presenting);
}

// MARK: table

int MainViewController::numberOfRowsInSection(TableView* table, int section) {
    Q_UNUSED(table);
    Q_UNUSED(section);
    return int(presentation.rows.size());
}

MainViewController::ShownRow MainViewController::shownRowFor(const PresentationRow& row,
                                                             const IndexPath& indexPath) const {
    ShownRow shown;
    shown.row = row;
    shown.locale = Locale::currentIdentifier();
    if (row.is<WeatherCellPresentation>()) shown.cityName = headerName();
    // What the cells read from the clock and the zone besides their records: a strip's
    // passed/upcoming colours, the ranges card's "Today" and weekdays.
    if (const auto* strip = row.as<TimeTableCellPresentation>()) {
        shown.zone = TimeZone::current().identifier();
        const Date now = Clock::now();
        if (strip->sections)
            for (const TimeCollectionCellPresentation& item : *strip->sections)
                shown.passed.append(TimeCollectionViewCell::showsPassed(item, now));
    }
    if (row.is<TemperatureRangesPresentation>()) {
        shown.zone = TimeZone::current().identifier();
        shown.today = Calendar::current().startOfDay(Clock::now()).timeIntervalSince1970;
    }
    // The height arrives by a request of its own, maybe after the rows.
    if (row.is<SunRiseSetWindPresentation>()) shown.elevation = ElevationHelper::lastElevation;
    if (row.is<TimeTableCellPresentation>())
        shown.stripType = indexPath.row == presentation.daysIndex     ? int(TimeTableType::daily)
                          : indexPath.row == presentation.prayerIndex ? int(TimeTableType::prayer)
                                                                      : int(TimeTableType::hourly);
    if (row.is<QiblaPresentation>() && webManager->currentLocation()) {
        const CLLocationCoordinate2D c = webManager->currentLocation()->coordinate();
        shown.position = std::pair{c.latitude, c.longitude};
    }
    // The strip shows the list as stored now.
    if (row.is<CitiesTableViewCellPresentation>()) {
        CitiesTableViewCellPresentation stored;
        stored.cities = loadSavedCities();
        shown.row.presentation = stored;
    }
    return shown;
}

TableViewCell* MainViewController::cellForRowAt(TableView* table, const IndexPath& indexPath) {
    // Rows past the end of the model stay plain.
    if (indexPath.row < 0 || indexPath.row >= presentation.rows.size()) return new TableViewCell;
    const PresentationRow& row = presentation.rows[indexPath.row];
    TableViewCell* cell = table->dequeueReusableCell(row.identifier);
    if (!cell) return new TableViewCell;
    // The row's own cell showing the same again stays as it is.
    ShownRow shown = shownRowFor(row, indexPath);
    if (table->cellShowsSameRow(cell, indexPath) && shownRows.value(cell) == shown) return cell;
    shownRows.insert(cell, std::move(shown));
    // The record's type decides, in this order; each cell is configured only when it is of
    // the class its record needs, and a cell of another class comes back as it was dequeued.
    if (const auto* ranges = row.as<TemperatureRangesPresentation>()) {
        if (auto* rangesCell = qobject_cast<TemperatureRangesCell*>(cell)) {
            rangesCell->configure(ranges->days);
            QPointer<MainViewController> self(this);
            rangesCell->onDaySelected = [self](const DailyWeather& day) {
                if (self) self->showDayDetail(day);
            };
        }
        return cell;
    }
    if (row.is<QiblaPresentation>()) {
        if (auto* qibla = qobject_cast<QiblaCell*>(cell)) qibla->configure(webManager->currentLocation());
        return cell;
    }
    // The compass card runs by itself.
    if (row.is<CompassPresentation>()) return cell;
    if (const auto* header = row.as<WeatherCellPresentation>()) {
        if (auto* headerCell = qobject_cast<WeatherTableViewCell*>(cell)) {
            WeatherCellPresentation shown = *header;
            if (const QString name = headerName(); !name.isEmpty()) shown.locationName = name;
            headerCell->setDelegate(this);
            headerCell->presenttaion = shown;
            headerCell->updateView();
        }
        return cell;
    }
    if (const auto* strip = row.as<TimeTableCellPresentation>()) {
        if (auto* stripCell = qobject_cast<TimeTableViewCell*>(cell)) {
            stripCell->setDelegate(this);
            const TimeTableType type = indexPath.row == presentation.daysIndex     ? TimeTableType::daily
                                       : indexPath.row == presentation.prayerIndex ? TimeTableType::prayer
                                                                                   : TimeTableType::hourly;
            stripCell->setCellType(type);
            stripCell->setPresentation(*strip);
            if (stripCell->collectionView) stripCell->collectionView->invalidateLayout();
        }
        return cell;
    }
    if (const auto* sun = row.as<SunRiseSetWindPresentation>()) {
        if (auto* sunCell = qobject_cast<SunRiseSetWindCell*>(cell)) {
            sunCell->presentation = *sun;
            sunCell->updateView();
        }
        return cell;
    }
    if (row.is<CitiesTableViewCellPresentation>()) {
        if (auto* cities = qobject_cast<CitiesTableViewCell*>(cell)) {
            // The list as stored now, not the row's older copy.
            CitiesTableViewCellPresentation stored;
            stored.cities = loadSavedCities();
            cities->setPresentation(stored);
            if (cities->collectionView) cities->collectionView->reloadData();
            cities->setDelegate(this);
        }
        return cell;
    }
    if (const auto* day = row.as<TimeCollectionCellPresentation>()) {
        if (auto* dayCell = qobject_cast<DailyTableViewCell*>(cell)) {
            dayCell->presentation = *day;
            dayCell->configure();
        }
        return cell;
    }
    if (const auto* section = row.as<DailyWeatherTableViewCellPresentation>()) {
        if (auto* sectionCell = qobject_cast<DailyWeatherTableViewCell*>(cell)) {
            sectionCell->presenter = *section;
            sectionCell->configure();
        }
        return cell;
    }
    return cell;
}

void MainViewController::didSelectRowAt(TableView* table, const IndexPath& indexPath) {
    Q_UNUSED(table);
    if (indexPath.row == presentation.prayerIndex) showPrayerMethodPicker();
}

// MARK: cells and the reminder helper

void MainViewController::weatherCellDidTapNextPrayer(WeatherTableViewCell* cell) {
    Q_UNUSED(cell);
    const qint64 index = presentation.prayerIndex;
    if (index >= 0 && index < tableView->numberOfRowsInSection(0))
        tableView->scrollToRow(IndexPath::forRow(int(index)), TableViewScrollPosition::Middle, true);
}

void MainViewController::timeTableCell(TimeTableViewCell* cell, TimeTableType cellType, qint64 index) {
    Q_UNUSED(cell);
    if (prayerFirstLayout()) return;
    if (cellType == TimeTableType::prayer) {
        showPrayerMethodPicker();
        return;
    }
    if (cellType == TimeTableType::daily && index >= 0 && index < viewModel->weather.daily.size())
        showDayDetail(viewModel->weather.daily[index]);
}

void MainViewController::showDayDetail(const DailyWeather& day) {
    auto* sheet = qobject_cast<DailyPopupViewController*>(
        Nib::instantiateViewController(QStringLiteral("DailyPopupViewController")));
    if (!sheet) return;
    sheet->weather = day;
    // The lower part of the screen over the blur, through this screen's sheet controller.
    sheet->setModalPresentationStyle(ModalPresentationStyle::Custom);
    sheet->setTransitioningDelegate(this);
    presentViewController(sheet, true);
}

void MainViewController::citiesCellDidTapAdd(CitiesTableViewCell* cell) {
    Q_UNUSED(cell);
    presentSearch(true);
}

void MainViewController::citiesCellDidChangeCities(CitiesTableViewCell* cell,
                                                   const QList<QVariantMap>& cities) {
    Q_UNUSED(cell);
    saveCities(cities);
}

void MainViewController::citiesCellDidSelectCurrentPlace(CitiesTableViewCell* cell) {
    Q_UNUSED(cell);
    selectedCityName.clear();
    webManager->setSession(nullptr);
    webManager->startUpdating();
}

void MainViewController::citiesCellDidSelectCity(CitiesTableViewCell* cell, const QVariantMap& city) {
    Q_UNUSED(cell);
    const QVariant name = city.value(QStringLiteral("name"));
    selectedCityName = name.typeId() == QMetaType::QString ? name.toString() : QString();
    selectCity(city);
}

void MainViewController::alarmHelperDidSelectTime(AlarmHelper* helper) {
    Q_UNUSED(helper);
    alarmButton->setTitle(alarmHelper->alarmTitle());
    alarmHelper->scheduleAlarms(shownDays);
}

// MARK: sheets

void MainViewController::setUpLanguageButton() {
    Button* button = languageButton;
    button->translatesAutoresizingMaskIntoConstraints = false;
    button->setTitle(QString::fromUcs4(U"\U0001F310"));
    button->setAccessibilityLabel(L("Language"));
    button->titleLabel()->setFont(systemFont(17));
    button->setTitleColor(Qt::white);
    button->setBackgroundColor(Qt::transparent);
    button->setCornerRadius(5);
    button->setBorderWidth(1.5);
    button->setBorderColor(Qt::white);
    button->setContentEdgeInsets(QMarginsF(8, 4, 8, 4));
    button->addTarget(
        ControlEvent::TouchUpInside, [this] { showLanguagePicker(); }, this);
    if (auto* stack = qobject_cast<StackView*>(alarmButton ? alarmButton->superview() : nullptr)) {
        stack->addArrangedSubview(button);
        Anchors anchors = button->anchors();
        anchors.width = 48;
        button->setAnchors(anchors);
    }
}

void MainViewController::showLanguagePicker() {
    auto* sheet =
        AlertController::alertController(L("Language"), QString(), AlertControllerStyle::ActionSheet);
    struct Choice {
        QString title;
        std::optional<QString> code;
    };
    // The two language names are written in their own language, not looked up.
    const QList<Choice> choices = {{L("Device Language"), std::nullopt},
                                   {QStringLiteral("English"), QStringLiteral("en")},
                                   {QStringLiteral("العربية"), QStringLiteral("ar")}};
    QPointer<MainViewController> self(this);
    for (const Choice& choice : choices) {
        const std::optional<QString> code = choice.code;
        sheet->addAction(new AlertAction(choice.title, AlertActionStyle::Default, [self, code](AlertAction*) {
            if (self) self->applyLanguage(code);
        }));
    }
    sheet->addAction(new AlertAction(L("Cancel"), AlertActionStyle::Cancel));
    if (PopoverPresentationController* popover = sheet->popoverPresentationController()) {
        popover->sourceView = languageButton.data();
        popover->sourceRect = languageButton->bounds();
    }
    presentViewController(sheet, true);
}

void MainViewController::applyLanguage(const std::optional<QString>& code) {
    UserDefaults& defaults = UserDefaults::standard();
    if (code)
        defaults.setObject(QVariantList{*code}, QStringLiteral("AppleLanguages"));
    else
        defaults.removeObject(QStringLiteral("AppleLanguages"));
    defaults.synchronize();
    // The strings and the direction switch with the rebuild (reloadRootController), so that
    // this screen never shows half in the new language.
    QPointer<MainViewController> self(this);
    dismissViewController(true, [self] {
        if (self) self->reloadRootController();
    });
}

void MainViewController::reloadRootController() {
    ApplicationDelegate* appDelegate = Application::shared().delegate();
    Window* window = appDelegate ? appDelegate->window() : nullptr;
    const QString storyboard = QStringLiteral("MainStoryboard");
    if (!window || !Storyboard::hasInitialViewController(storyboard)) return;
    QPointer<Window> target(window);
    View::transition(window, 0.25, TransitionOption::CrossDissolve, [target, storyboard] {
        // The fade has captured the old screen as it was. Only now do the strings and the
        // direction change, and the new screen is built in them.
        Localization::reload();
        ViewController* controller = Storyboard::instantiateInitialViewController(storyboard);
        if (!controller) return;
        if (target)
            target->setRootViewController(controller);
        else
            delete controller;
    });
}

void MainViewController::showPrayerMethodPicker() {
    auto* sheet = AlertController::alertController(QString(), QString(), AlertControllerStyle::ActionSheet);
    methodActions.clear();
    QPointer<MainViewController> self(this);
    for (const CalculationMethod& method : CalculationMethod::pickerOrder()) {
        auto* action =
            new AlertAction(method.displayName(), AlertActionStyle::Default, [self](AlertAction* tapped) {
                if (self) self->selectPrayerMethod(tapped);
            });
        methodActions.append(action);
        sheet->addAction(action);
    }
    sheet->addAction(new AlertAction(L("Cancel"), AlertActionStyle::Cancel, [](AlertAction*) {}));
    if (PopoverPresentationController* popover = sheet->popoverPresentationController()) {
        popover->sourceView = alarmButton.data();
        popover->sourceRect = alarmButton ? alarmButton->bounds() : QRectF();
    }
    presentViewController(sheet, false);
}

void MainViewController::selectPrayerMethod(AlertAction* action) {
    qsizetype position = -1;
    for (qsizetype i = 0; i < methodActions.size(); ++i) {
        if (methodActions[i] == action) {
            position = i;
            break;
        }
    }
    const QList<CalculationMethod>& order = CalculationMethod::pickerOrder();
    if (position < 0 || position >= order.size()) return;
    UserDefaults::standard().setValue(order[position].rawValue(), QStringLiteral("PrayerMethod"));
    if (const auto& location = webManager->currentLocation()) requestWeather(*location);
    adHelper->loadBanner();
}

void MainViewController::setAlarm() { alarmHelper->showPicker(this); }

}  // namespace kestrova
