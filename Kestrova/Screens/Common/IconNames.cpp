#include "Screens/Common/IconNames.h"

#include <QHash>
#include <QStringList>

namespace kestrova {

namespace {

// On-device symbol names (without their ".fill" form) and the web service's icon code of
// the same weather. Names without a sun or moon take the day picture.
const QHash<QString, QString>& symbolTable() {
    static const QHash<QString, QString> table = {
        {"sun.max", "01d"},
        {"sun.min", "01d"},
        {"sun.horizon", "01d"},
        {"thermometer.sun", "01d"},
        {"moon", "01n"},
        {"moon.stars", "01n"},
        {"cloud.sun", "02d"},
        {"cloud.moon", "02n"},
        {"cloud", "04d"},
        {"smoke", "50d"},
        {"cloud.drizzle", "09d"},
        {"cloud.rain", "09d"},
        {"cloud.heavyrain", "09d"},
        {"cloud.sun.rain", "10d"},
        {"cloud.moon.rain", "10n"},
        {"cloud.bolt", "11d"},
        {"cloud.bolt.rain", "11d"},
        {"cloud.sun.bolt", "11d"},
        {"cloud.moon.bolt", "11n"},
        {"tropicalstorm", "11d"},
        {"hurricane", "11d"},
        {"cloud.snow", "13d"},
        {"cloud.sleet", "13d"},
        {"cloud.hail", "13d"},
        {"snowflake", "13d"},
        {"wind.snow", "13d"},
        {"thermometer.snowflake", "13d"},
        {"cloud.fog", "50d"},
        {"sun.haze", "50d"},
        {"sun.dust", "50d"},
        {"moon.haze", "50n"},
        {"wind", "50d"},
        {"tornado", "50d"},
    };
    return table;
}

}  // namespace

QString iconCodeForName(const QString& name) {
    // Symbols come as "cloud.sun" or "cloud.sun.fill"; both draw the same weather.
    QStringList parts = name.trimmed().toLower().split('.');
    parts.removeAll(QStringLiteral("fill"));
    const auto found = symbolTable().constFind(parts.join('.'));
    return found == symbolTable().constEnd() ? name : found.value();
}

}  // namespace kestrova
