#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>

#include "Data/DailyWeather.h"
#include "Platform/UI/PickerView.h"

namespace kestrova {

class AlarmHelper;
class Button;
class View;
class ViewController;

// Told when the user picked a new reminder time.
class AlarmHelperDelegate {
public:
    virtual ~AlarmHelperDelegate() = default;
    virtual void alarmHelperDidSelectTime(AlarmHelper* helper) = 0;
};

// The daily reminder: keeps the chosen time (12-hour clock) in the user defaults, titles
// the alarm button, shows the time picker and schedules one notification per forecast day.
// Main thread only.
class AlarmHelper : public QObject, public PickerViewDataSource, public PickerViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* hourKey = "timeAlarmH";
    static constexpr const char* minuteKey = "timeAlarmM";
    static constexpr const char* halfDayKey = "timeAlarmAM";

    // A reminder time as the picker offers it: hour 1 to 12, minute 0 to 55 in fives,
    // half-day 0 (AM) or 1 (PM).
    struct Time {
        qint64 hour = 9;
        qint64 minute = 0;
        qint64 halfDay = 1;
    };
    // The stored time, or nothing when any of its values is absent or one the picker does not
    // offer (a damaged or edited defaults file): such a time counts as never chosen. The
    // title, the picker and the reminders all go by this, as does the legacy screen.
    static std::optional<Time> storedTime();

    explicit AlarmHelper(QObject* parent = nullptr);
    ~AlarmHelper() override;

    // The screen that owns the helper; it outlives it.
    AlarmHelperDelegate* delegate = nullptr;
    // Hours "1"..."12", minutes "0"..."55" in fives, and the configured "AM" and "PM".
    QList<QStringList> pickerData;
    qint64 alarmH = 0;   // 1 to 12 once loaded; 0 means not loaded
    qint64 alarmM = 0;   // 0 to 55
    qint64 alarmAM = 1;  // 0 = AM, 1 = PM
    QString alarmString;
    QPointer<View> timeV;
    QPointer<PickerView> timePicker;

    // "Alarm Time: 09:00 PM" with the stored time (storing the default 9:00 PM the first time).
    QString alarmTitle();
    void loadAlarmTime();
    void saveAlarmTime();
    // The time as "hh:mm" and the half-day text.
    QString timeText() const;

    // The picker overlay over the controller's view, with Cancel and Select.
    void showPicker(ViewController* controller);
    void cancelAlarmTime();
    void selectAlarmTime();

    // Replaces every scheduled reminder with one per day at the held time; with a PM time
    // the first day is dropped and each reminder fires on the evening before its day.
    void scheduleAlarms(const QList<DailyWeather>& days);
    // The reminder text of a day: "Sun: light rain, Max 24°, Min 18°".
    static QString reminderText(const DailyWeather& day);

    // Picker data source and delegate: three columns; a row beyond a column reads "-".
    int numberOfComponents(PickerView* pickerView) override;
    int numberOfRowsInComponent(PickerView* pickerView, int component) override;
    QString titleForRow(PickerView* pickerView, int row, int component) override;
    // Changes the held time only; nothing is stored until Select.
    void didSelectRow(PickerView* pickerView, int row, int component) override;

    // The picker's default size.
    static constexpr qreal pickerWidth = 320;
    static constexpr qreal pickerHeight = 216;

private:
    void readStoredTime();
    void replaceReminders(const QList<DailyWeather>& days);
};

}  // namespace kestrova
