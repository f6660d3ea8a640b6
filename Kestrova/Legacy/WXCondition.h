#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>

#include "Platform/Foundation/DateTime.h"

namespace kestrova {

// One weather state of the older screen, current or forecast: a flat record whose fields
// are all absent until an answer sets them.
class WXCondition {
public:
    virtual ~WXCondition() = default;

    std::optional<Date> date;
    std::optional<double> humidity;     // percent
    std::optional<double> temperature;  // °C
    std::optional<double> tempHigh;     // °C
    std::optional<double> tempLow;      // °C
    std::optional<QString> locationName;
    std::optional<Date> sunrise;
    std::optional<Date> sunset;
    std::optional<QString> conditionDescription;
    std::optional<QString> condition;  // no request fills it
    std::optional<double> windBearing;  // no request fills it
    std::optional<double> windSpeed;    // no request fills it
    std::optional<QString> icon;        // the service's code, e.g. "10d"
    std::optional<QString> country;

    // Icon code -> image name of the bundle; made on first use, kept for the process.
    static const QHash<QString, QString>& imageMap();
    // The image of the record's icon; nothing for no icon or one the table lacks.
    std::optional<QString> imageName() const;
    // Property name -> key path of the service's answer (country has none).
    static QMap<QString, QString> JSONKeyPathsByPropertyKey();

    // The records of a forecast list as the location provider hands them to its delegate.
    static QVariantList toVariantList(const QList<std::shared_ptr<WXCondition>>& list);
    // Entries that hold no record are left out.
    static QList<std::shared_ptr<WXCondition>> fromVariantList(const QVariantList& list);
};

}  // namespace kestrova

Q_DECLARE_METATYPE(std::shared_ptr<kestrova::WXCondition>)
