#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <memory>

#include "Data/WebManager.h"
#include "Legacy/WXCondition.h"
#include "Platform/Foundation/DateTime.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/PickerView.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/ViewController.h"
#include "Screens/Search/SearchViewController.h"

namespace kestrova {

class WeatherAdHelper;
class Value1TableViewCell;

// The older single weather screen: a blurred picture behind a header (place, weekday, icon,
// temperature, range, condition), the reminder time with its picker, a bar of saved places
// and a paged table of the 3-hour and daily forecasts, with a banner at the foot. It has its
// own location provider and request chain. Nothing in the application creates it; a host
// makes it with the plain constructor and shows it.
class WXController : public ViewController,
                     public SearchViewControllerDelegate,
                     public TableViewDataSource,
                     public TableViewDelegate,
                     public PickerViewDataSource,
                     public PickerViewDelegate,
                     public WebManagerDelegate {
    Q_OBJECT
public:
    // The tag of the saved-places bar in the header.
    static constexpr int citiesBarTag = 89;
    static constexpr qreal rowHeight = 33;
    // At most this many saved places get a button in the bar.
    static constexpr int maxPlacesShown = 100;

    explicit WXController(QObject* parent = nullptr);
    ~WXController() override;

    // Fields of the screen (open for the hosts that test it).
    QPointer<Button> lastAddedCity;
    QPointer<View> header;
    QString selectedCityName;
    QPointer<ScrollView> scrollViewCities;
    QPointer<SearchViewController> searchCont;
    QVariantList citiesList;
    QList<std::shared_ptr<WXCondition>> weathersDaily;
    QPointer<PickerView> timePicker;
    QList<QStringList> pickerData;
    QPointer<View> timeV;
    int alarmH = 0;
    int alarmM = 0;
    int alarmAM = 0;
    QPointer<Label> dateLabel;
    QPointer<Label> clothesLabel;
    QPointer<Label> hiloLabel;
    QPointer<Label> temperatureLabel;
    QPointer<Label> conditionsLabel;
    QPointer<Label> cityLabel;
    QPointer<Label> dayLabel;
    QPointer<ImageView> iconView;
    QPointer<Button> alarmTimeButton;
    QPointer<Button> addCityButton;
    QPointer<View> bannerContainer;
    WebManager* webManager = nullptr;
    WeatherAdHelper* adHelper = nullptr;

    QPointer<ImageView> backgroundImageView;
    QPointer<ImageView> blurredImageView;
    QPointer<TableView> tableView;
    double screenHeight = 0;
    std::unique_ptr<DateFormatter> hourlyFormatter;
    std::unique_ptr<DateFormatter> dailyFormatter;

    // View life cycle. The view starts with the size of the screen it will show on.
    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

    // Set-up.
    void initBackgroundView();
    void initTableView();
    void initCities();
    void saveCities();
    void addCitiesView(const QRectF& frame);
    void createBanner();
    int getXmarg() const;
    // The bottom margin rule: 30 on a phone whose native screen height in pixels is 1792,
    // 2436 or 2688, else 0.
    static int bottomMargin(bool phone, double nativeHeightPixels);

    void searchInPlaces();
    // Saved-places bar actions.
    void cityClicked(Button* button);
    void cityClickedDown(Button* button);
    void removeAgain(Button* button);
    // Shows the saved place at this index of citiesList (nothing when there is none).
    void showPlace(qsizetype index);
    // Seconds a touch is held on a place before the removal question.
    static constexpr int removalHoldMs = 1500;

    // Search screen.
    void updateLocationsWithNameCoordinates(const QString& name, const CLPlacemark& coordinates) override;
    void updateLocationsWithNameLongitudeLatitude(const QString& name, double longitude, double latitude) override;

    // Location provider.
    void updateWConditionWithNewCondition(const std::shared_ptr<WXCondition>& condition) override;
    void updateHConditionWithNewCondition(const QVariantList& conditions) override;
    void updateDConditionWithNewCondition(const QVariantList& conditions) override;
    void updateOneCallWeather(const std::shared_ptr<WXCondition>& condition) override;
    void locationNotAvailable() override;
    void locationUpdated() override;

    // Tables.
    int numberOfSectionsInTableView(TableView* tableView) override;
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAt(TableView* tableView, const IndexPath& indexPath) override;
    std::optional<qreal> heightForRowAt(TableView* tableView, const IndexPath& indexPath) override;
    void configureHeaderCell(Value1TableViewCell* cell, const QString& title);
    void configureHourlyCell(Value1TableViewCell* cell, const WXCondition& weather);
    void configureDailyCell(Value1TableViewCell* cell, const WXCondition& weather);
    static QString replaceArabicNumbers(const QString& text);
    void scrollViewDidScroll(ScrollView* scrollView) override;
    // The blur's opacity at a content offset for a page of this height.
    static qreal blurAlpha(qreal offsetY, qreal pageHeight);

    // Reminder time.
    void setAlarmDateLabel();
    void saveTime();
    void changeAlarmTime();
    void cancelAlarmTime();
    void selectAlarmTime();
    QString timeText() const;
    // The daily reminders again from weathersDaily: one a day at the reminder time on each
    // day but the last, telling the next day.
    void updateDailyPushes();
    // Today's range from weathersDaily into hiloLabel.
    void updateMinAndMaxTemp();
    // The reminder text of a day ("Tomorrow: <description>, Max 30°, Min 18°").
    static QString reminderText(const WXCondition& day);
    int numberOfComponents(PickerView* pickerView) override;
    int numberOfRowsInComponent(PickerView* pickerView, int component) override;
    QString titleForRow(PickerView* pickerView, int row, int component) override;
    void didSelectRow(PickerView* pickerView, int row, int component) override;

    // Texts shared by the header and the rows: "%.0f°" of the number (0 when absent), and
    // each word of the text capitalised.
    static QString degreesText(const std::optional<double>& value);
    static QString capitalized(const QString& text);

private:
    // Inside updateDailyPushes' batch: the cancelling and the new reminders.
    void replaceDailyPushes();
    void readStoredTime();
    void rebuildBar();
    Label* headerLabel(const QRectF& frame, const QString& fontName, qreal size);

    QRectF barFrame;
    QList<std::shared_ptr<WXCondition>> hourlyRows;
    QList<std::shared_ptr<WXCondition>> dailyRows;
    QObject* searchKeeper = nullptr;
};

}  // namespace kestrova
