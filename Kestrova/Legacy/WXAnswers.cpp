#include "Legacy/WXAnswers.h"

#include <cmath>

namespace kestrova::WXAnswers {

namespace {

// 31 December 9999: a later (or much earlier) instant is no forecast time.
constexpr qint64 maxSeconds = 253402300799;

std::optional<double> number(const JSON& value) {
    const std::optional<double> v = value.doubleValue();
    if (!v || !std::isfinite(*v) || std::fabs(*v) > maxMagnitude) return std::nullopt;
    return v;
}

std::optional<QString> text(const JSON& value, qsizetype limit = maxTextLength) {
    std::optional<QString> s = value.stringValue();
    if (s && s->size() > limit) {
        // Never split a surrogate pair.
        qsizetype cut = limit;
        if (cut > 0 && s->at(cut - 1).isHighSurrogate()) --cut;
        s->truncate(cut);
    }
    return s;
}

// The integer seconds at the path as a date; a missing or unreadable value is 0.
Date date(const JSON& value) {
    const std::optional<qint64> seconds = value.int64Value();
    if (!seconds || *seconds > maxSeconds || *seconds < -maxSeconds) return Date{0};
    return Date{double(*seconds)};
}

// "weather.<key>": the path runs through the "weather" list and gives one value per entry;
// the record keeps the last one. A "weather" object gives its own member.
JSON weatherMember(const JSON& owner, const char* key) {
    const JSON weather = owner["weather"];
    if (const std::optional<QList<JSON>> list = weather.arrayValue()) {
        if (list->isEmpty()) return JSON();
        return list->last()[key];
    }
    return weather[key];
}

void setDescriptionAndIcon(WXCondition& record, const JSON& owner) {
    record.conditionDescription = text(weatherMember(owner, "description"));
    record.icon = text(weatherMember(owner, "icon"), maxCodeLength);
}

QList<JSON> listItems(const JSON& body, qsizetype limit) {
    QList<JSON> items;
    const std::optional<QList<JSON>> list = body["list"].arrayValue();
    if (!list) return items;
    for (const JSON& item : *list) {
        if (items.size() >= limit) break;
        // An entry that is not an object is skipped.
        if (item.isObject()) items.append(item);
    }
    return items;
}

}  // namespace

std::shared_ptr<WXCondition> currentCondition(const JSON& body) {
    auto record = std::make_shared<WXCondition>();
    record->date = date(body["dt"]);
    const JSON main = body["main"];
    record->humidity = number(main["humidity"]);
    record->temperature = number(main["temp"]);
    record->tempHigh = number(main["temp_max"]);
    record->tempLow = number(main["temp_min"]);
    record->locationName = text(body["name"]);
    const JSON sys = body["sys"];
    record->sunrise = date(sys["sunrise"]);
    record->sunset = date(sys["sunset"]);
    setDescriptionAndIcon(*record, body);
    record->country = text(sys["country"], maxCodeLength);
    return record;
}

QList<std::shared_ptr<WXCondition>> hourlyConditions(const JSON& body) {
    QList<std::shared_ptr<WXCondition>> out;
    for (const JSON& item : listItems(body, maxHourly)) {
        auto record = std::make_shared<WXCondition>();
        record->date = date(item["dt"]);
        record->temperature = number(item["main"]["temp"]);
        setDescriptionAndIcon(*record, item);
        out.append(std::move(record));
    }
    return out;
}

QList<std::shared_ptr<WXCondition>> dailyConditions(const JSON& body) {
    QList<std::shared_ptr<WXCondition>> out;
    for (const JSON& item : listItems(body, maxDaily)) {
        auto record = std::make_shared<WXCondition>();
        record->date = date(item["dt"]);
        record->tempHigh = number(item["temp"]["max"]);
        record->tempLow = number(item["temp"]["min"]);
        setDescriptionAndIcon(*record, item);
        out.append(std::move(record));
    }
    return out;
}

std::shared_ptr<WXCondition> oneCallCondition(const JSON& body) {
    auto record = std::make_shared<WXCondition>();
    const JSON current = body["current"];
    record->date = date(current["dt"]);
    record->sunrise = date(current["sunrise"]);
    record->sunset = date(current["sunset"]);
    record->temperature = number(current["temp"]);
    // The same last-entry rule as the current-weather answer.
    setDescriptionAndIcon(*record, current);
    return record;
}

}  // namespace kestrova::WXAnswers
