#pragma once

// Small pieces several suites share: readable failure messages for texts, the query of a
// request target as the loopback server logged it, a position fix, and the service
// addresses of an info dictionary pointing at the loopback server.
#include <QDateTime>
#include <QGeoPositionInfo>
#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <QVariantMap>
#include <ostream>

namespace kestrova::testing {

// The query values of a request target as the server received it ("/path?a=1&b=2").
inline QUrlQuery queryOf(const QString& target) { return QUrlQuery(target.section(QLatin1Char('?'), 1)); }

// A fix taken now; with an accuracy (metres) when one is given.
inline QGeoPositionInfo fixAt(double latitude, double longitude, double accuracy = -1) {
    QGeoPositionInfo info(QGeoCoordinate(latitude, longitude), QDateTime::currentDateTimeUtc());
    if (accuracy >= 0) info.setAttribute(QGeoPositionInfo::HorizontalAccuracy, accuracy);
    return info;
}

// The four service addresses of the info dictionary, all at the base ("http://127.0.0.1:port").
inline QVariantMap serviceAddresses(const QString& base) {
    return {{QStringLiteral("WeatherBaseURL"), base},
            {QStringLiteral("PrayerBaseURL"), base},
            {QStringLiteral("PlacesBaseURL"), base},
            {QStringLiteral("ElevationBaseURL"), base}};
}

}  // namespace kestrova::testing

QT_BEGIN_NAMESPACE
// Readable failure messages for texts and lists of texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
QT_END_NAMESPACE
