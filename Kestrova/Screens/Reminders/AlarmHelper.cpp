/*
 * Keeps a daily forecast reminder time on a 12-hour clock. The stored hour, minute and half-day
 * are checked on read, set to 9:00 PM and saved when unset, and formatted for the alarm button. A
 * modal overlay with a three-column picker edits a held copy that only Select writes back before
 * the delegate is told. Scheduling clears the notifications, then queues one per forecast day, at
 * most sixteen, shifted to the evening before for a PM time.
 */
#include "Screens/Reminders/AlarmHelper.h"

#include "Config/ConfigVars.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/DateTime.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Notifications/LocalNotifications.h"
#include "Platform/Notifications/UserNotificationCenter.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/PickerView.h"
#include "Platform/UI/View.h"
#include "Platform/UI/ViewController.h"
#include "Screens/Common/DisplayHelpers.h"
#include "Screens/Reminders/PushManager.h"

namespace kestrova {

namespace {

// A config value as text; an invalid (unset) value yields an empty string, so a missing "AM" or
// "Cancel" shows blank.
QString configuredText(const char* key) {
    const QVariant value = ConfigVars::varForKey(QString::fromLatin1(key));
    return value.isValid() ? value.toString() : QString();
}

// Whole degrees, halves away from zero; "-" also for a value no whole number can hold.
QString roundedDegrees(const std::optional<float>& value) {
    return value ? roundedText(*value) : QStringLiteral("-");
}

}  // namespace

// Builds the picker columns: 12 hours, 12 minutes (0, 5, …, 55) and 2 half-day labels, so a row
// index maps straight to its title.
AlarmHelper::AlarmHelper(QObject* parent) : QObject(parent) {
    QStringList hours, minutes;
    for (int h = 1; h <= 12; ++h) hours << QString::number(h);
    for (int m = 0; m <= 55; m += 5) minutes << QString::number(m);
    pickerData = {hours, minutes, {configuredText("AM"), configuredText("PM")}};
}

AlarmHelper::~AlarmHelper() {
    if (timeV) timeV->removeFromSuperview();
}

std::optional<AlarmHelper::Time> AlarmHelper::storedTime() {
    const UserDefaults& defaults = UserDefaults::standard();
    const Time t{defaults.integer(hourKey), defaults.integer(minuteKey), defaults.integer(halfDayKey)};
    // A zero or out-of-range value fails here, e.g. hour 13 or minute 7, and the whole time is
    // then treated as unset.
    const bool offered = t.hour >= 1 && t.hour <= 12 && t.minute >= 0 && t.minute <= 55 &&
                         t.minute % 5 == 0 && (t.halfDay == 0 || t.halfDay == 1);
    if (!offered) return std::nullopt;
    return t;
}

void AlarmHelper::readStoredTime() {
    // No stored time reads as not loaded (hour 0), which the default 9:00 PM then replaces.
    const std::optional<Time> t = storedTime();
    alarmH = t ? t->hour : 0;
    alarmM = t ? t->minute : 0;
    alarmAM = t ? t->halfDay : 1;
}

QString AlarmHelper::timeText() const {
    const QStringList& halves = pickerData.value(2);
    // An out-of-range half-day prints no suffix. Example: 9, 5, 1 gives "09:05" plus the
    // configured PM text.
    const QString half = alarmAM >= 0 && alarmAM < halves.size() ? halves[alarmAM] : QString();
    return QStringLiteral("%1:%2 %3")
        .arg(alarmH, 2, 10, QLatin1Char('0'))
        .arg(alarmM, 2, 10, QLatin1Char('0'))
        .arg(half);
}

QString AlarmHelper::alarmTitle() {
    readStoredTime();
    if (alarmH == 0) loadAlarmTime();
    return L("Alarm Time:") + " " + timeText();
}

void AlarmHelper::loadAlarmTime() {
    // Only a not-loaded time is read again; a loaded one, such as one just picked, is kept and
    // only reformatted.
    if (alarmH == 0) {
        readStoredTime();
        // Still unset after reading: 9:00 PM becomes the stored time, so later reads and the
        // reminders agree.
        if (alarmH == 0) {
            alarmH = 9;
            alarmM = 0;
            alarmAM = 1;
            saveAlarmTime();
        }
    }
    alarmString = timeText();
}

void AlarmHelper::saveAlarmTime() {
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setObject(QVariant::fromValue(alarmH), hourKey);
    defaults.setObject(QVariant::fromValue(alarmM), minuteKey);
    defaults.setObject(QVariant::fromValue(alarmAM), halfDayKey);
    // Flushes at once, so storedTime on the next call sees all three values.
    defaults.synchronize();
}

int AlarmHelper::numberOfComponents(PickerView*) { return 3; }

int AlarmHelper::numberOfRowsInComponent(PickerView*, int component) {
    return component >= 0 && component < pickerData.size() ? int(pickerData[component].size()) : 0;
}

QString AlarmHelper::titleForRow(PickerView*, int row, int component) {
    if (component < 0 || component >= pickerData.size()) return QStringLiteral("-");
    const QStringList& column = pickerData[component];
    return row >= 0 && row < column.size() ? column[row] : QStringLiteral("-");
}

void AlarmHelper::didSelectRow(PickerView*, int row, int component) {
    switch (component) {
        case 2:
            // The row index is the half-day itself (0 AM, 1 PM).
            alarmAM = row;
            break;
        case 1:
            // Reads the minute from the row's title: row 3 gives "15", hence 15.
            alarmM = titleForRow(nullptr, row, 1).toLongLong();
            break;
        case 0:
            alarmH = titleForRow(nullptr, row, 0).toLongLong();
            break;
        default:
            break;
    }
    // A "-" title parses as 0, so this keeps the hour from falling to the not-loaded value.
    if (alarmH == 0) alarmH = 1;
}

void AlarmHelper::showPicker(ViewController* controller) {
    if (!controller) return;
    View* v = controller->view();
    if (timeV) timeV->removeFromSuperview();

    timeV = new View(v->frame());
    timePicker = new PickerView(timeV);
    timePicker->setFrame(QRectF(0, 0, pickerWidth, pickerHeight));
    // Bottom-aligned and centred: a view 800 tall puts the picker's centre at 692, spanning 584 to
    // 800.
    timePicker->setCenter(QPointF(v->center().x(), v->frame().height() - pickerHeight / 2));
    timePicker->setTextColor(Qt::white);
    timePicker->setDataSource(this);
    timePicker->setDelegate(this);
    timePicker->reloadAllComponents();

    const qreal top = timePicker->frame().top();
    auto* cancel = new Button(ButtonType::Custom, timeV);
    // Cancel sits at the picker's top-left and Select at its top-right, both 200 by 40.
    cancel->setFrame(QRectF(0, top, 200, 40));
    cancel->setTitle(configuredText("Cancel"), ControlStateNormal);
    cancel->addTarget(
        ControlEvent::TouchUpInside, [this] { cancelAlarmTime(); }, this);
    cancel->setEscapeKeyEquivalent(true);
    auto* select = new Button(ButtonType::Custom, timeV);
    select->setFrame(QRectF(timeV->frame().width() - 200, cancel->frame().top(), 200, 40));
    select->setTitle(configuredText("Select"), ControlStateNormal);
    select->addTarget(
        ControlEvent::TouchUpInside, [this] { selectAlarmTime(); }, this);
    select->setReturnKeyEquivalent(true);
    // The keys work the wheels, Return and Esc the buttons; none reach the dimmed screen.
    timeV->setKeyboardModal(true);

    v->addSubview(timeV);
    timeV->raise();
    timeV->setBackgroundColor(QColor(0, 0, 0, 204));

    // The wheels start at the held time: 9:30 PM selects hour row 8, minute row 6 and half-day row
    // 1.
    timePicker->selectRow(int(alarmH - 1), 0, false);
    timePicker->selectRow(int(alarmM / 5), 1, false);
    timePicker->selectRow(int(alarmAM), 2, false);

    // The clock reads left to right in Arabic too.
    timeV->setSemanticContentAttribute(SemanticContentAttribute::ForceLeftToRight);
    timePicker->setSemanticContentAttribute(SemanticContentAttribute::ForceLeftToRight);
    timeV->show();
}

void AlarmHelper::cancelAlarmTime() {
    if (timeV) timeV->removeFromSuperview();
    // Discards the picker's choices by reading what is stored again, then refreshes alarmString.
    readStoredTime();
    loadAlarmTime();
}

void AlarmHelper::selectAlarmTime() {
    if (timeV) timeV->removeFromSuperview();
    // Stores before refreshing, so the delegate is told only after the new time is saved.
    saveAlarmTime();
    loadAlarmTime();
    if (delegate) delegate->alarmHelperDidSelectTime(this);
}

QString AlarmHelper::reminderText(const DailyWeather& day) {
    const QString weekday = day.dt ? weekdayName(*day.dt) : QStringLiteral("-");
    const QString description =
        day.weather && day.weather->description ? *day.weather->description : QStringLiteral("-");
    return weekday + ": " + description + ", " + L("Max") + " " + roundedDegrees(day.tempMax) + "°, " +
           L("Min") + " " + roundedDegrees(day.tempMin) + "°";
}

void AlarmHelper::scheduleAlarms(const QList<DailyWeather>& days) {
    // The whole set is replaced in one write of the reminder store.
    UserNotificationCenter::current().performBatch([&] { replaceReminders(days); });
}

void AlarmHelper::replaceReminders(const QList<DailyWeather>& days) {
    // Three kinds of notification are cleared so only this schedule remains.
    LocalNotifications::cancelAllLocalNotifications();
    UserNotificationCenter::current().removeAllDeliveredNotifications();
    UserNotificationCenter::current().removeAllPendingNotificationRequests();

    const Calendar calendar = Calendar::current();
    // Only the days a user can see get a reminder: the service gives at most 16, and a longer
    // list (a hostile answer) must not become thousands of reminders.
    constexpr qsizetype kMaxReminderDays = 16;
    QList<DailyWeather> remaining = days.mid(0, kMaxReminderDays);
    const bool evening = alarmAM == 1 && !remaining.isEmpty();
    // With PM the first day is dropped, as its reminder would fall on the evening before it.
    if (evening) remaining.removeFirst();

    // The 24-hour value: 12 AM gives 0, 9 AM 9, 12 PM 12, 9 PM 21.
    const int hour = int(alarmH % 12) + (alarmAM == 1 ? 12 : 0);
    for (const DailyWeather& day : remaining) {
        // A day without a timestamp uses the current moment.
        const Date base = day.dt ? Date{double(*day.dt)} : Clock::now();
        // A wall time that a clock change skips moves forward by the gap.
        std::optional<Date> fire =
            calendar.dateBySettingTime(hour, int(alarmM), 0, base, SkippedTimePolicy::Forward);
        if (!fire) continue;
        // Example: days Mon to Fri at 9:00 PM, Mon dropped; Tue's reminder fires Mon 21:00, Fri's
        // Thu 21:00. A time already past is skipped by scheduleLocalPush.
        if (evening) fire = calendar.dateByAddingDays(-1, *fire);
        PushManager::scheduleLocalPush(reminderText(day), *fire);
    }
}

}  // namespace kestrova
