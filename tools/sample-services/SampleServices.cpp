/*
 * Runs a loopback HTTP server that imitates a weather service, a places and elevation service and
 * a prayer-times service, so the app can be exercised against predictable answers. Every answer is
 * computed from a fixed table of cities: a request's position picks the nearest one, and its sun
 * times, temperatures and dates follow from the clock that now() reads, which may be frozen with
 * setFixedTime. Before building any answer, answer() consults the failure set for the endpoint and
 * can reply with an error status or body, hang, drop the connection, or cut, pad or drip the body
 * instead. start() binds and runs the listener on its own thread and stop() wakes any held
 * handlers and joins it. One mutex guards the failures, refused key, frozen time, stop flag and
 * request log, which the handlers and the public setters share.
 */
#include "SampleServices.h"

#include <httplib.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTimeZone>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace kestrova {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct City {
    const char* name;
    const char* arabicName;
    const char* country;
    const char* countryName;
    const char* arabicCountryName;
    const char* zone;
    const char* placeID;
    qint64 id;
    double lat;
    double lon;
    double elevation;
    int population;
    double meanTemp;   // around this time of year
    double amplitude;  // half the day's swing
    int humidity;
    int aqi;
    int prayerMethod;   // the method the region uses, for "meta"
    int weatherIDs[4];  // conditions the days cycle through
};

// The fixed places every answer is built from: nearestCity picks one for any position,
// autocomplete matches their English and Arabic names, and details looks them up by place ID.
// weatherIDs must hold only ids listed in conditions, or conditionOf falls back to the first
// entry.
const City cities[] = {
    {"Riyadh",
     "الرياض",
     "SA",
     "Saudi Arabia",
     "السعودية",
     "Asia/Riyadh",
     "ChIJmZNIDYkDLz4R1Z_nmBxNl7o",
     108410,
     24.7136,
     46.6753,
     612.0134887695312,
     4205961,
     19,
     7,
     30,
     3,
     4,
     {800, 800, 801, 800}},
    {"Makkah",
     "مكة",
     "SA",
     "Saudi Arabia",
     "السعودية",
     "Asia/Riyadh",
     "ChIJdYeB7UwbwhURzslwz2kkq5g",
     104515,
     21.3891,
     39.8579,
     277.4621887207031,
     1578722,
     26,
     5,
     50,
     3,
     4,
     {800, 801, 800, 802}},
    {"Cairo",
     "القاهرة",
     "EG",
     "Egypt",
     "مصر",
     "Africa/Cairo",
     "ChIJizKuijrlXxQRMTcHKMVgq1c",
     360630,
     30.0444,
     31.2357,
     23.39841461181641,
     9606916,
     17,
     5,
     55,
     4,
     5,
     {800, 801, 802, 800}},
    {"Istanbul",
     "إسطنبول",
     "TR",
     "Türkiye",
     "تركيا",
     "Europe/Istanbul",
     "ChIJawhoAASnyhQR0LABvJj-zOE",
     745044,
     41.0082,
     28.9784,
     39.47518920898438,
     15701602,
     10,
     3,
     78,
     2,
     13,
     {803, 500, 804, 802}},
    {"London",
     "لندن",
     "GB",
     "United Kingdom",
     "المملكة المتحدة",
     "Europe/London",
     "ChIJdd4hrwug2EcRmSrV3Vo6llI",
     2643743,
     51.5074,
     -0.1278,
     11.04574584960938,
     8961989,
     7,
     3,
     85,
     2,
     3,
     {804, 500, 803, 501}},
    // In the polar night from November to January: the weather answers send sunrise and
    // sunset 0 then.
    {"Longyearbyen",
     "لونغياربين",
     "SJ",
     "Svalbard and Jan Mayen",
     "سفالبارد ويان ماين",
     "Arctic/Longyearbyen",
     "ChIJa4t2OwrkzkURXKs6b1TgDmo",
     2729907,
     78.2232,
     15.6267,
     21.40291595458984,
     2417,
     -9,
     2,
     78,
     1,
     3,
     {804, 803, 804, 802}},
};

// Points at sea, where the elevation service answers the depth of the sea floor.
struct SeaPoint {
    double lat;
    double lon;
    double elevation;
};

const SeaPoint seaPoints[] = {
    {40.0, -40.0, -4213.61962890625},        // the North Atlantic, west of the Azores
    {11.3733, 142.5917, -10935.1708984375},  // the Challenger Deep of the Mariana Trench
};

// The height the elevation service answers for a point: the sea floor near a point at sea,
// else the nearest city's.
std::optional<double> seaFloorNear(double lat, double lon) {
    // A point counts as near when both coordinates are within half a degree. For example, 11.5,
    // 142.3 answers the Challenger Deep depth, while 12.0, 142.3 falls through to the nearest
    // city.
    for (const SeaPoint& p : seaPoints)
        if (std::abs(p.lat - lat) <= 0.5 && std::abs(p.lon - lon) <= 0.5) return p.elevation;
    return std::nullopt;
}

// Picks the city with the smallest squared distance on a flat projection, which is only a ranking,
// not a distance in any unit.
const City& nearestCity(double lat, double lon) {
    const City* best = &cities[0];
    // Any real distance is below this, so the first city always replaces the initial guess; the
    // table is never empty, so a city is always returned.
    double bestDistance = 1e300;
    for (const City& c : cities) {
        const double dLat = c.lat - lat;
        // Scales the longitude difference by the cosine of the latitude so that a degree east-west
        // counts for less away from the equator: at latitude 60 one degree of longitude weighs as
        // half a degree of latitude.
        const double dLon = (c.lon - lon) * std::cos(lat * kPi / 180);
        const double distance = dLat * dLat + dLon * dLon;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = &c;
        }
    }
    return *best;
}

struct Condition {
    int id;
    const char* main;
    const char* description;
    const char* dailyDescription;
    const char* arabic;
    const char* icon;  // without the d/n letter
};

// Only the ids the cities use are listed; conditionOf answers the first entry, clear sky, for any
// other id.
const Condition conditions[] = {
    {800, "Clear", "clear sky", "sky is clear", "سماء صافية", "01"},
    {801, "Clouds", "few clouds", "few clouds", "غيوم قليلة", "02"},
    {802, "Clouds", "scattered clouds", "scattered clouds", "غيوم متناثرة", "03"},
    {803, "Clouds", "broken clouds", "broken clouds", "غيوم متفرقة", "04"},
    {804, "Clouds", "overcast clouds", "overcast clouds", "غيوم ملبدة", "04"},
    {500, "Rain", "light rain", "light rain", "مطر خفيف", "10"},
    {501, "Rain", "moderate rain", "moderate rain", "مطر معتدل", "10"},
};

const Condition& conditionOf(int id) {
    for (const Condition& c : conditions)
        if (c.id == id) return c;
    return conditions[0];
}

// Seconds east of UTC for the city's zone at that instant, so daylight saving is honoured: London
// answers 0 in winter and 3600 in summer.
int zoneOffset(const City& city, qint64 at) {
    return QTimeZone(QByteArray(city.zone)).offsetFromUtc(QDateTime::fromSecsSinceEpoch(at, Qt::UTC));
}

// The cosine of the sun's hour angle at sunrise on the day that holds `at` in the city's
// zone, from the usual declination formula; beyond 1 the sun does not rise that day (polar
// night), below -1 it does not set (polar day).
double sunriseCosine(const City& city, qint64 at) {
    const int offset = zoneOffset(city, at);
    // Shifting by the offset before dividing picks the local calendar day, not the UTC one.
    const QDate date = QDate(1970, 1, 1).addDays((at + offset) / 86400);
    const double n = date.dayOfYear();
    // Declination in radians: about -23.44 degrees near the December solstice (n + 10 near 365)
    // and about +23.44 half a year later.
    const double declination = -23.44 * std::cos(2 * kPi * (n + 10) / 365) * kPi / 180;
    const double phi = city.lat * kPi / 180;
    // The -0.0145 term is sin(-0.83°), the usual allowance for refraction and the sun's radius.
    // Example: Longyearbyen in late December gives tan(78.2°) ≈ 4.8 times -tan(23.4°) ≈ -0.43,
    // about +2.1 before the small term, so above 1: polar night.
    return -std::tan(phi) * std::tan(declination) - 0.0145 / std::cos(phi) / std::cos(declination);
}

// Sunrise and sunset (UTC epochs) of the day that holds `at` in the city's zone; minutes off
// at most, which is all a sample needs. In a polar night both are noon, in a polar day they
// are twelve hours either side of it.
std::pair<qint64, qint64> sunTimes(const City& city, qint64 at) {
    const int offset = zoneOffset(city, at);
    const qint64 localDay = (at + offset) / 86400;
    // Clamping turns polar night into an hour angle of 0 and polar day into 12 hours, which gives
    // the noon-only and noon±12h pairs described above.
    const double cosOmega = std::clamp(sunriseCosine(city, at), -1.0, 1.0);
    const double omegaHours = std::acos(cosOmega) * 180 / kPi / 15;
    // Solar noon by longitude alone, ignoring the equation of time: Riyadh at 46.6753 E gives 12 -
    // 3.11 ≈ 8.89 hours, about 08:53 UTC, 11:53 local.
    const double noonUTC = 12 - city.lon / 15;  // hours after UTC midnight
    // Local day number times a day is that day's UTC midnight, not its local midnight; adding
    // noonUTC still lands on the right instant because noonUTC is measured from UTC midnight.
    const qint64 dayStartUTC = localDay * 86400;
    const qint64 sunrise = dayStartUTC + qint64((noonUTC - omegaHours) * 3600);
    const qint64 sunset = dayStartUTC + qint64((noonUTC + omegaHours) * 3600);
    return {sunrise, sunset};
}

// Sunrise and sunset as the weather service sends them: 0 and 0 on a day when the sun does
// not rise or does not set.
std::pair<qint64, qint64> sentSunTimes(const City& city, qint64 at) {
    // Checks the unclamped cosine, since sunTimes would hide the polar case behind its clamp.
    if (std::abs(sunriseCosine(city, at)) > 1) return {0, 0};
    return sunTimes(city, at);
}

// Rounds to two decimals, as the service sends them: 19.456 becomes 19.46.
double round2(double v) { return std::round(v * 100) / 100; }

// The icon gets a d or n suffix, so 803 at night gives "04n". Arabic text wins over both English
// texts; daily picks the wording used in day lists.
QJsonObject weatherBlock(int id, bool day, bool arabic, bool daily) {
    const Condition& c = conditionOf(id);
    return QJsonObject{{"id", c.id},
                       {"main", c.main},
                       {"description", arabic ? c.arabic : (daily ? c.dailyDescription : c.description)},
                       {"icon", QString::fromLatin1(c.icon) + (day ? "d" : "n")}};
}

// The temperature at a moment: coolest near sunrise, warmest mid-afternoon.
double temperatureAt(const City& city, qint64 at, int dayIndex) {
    const int offset = zoneOffset(city, at);
    const double hour = double((at + offset) % 86400) / 3600;
    const double swing = std::cos((hour - 15) / 24 * 2 * kPi);
    return round2(city.meanTemp + city.amplitude * swing + 0.7 * std::sin(dayIndex * 1.3) + 0.01 * (at % 97));
}

bool isDay(const City& city, qint64 at) {
    // Uses the clamped times, so in a polar night sunrise equals sunset and no moment is day.
    const auto [sunrise, sunset] = sunTimes(city, at);
    return at >= sunrise && at < sunset;
}

QJsonObject coordObject(double lat, double lon) { return QJsonObject{{"lon", lon}, {"lat", lat}}; }

QByteArray toJSON(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// Adding the offset and formatting as UTC yields the local wall-clock time without needing a zone
// object.
QString hhmm(qint64 utc, int offset) {
    return QDateTime::fromSecsSinceEpoch(utc + offset, Qt::UTC).toString(QStringLiteral("HH:mm"));
}

struct Hijri {
    int day, month, year;
};

// The tabular (civil) Islamic calendar.
Hijri hijriOf(qint64 julianDay) {
    qint64 l = julianDay - 1948440 + 10632;
    const qint64 n = (l - 1) / 10631;
    l = l - 10631 * n + 354;
    const qint64 j = ((10985 - l) / 5316) * ((50 * l) / 17719) + (l / 5670) * ((43 * l) / 15238);
    l = l - ((30 - j) / 15) * ((17719 * j) / 50) - (j / 16) * ((15238 * j) / 43) + 29;
    const qint64 m = (24 * l) / 709;
    const qint64 d = l - (709 * m) / 24;
    const qint64 y = 30 * n + j - 30;
    return {int(d), int(m), int(y)};
}

// Month names in calendar order, indexed by the Hijri month minus one; the weekday tables below
// start on Sunday to match the weekday computed in prayer().
const char* hijriMonthsEn[] = {
    "Muḥarram", "Ṣafar",   "Rabīʿ al-awwal", "Rabīʿ al-thānī", "Jumādá al-ūlá", "Jumādá al-ākhirah",
    "Rajab",    "Shaʿbān", "Ramaḍān",        "Shawwāl",        "Dhū al-Qaʿdah", "Dhū al-Ḥijjah"};
const char* hijriMonthsAr[] = {"مُحَرَّم", "صَفَر",   "رَبيع الأوَّل", "رَبيع الثاني", "جُمادى الأولى", "جُمادى الآخرة",
                               "رَجَب",  "شَعْبان", "رَمَضان",      "شَوّال",        "ذوالقعدة",     "ذوالحجة"};
const char* hijriWeekdaysEn[] = {"Al Ahad",    "Al Athnayn", "Al Thalaata", "Al Arba'a",
                                 "Al Khamees", "Al Juma'a",  "Al Sabt"};
const char* hijriWeekdaysAr[] = {"الأحد", "الاثنين", "الثلاثاء", "الأربعاء", "الخميس", "الجمعة", "السبت"};
const char* gregorianWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                   "Thursday", "Friday", "Saturday"};

// Ids absent from the table, such as 16 to 23 or 99 which prayer() accepts, are named "Custom".
QString methodName(int method) {
    static const std::map<int, const char*> names = {
        {0, "Shia Ithna-Ansari"},
        {1, "University of Islamic Sciences, Karachi"},
        {2, "Islamic Society of North America (ISNA)"},
        {3, "Muslim World League"},
        {4, "Umm Al-Qura University, Makkah"},
        {5, "Egyptian General Authority of Survey"},
        {7, "Institute of Geophysics, University of Tehran"},
        {8, "Gulf Region"},
        {9, "Kuwait"},
        {10, "Qatar"},
        {11, "Majlis Ugama Islam Singapura, Singapore"},
        {12, "Union Organization islamic de France"},
        {13, "Diyanet İşleri Başkanlığı, Turkey"},
        {14, "Spiritual Administration of Muslims of Russia"},
        {15, "Moonsighting Committee Worldwide (also requires shafaq parameter)"},
    };
    auto it = names.find(method);
    return it == names.end() ? QStringLiteral("Custom") : QString::fromUtf8(it->second);
}

// Accepts only text that strtod consumes to its end and that is finite, so "12abc", an empty
// value, "inf" and "nan" all count as absent and the caller's default applies; "1e3" is read as
// 1000.
std::optional<double> numberParam(const httplib::Request& req, const char* name) {
    if (!req.has_param(name)) return std::nullopt;
    const std::string text = req.get_param_value(name);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Matches any value starting with "ar" in either case, so "ar", "Ar" and "arabic" all select
// Arabic text.
bool arabicLanguage(const httplib::Request& req, const char* name) {
    // The app sends "ar" to the weather service and its "Lang" text "Ar" to the places service.
    if (!req.has_param(name)) return false;
    const std::string value = req.get_param_value(name);
    return value.size() >= 2 && std::tolower(static_cast<unsigned char>(value[0])) == 'a' &&
           std::tolower(static_cast<unsigned char>(value[1])) == 'r';
}

}  // namespace

// State shared between the HTTP worker threads that run handlers and the thread calling the public
// methods.
struct SampleServices::Impl {
    httplib::Server server;
    std::thread listener;
    // The port actually bound, which differs from the requested one when start(0) asks for any
    // free port.
    int boundPort = 0;
    // Read and written outside the mutex, so start() and stop() check it without locking.
    std::atomic<bool> running{false};
    // Sum of time spent inside answer() across all requests; a dripped body's slow sending happens
    // after answer() returns and is not counted.
    std::atomic<qint64> handlingNs{0};

    // Guards every field below it; handlers and setters may run at the same time.
    mutable std::mutex mutex;
    // Notified by stop() so that Hang and Drip answers give up at once instead of holding the
    // server's threads.
    std::condition_variable stopped;
    // Set by stop(), cleared by start(); the condition both waiting answers check.
    bool stopping = false;
    // Per-endpoint injected failure; an endpoint with no entry behaves normally.
    std::map<Endpoint, Failure> failures;
    // An APPID that weather endpoints answer with 401; empty means no key is refused.
    QString refusedKey;
    // When set, every answer is computed as if the clock read this epoch, making bodies
    // repeatable.
    std::optional<qint64> fixedTime;
    // Each request's target, path with query, in arrival order, trimmed by the pre-routing
    // handler.
    QStringList log;

    // Takes the lock because setFixedTime may change the value while a handler runs.
    qint64 now() const {
        std::lock_guard lock(mutex);
        return fixedTime ? *fixedTime : QDateTime::currentSecsSinceEpoch();
    }
    Failure failureOf(Endpoint e) const {
        std::lock_guard lock(mutex);
        auto it = failures.find(e);
        return it == failures.end() ? Failure::None : it->second;
    }

    void install();
    void answer(Endpoint e, const httplib::Request& req, httplib::Response& res);

    std::string weather(const httplib::Request& req, httplib::Response& res, bool emptyList);
    std::string forecast(const httplib::Request& req, httplib::Response& res, bool emptyList);
    std::string daily(const httplib::Request& req, httplib::Response& res, bool emptyList);
    std::string pollution(const httplib::Request& req, httplib::Response& res, bool emptyList);
    std::string prayer(const httplib::Request& req, httplib::Response& res);
    std::string autocomplete(const httplib::Request& req, bool emptyList);
    std::string details(const httplib::Request& req);
    std::string elevation(const httplib::Request& req, bool emptyList);
    std::string oneCall(const httplib::Request& req, httplib::Response& res, bool emptyList);
};

namespace {

bool isWeather(SampleServices::Endpoint e) {
    using E = SampleServices::Endpoint;
    return e == E::Weather || e == E::Forecast || e == E::Daily || e == E::Pollution || e == E::OneCall;
}

const char* invalidKeyMessage =
    "Invalid API key. Please see https://openweathermap.org/faq#error401 for more info.";

}  // namespace

// Registers routes and handlers on the server; the constructor calls it once, before any start().
void SampleServices::Impl::install() {
    // Idle keep-alive connections hold stop() up to this long.
    server.set_keep_alive_timeout(2);
    // Small answers must not wait for delayed acknowledgements.
    server.set_tcp_nodelay(true);
    // Every endpoint gets a route at its pathOf() path, so a path not in this list falls to the
    // error handler.
    const Endpoint all[] = {Endpoint::Weather,       Endpoint::Forecast,  Endpoint::Daily,
                            Endpoint::Pollution,     Endpoint::Prayer,    Endpoint::PlacesAutocomplete,
                            Endpoint::PlacesDetails, Endpoint::Elevation, Endpoint::OneCall};
    for (Endpoint e : all) {
        server.Get(SampleServices::pathOf(e).toStdString(), [this, e](const httplib::Request& req,
                                                                      httplib::Response& res) {
            // Timing wraps only answer(), so the total reflects the work of building answers.
            const auto begin = std::chrono::steady_clock::now();
            answer(e, req, res);
            handlingNs +=
                std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - begin)
                    .count();
        });
    }
    // Runs before routing for every request, including unknown paths, so the log also records
    // those.
    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
        std::lock_guard lock(mutex);
        log.append(QString::fromStdString(req.target));
        // A long-running sample server must not grow without bound.
        if (log.size() > 20000) log.remove(0, log.size() - 10000);
        // Unhandled lets routing continue to the endpoint's own handler.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Fills a JSON body only when none was set, so bodies already chosen by answer() are kept.
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty())
            res.set_content("{\"cod\":\"404\",\"message\":\"Internal error\"}", "application/json");
    });
}

// Failure handling comes first: most failures answer without looking at the request, and only the
// list, truncation, size and drip failures let the normal body be built and then alter it.
void SampleServices::Impl::answer(Endpoint e, const httplib::Request& req, httplib::Response& res) {
    const Failure failure = failureOf(e);
    const char* json = "application/json; charset=utf-8";
    // Weather endpoints and the other services phrase errors differently, so each error case
    // supplies both bodies and the endpoint picks one.
    auto errorBody = [&](int status, const char* weatherBody, const char* otherBody) {
        res.status = status;
        res.set_content(isWeather(e) ? weatherBody : otherBody, json);
    };
    switch (failure) {
        // Holds the request until stop() or 120 seconds; wait_for releases the mutex while
        // waiting, so other handlers and setters are not blocked meanwhile.
        case Failure::Hang: {
            std::unique_lock lock(mutex);
            stopped.wait_for(lock, std::chrono::seconds(120), [this] { return stopping; });
            res.status = 503;
            return;
        }
        case Failure::CloseConnection:
            // Announces 4096 bytes but sends only seven, so the client sees a partial JSON body
            // and a dropped connection.
            res.set_content_provider(4096, json, [](size_t, size_t, httplib::DataSink& sink) {
                sink.write("{\"cod\":", 7);
                return false;  // httplib drops the connection mid-body
            });
            return;
        case Failure::Status401:
            errorBody(
                401,
                "{\"cod\":401,\"message\":\"Invalid API key. Please see "
                "https://openweathermap.org/faq#error401 for more info.\"}",
                "{\"error_message\":\"The provided API key is invalid.\",\"status\":\"REQUEST_DENIED\"}");
            return;
        case Failure::Status404:
            errorBody(404, "{\"cod\":\"404\",\"message\":\"city not found\"}",
                      "{\"code\":404,\"status\":\"NOT_FOUND\",\"data\":\"Not found.\"}");
            return;
        case Failure::Status429:
            errorBody(429,
                      "{\"cod\":429,\"message\":\"Your account is temporary blocked due to exceeding of "
                      "requests limitation of "
                      "your subscription type. Please choose the proper subscription "
                      "https://openweathermap.org/price\"}",
                      "{\"code\":429,\"status\":\"Too Many Requests\",\"data\":\"Too many requests.\"}");
            return;
        case Failure::Status500:
            errorBody(500, "{\"cod\":\"500\",\"message\":\"Internal error\"}",
                      "{\"code\":500,\"status\":\"INTERNAL_ERROR\"}");
            return;
        // Error in the body only: the HTTP status is left as for a normal answer, with cod as a
        // number here and as a string in the next case.
        case Failure::Cod401Number:
            res.set_content(std::string("{\"cod\":401,\"message\":\"") + invalidKeyMessage + "\"}", json);
            return;
        case Failure::Cod401Text:
            res.set_content(std::string("{\"cod\":\"401\",\"message\":\"") + invalidKeyMessage + "\"}", json);
            return;
        // An HTML error page where JSON is expected, with no error status set.
        case Failure::NotJSON:
            res.set_content(
                "<html><head><title>502 Bad Gateway</title></head><body><center><h1>502 Bad "
                "Gateway</h1></center>"
                "</body></html>",
                "text/html");
            return;
        case Failure::EmptyBody:
            res.set_content("", json);
            return;
        // None, EmptyList, TruncatedBody, Oversized and Drip all need the normal body first.
        default:
            break;
    }

    // The refused key applies only to weather endpoints and only to an exact APPID match; it takes
    // precedence over the normal answer but not over an injected failure.
    if (isWeather(e)) {
        QString key;
        {
            std::lock_guard lock(mutex);
            key = refusedKey;
        }
        if (!key.isEmpty() && req.has_param("APPID") &&
            QString::fromStdString(req.get_param_value("APPID")) == key) {
            res.status = 401;
            res.set_content(std::string("{\"cod\":401,\"message\":\"") + invalidKeyMessage + "\"}", json);
            return;
        }
    }

    // Tells each builder to leave its list empty while keeping the rest of the body.
    const bool emptyList = failure == Failure::EmptyList;
    std::string body;
    switch (e) {
        case Endpoint::Weather:
            body = weather(req, res, emptyList);
            break;
        case Endpoint::Forecast:
            body = forecast(req, res, emptyList);
            break;
        case Endpoint::Daily:
            body = daily(req, res, emptyList);
            break;
        case Endpoint::Pollution:
            body = pollution(req, res, emptyList);
            break;
        case Endpoint::Prayer:
            body = prayer(req, res);
            break;
        case Endpoint::PlacesAutocomplete:
            body = autocomplete(req, emptyList);
            break;
        case Endpoint::PlacesDetails:
            body = details(req);
            break;
        case Endpoint::Elevation:
            body = elevation(req, emptyList);
            break;
        case Endpoint::OneCall:
            body = oneCall(req, res, emptyList);
            break;
    }
    // Halving makes the JSON unparseable: a 1000-byte body is sent as its first 500 bytes.
    if (failure == Failure::TruncatedBody) body.resize(body.size() / 2);
    // Pads with spaces up to 3 MiB, which keeps the JSON valid; a body of 1000 bytes gains 3145728
    // - 1000 spaces, and one already larger is left as it is.
    if (failure == Failure::Oversized && body.size() < 3 * 1024 * 1024)
        body.append(3 * 1024 * 1024 - body.size(), ' ');
    // Sends the body one byte every 200 ms, so a 2000-byte body takes about 400 seconds; the
    // lambda keeps its own copy of body because it runs after answer() returns.
    if (failure == Failure::Drip) {
        res.set_content_provider(
            body.size(), json, [this, body](size_t offset, size_t, httplib::DataSink& sink) {
                std::unique_lock lock(mutex);
                // Returning false ends the response at once when stop() has begun.
                if (stopped.wait_for(lock, std::chrono::milliseconds(200), [this] { return stopping; }))
                    return false;
                // Unlocks before writing so a slow client does not hold the mutex that other
                // handlers need.
                lock.unlock();
                return sink.write(body.data() + offset, 1);
            });
        return;
    }
    res.set_content(body, json);
}

namespace {

// The weather service's answer to a position it cannot read.
constexpr char kWrongPosition[] = "{\"cod\":\"400\",\"message\":\"wrong latitude\"}";

// Either coordinate missing, unreadable or out of range sets status 400 and leaves lat and lon
// untouched; the caller then returns its own error body.
bool position(const httplib::Request& req, httplib::Response& res, const char* latName, const char* lonName,
              double& lat, double& lon) {
    const auto la = numberParam(req, latName);
    const auto lo = numberParam(req, lonName);
    if (!la || *la < -90 || *la > 90) {
        res.status = 400;
        return false;
    }
    if (!lo || *lo < -180 || *lo > 180) {
        res.status = 400;
        return false;
    }
    lat = *la;
    lon = *lo;
    return true;
}

}  // namespace

// The current conditions of the nearest city, always its first weather id; the coordinates echoed
// back are the request's, not the city's.
std::string SampleServices::Impl::weather(const httplib::Request& req, httplib::Response& res, bool) {
    double lat, lon;
    if (!position(req, res, "lat", "lon", lat, lon)) return kWrongPosition;
    const City& city = nearestCity(lat, lon);
    const qint64 t = now();
    const qint64 dt = t - t % 60 - 120;  // stations report a little late
    const auto [sunrise, sunset] = sentSunTimes(city, t);
    const int weatherID = city.weatherIDs[0];
    // Temperature and day or night follow the report time dt, while sunrise and sunset come from
    // the true time t.
    const double temp = temperatureAt(city, dt, 0);
    const bool arabic = arabicLanguage(req, "lang");
    // Ground pressure falls about one hPa per 8.3 m of height: Riyadh's 612 m gives int(1016 -
    // 73.7) = 942.
    QJsonObject main{{"temp", temp},
                     {"feels_like", round2(temp - 1.8)},
                     {"temp_min", round2(temp - 1.5)},
                     {"temp_max", round2(temp + 1.1)},
                     {"pressure", 1016},
                     {"humidity", city.humidity},
                     {"sea_level", 1016},
                     {"grnd_level", int(1016 - city.elevation / 8.3)}};
    QJsonObject o{
        {"coord", coordObject(lat, lon)},
        {"weather", QJsonArray{weatherBlock(weatherID, isDay(city, dt), arabic, false)}},
        {"base", "stations"},
        {"main", main},
        {"visibility", 10000},
        {"wind", QJsonObject{{"speed", 4.12}, {"deg", 350}, {"gust", 5.2}}},
        {"clouds", QJsonObject{{"all", weatherID == 800 ? 0 : 40}}},
        {"dt", dt},
        {"sys",
         QJsonObject{
             {"type", 1}, {"id", 7424}, {"country", city.country}, {"sunrise", sunrise}, {"sunset", sunset}}},
        {"timezone", zoneOffset(city, t)},
        {"id", city.id},
        {"name", city.name},
        {"cod", 200}};
    return toJSON(o).toStdString();
}

std::string SampleServices::Impl::forecast(const httplib::Request& req, httplib::Response& res,
                                           bool emptyList) {
    double lat, lon;
    if (!position(req, res, "lat", "lon", lat, lon)) return kWrongPosition;
    const City& city = nearestCity(lat, lon);
    const qint64 t = now();
    const bool arabic = arabicLanguage(req, "lang");
    QJsonArray list;
    // The next three-hour UTC boundary strictly after t: t = 10000 gives 10800, and t = 10800
    // gives 21600, not itself.
    const qint64 first = t - t % 10800 + 10800;
    int count = 40;
    // Fractions are truncated after clamping, so cnt=2.7 gives 2 entries and cnt=100 gives 40.
    if (auto cnt = numberParam(req, "cnt")) count = int(std::clamp(*cnt, 1.0, 40.0));
    for (int i = 0; !emptyList && i < count; ++i) {
        const qint64 dt = first + qint64(i) * 10800;
        // Eight entries share each day index: entries 0 to 7 are day 0, 8 to 15 day 1.
        const int dayIndex = int((dt - first) / 86400);
        // The condition changes every three entries, nine hours, cycling through the city's four
        // ids.
        const int weatherID = city.weatherIDs[(i / 3) % 4];
        const double temp = temperatureAt(city, dt, dayIndex);
        const bool day = isDay(city, dt);
        QJsonObject item{
            {"dt", dt},
            {"main", QJsonObject{{"temp", temp},
                                 {"feels_like", round2(temp - 1.9)},
                                 {"temp_min", round2(temp - 0.4)},
                                 {"temp_max", round2(temp + 0.6)},
                                 {"pressure", 1015},
                                 {"sea_level", 1015},
                                 {"grnd_level", int(1015 - city.elevation / 8.3)},
                                 {"humidity", city.humidity},
                                 {"temp_kf", -0.4}}},
            {"weather", QJsonArray{weatherBlock(weatherID, day, arabic, false)}},
            {"clouds", QJsonObject{{"all", weatherID == 800 ? 0 : 20 + (weatherID % 10) * 15}}},
            {"wind",
             QJsonObject{
                 {"speed", round2(3.9 + 0.3 * (i % 5))}, {"deg", (340 + 17 * i) % 360}, {"gust", 4.8}}},
            {"visibility", 10000},
            {"pop", weatherID / 100 == 5 ? 0.62 : 0},
            {"sys", QJsonObject{{"pod", day ? "d" : "n"}}},
            {"dt_txt", QDateTime::fromSecsSinceEpoch(dt, Qt::UTC).toString("yyyy-MM-dd HH:mm:ss")}};
        // Only rain ids, 5xx, get a rain volume, matching the 0.62 chance of precipitation set
        // above.
        if (weatherID / 100 == 5) item.insert("rain", QJsonObject{{"3h", 0.41}});
        list.append(item);
    }
    const auto [sunrise, sunset] = sentSunTimes(city, t);
    QJsonObject o{{"cod", "200"},
                  {"message", 0},
                  {"cnt", list.size()},
                  {"list", list},
                  {"city", QJsonObject{{"id", city.id},
                                       {"name", city.name},
                                       {"coord", coordObject(city.lat, city.lon)},
                                       {"country", city.country},
                                       {"population", city.population},
                                       {"timezone", zoneOffset(city, t)},
                                       {"sunrise", sunrise},
                                       {"sunset", sunset}}}};
    return toJSON(o).toStdString();
}

// Daily entries use a fixed high and low per day rather than temperatureAt; each day's sun times
// are computed for that day, so a polar night shows 0s on the affected days only.
std::string SampleServices::Impl::daily(const httplib::Request& req, httplib::Response& res, bool emptyList) {
    double lat, lon;
    if (!position(req, res, "lat", "lon", lat, lon)) return kWrongPosition;
    const City& city = nearestCity(lat, lon);
    const qint64 t = now();
    const int offset = zoneOffset(city, t);
    const bool arabic = arabicLanguage(req, "lang");
    // Seven days unless a count asks for up to sixteen, as the service answers.
    int count = 7;
    // Fractions truncate as in forecast: cnt=20 gives 16.
    if (auto cnt = numberParam(req, "cnt")) count = int(std::clamp(*cnt, 1.0, 16.0));
    QJsonArray list;
    // Local midnight as a UTC epoch: for Riyadh, offset 10800 and t = 100000 give (110800 / 86400)
    // * 86400 - 10800 = 75600, which is 00:00 local.
    const qint64 localMidnight = (t + offset) / 86400 * 86400 - offset;
    for (int i = 0; !emptyList && i < count; ++i) {
        // Each entry is stamped 10:00 local time of its day.
        const qint64 dt = localMidnight + qint64(i) * 86400 + 12 * 3600 - 2 * 3600;
        const auto [sunrise, sunset] = sentSunTimes(city, dt);
        // Cycles one condition per day through the city's four ids.
        const int weatherID = city.weatherIDs[i % 4];
        const double shift = 0.7 * std::sin(i * 1.3);
        const double max = round2(city.meanTemp + city.amplitude + shift);
        const double min = round2(city.meanTemp - city.amplitude + shift);
        const bool rainy = weatherID / 100 == 5;
        QJsonObject item{{"dt", dt},
                         {"sunrise", sunrise},
                         {"sunset", sunset},
                         {"temp", QJsonObject{{"day", round2(max - 1.4)},
                                              {"min", min},
                                              {"max", max},
                                              {"night", round2(min + 2.1)},
                                              {"eve", round2(max - 2.3)},
                                              {"morn", round2(min + 0.4)}}},
                         {"feels_like", QJsonObject{{"day", round2(max - 3.1)},
                                                    {"night", round2(min + 0.9)},
                                                    {"eve", round2(max - 3.8)},
                                                    {"morn", round2(min - 0.6)}}},
                         {"pressure", 1014 + i % 5},
                         {"humidity", city.humidity + (i % 3) * 4},
                         {"weather", QJsonArray{weatherBlock(weatherID, true, arabic, true)}},
                         {"speed", round2(5.1 + 0.4 * (i % 4))},
                         {"deg", (12 + 37 * i) % 360},
                         {"gust", round2(7.3 + 0.5 * (i % 3))},
                         {"clouds", weatherID == 800 ? 0 : 35 + (weatherID % 10) * 12},
                         {"pop", rainy ? 0.62 : 0}};
        if (rainy) item.insert("rain", 2.35);
        list.append(item);
    }
    QJsonObject o{{"city", QJsonObject{{"id", city.id},
                                       {"name", city.name},
                                       {"coord", coordObject(city.lat, city.lon)},
                                       {"country", city.country},
                                       {"population", city.population},
                                       {"timezone", offset}}},
                  {"cod", "200"},
                  {"message", 0.0451},
                  {"cnt", list.size()},
                  {"list", list}};
    return toJSON(o).toStdString();
}

// Scales a base set of concentrations by the city's index over 3: an index of 4 gives f ≈ 1.33 and
// co = 382.75, while ozone is divided instead and so falls as the other values rise.
std::string SampleServices::Impl::pollution(const httplib::Request& req, httplib::Response& res,
                                            bool emptyList) {
    double lat, lon;
    if (!position(req, res, "lat", "lon", lat, lon)) return kWrongPosition;
    const City& city = nearestCity(lat, lon);
    const qint64 t = now();
    const double f = city.aqi / 3.0;
    QJsonArray list;
    if (!emptyList)
        list.append(QJsonObject{{"main", QJsonObject{{"aqi", city.aqi}}},
                                {"components", QJsonObject{{"co", round2(287.06 * f)},
                                                           {"no", 0.02},
                                                           {"no2", round2(6.17 * f)},
                                                           {"o3", round2(110.15 / f)},
                                                           {"so2", round2(9.6 * f)},
                                                           {"pm2_5", round2(21.1 * f)},
                                                           {"pm10", round2(98.5 * f)},
                                                           {"nh3", 0.35}}},
                                {"dt", t - t % 3600}});
    return toJSON(QJsonObject{{"coord", coordObject(lat, lon)}, {"list", list}}).toStdString();
}

// Times come from the city's sun times, not the request's point, and are formatted in the city's
// zone; the date blocks describe the local day that holds now().
std::string SampleServices::Impl::prayer(const httplib::Request& req, httplib::Response& res) {
    double lat, lon;
    if (!position(req, res, "latitude", "longitude", lat, lon))
        return "{\"code\":400,\"status\":\"BAD_REQUEST\",\"data\":\"Please specify a valid latitude and "
               "longitude.\"}";
    int method = 3;
    // Clamped before the conversion, which a number beyond int would overflow; out of range is refused below.
    if (auto m = numberParam(req, "method")) method = int(std::clamp(*m, -1.0, 1000.0));
    // Refuses negatives, 6, and anything above 23 except 99; accepted ids without a name are
    // reported as Custom.
    if (method < 0 || method == 6 || (method > 23 && method != 99)) {
        res.status = 400;
        return "{\"code\":400,\"status\":\"BAD_REQUEST\",\"data\":\"Please specify a valid method.\"}";
    }
    const City& city = nearestCity(lat, lon);
    const qint64 t = now();
    const int offset = zoneOffset(city, t);
    // Uses the clamped times, so in a polar night sunrise and sunset are both noon and every time
    // below is placed around it.
    const auto [sunrise, sunset] = sunTimes(city, t);
    // Dhuhr is two minutes after the midpoint of sunrise and sunset.
    const qint64 noon = (sunrise + sunset) / 2 + 120;
    const qint64 fajr = sunrise - 85 * 60;
    // Asr sits 62% of the way from Dhuhr to sunset.
    const qint64 asr = noon + qint64((sunset - noon) * 0.62);
    const qint64 isha = method == 4 ? sunset + 90 * 60 : sunset + 78 * 60;
    const qint64 nextFajr = fajr + 86400;
    // Midnight and the thirds below divide the night from sunset to the next day's Fajr, taken as
    // today's Fajr plus 24 hours.
    const qint64 midnight = (sunset + nextFajr) / 2;
    QJsonObject timings{{"Fajr", hhmm(fajr, offset)},
                        {"Sunrise", hhmm(sunrise, offset)},
                        {"Dhuhr", hhmm(noon, offset)},
                        {"Asr", hhmm(asr, offset)},
                        {"Sunset", hhmm(sunset, offset)},
                        {"Maghrib", hhmm(sunset, offset)},
                        {"Isha", hhmm(isha, offset)},
                        {"Imsak", hhmm(fajr - 600, offset)},
                        {"Midnight", hhmm(midnight, offset)},
                        {"Firstthird", hhmm(sunset + (nextFajr - sunset) / 3, offset)},
                        {"Lastthird", hhmm(sunset + (nextFajr - sunset) * 2 / 3, offset)}};
    const qint64 localDay = (t + offset) / 86400;
    const QDate date = QDate(1970, 1, 1).addDays(localDay);
    // Adding 2440588 turns days since 1970-01-01 into the Julian Day Number hijriOf expects.
    const Hijri h = hijriOf(localDay + 2440588);
    const int weekday = date.dayOfWeek() % 7;  // 0 = Sunday
    // Pads to two digits: 5 becomes "05".
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    // Month length follows parity only: odd months get 30 days and even months 29.
    QJsonObject hijri{
        {"date", two(h.day) + "-" + two(h.month) + "-" + QString::number(h.year)},
        {"format", "DD-MM-YYYY"},
        {"day", two(h.day)},
        {"weekday", QJsonObject{{"en", hijriWeekdaysEn[weekday]}, {"ar", hijriWeekdaysAr[weekday]}}},
        {"month", QJsonObject{{"number", h.month},
                              {"en", hijriMonthsEn[h.month - 1]},
                              {"ar", hijriMonthsAr[h.month - 1]},
                              {"days", h.month % 2 == 1 ? 30 : 29}}},
        {"year", QString::number(h.year)},
        {"designation", QJsonObject{{"abbreviated", "AH"}, {"expanded", "Anno Hegirae"}}},
        {"holidays", QJsonArray{}}};
    QJsonObject gregorian{
        {"date", date.toString("dd-MM-yyyy")},
        {"format", "DD-MM-YYYY"},
        {"day", two(date.day())},
        {"weekday", QJsonObject{{"en", gregorianWeekdays[weekday]}}},
        {"month", QJsonObject{{"number", date.month()}, {"en", QLocale::c().monthName(date.month())}}},
        {"year", QString::number(date.year())},
        {"designation", QJsonObject{{"abbreviated", "AD"}, {"expanded", "Anno Domini"}}}};
    QJsonObject data{
        {"timings", timings},
        {"date", QJsonObject{{"readable", QLocale::c().toString(date, "dd MMM yyyy")},
                             {"timestamp", QString::number(t)},
                             {"hijri", hijri},
                             {"gregorian", gregorian}}},
        {"meta", QJsonObject{{"latitude", lat},
                             {"longitude", lon},
                             {"timezone", city.zone},
                             {"method", QJsonObject{{"id", method}, {"name", methodName(method)}}},
                             {"latitudeAdjustmentMethod", "ANGLE_BASED"},
                             {"midnightMode", "STANDARD"},
                             {"school", "STANDARD"}}}};
    return toJSON(QJsonObject{{"code", 200}, {"status", "OK"}, {"data", data}}).toStdString();
}

// Searches all cities with one query; the result lists every city that matches, in table order.
std::string SampleServices::Impl::autocomplete(const httplib::Request& req, bool emptyList) {
    const QString input = QString::fromStdString(req.get_param_value("input")).trimmed();
    const bool arabic = arabicLanguage(req, "language");
    QJsonArray predictions;
    for (const City& c : cities) {
        const QString en = QString::fromUtf8(c.name), ar = QString::fromUtf8(c.arabicName);
        // Three ways to match: an English prefix in any case, an Arabic prefix as typed, or input
        // longer than three characters starting with the English name's first four letters. "Lon"
        // matches both London and Longyearbyen, and "Londres" matches London through the last
        // rule.
        const bool match =
            !input.isEmpty() && (en.startsWith(input, Qt::CaseInsensitive) || ar.startsWith(input) ||
                                 (input.size() > 3 && input.startsWith(en.left(4), Qt::CaseInsensitive)));
        // With the EmptyList failure every city is skipped, so the answer is ZERO_RESULTS.
        if (!match || emptyList) continue;
        const QString name = arabic ? ar : en;
        const QString country = QString::fromUtf8(arabic ? c.arabicCountryName : c.countryName);
        predictions.append(QJsonObject{
            {"description", name + (arabic ? "، " : " ") + country},
            {"matched_substrings",
             QJsonArray{QJsonObject{{"length", std::min(input.size(), name.size())}, {"offset", 0}}}},
            {"place_id", c.placeID},
            {"reference", c.placeID},
            {"structured_formatting", QJsonObject{{"main_text", name}, {"secondary_text", country}}},
            {"terms", QJsonArray{QJsonObject{{"offset", 0}, {"value", name}},
                                 QJsonObject{{"offset", name.size() + 1}, {"value", country}}}},
            {"types", QJsonArray{"locality", "political", "geocode"}}});
    }
    return toJSON(QJsonObject{{"predictions", predictions},
                              {"status", predictions.isEmpty() ? "ZERO_RESULTS" : "OK"}})
        .toStdString();
}

// Looks the place ID up exactly; the viewport surrounds the city with unequal margins on each
// side.
std::string SampleServices::Impl::details(const httplib::Request& req) {
    const std::string id = req.get_param_value("place_id");
    for (const City& c : cities) {
        if (id != c.placeID) continue;
        QJsonObject geometry{
            {"location", QJsonObject{{"lat", c.lat}, {"lng", c.lon}}},
            {"viewport",
             QJsonObject{{"northeast", QJsonObject{{"lat", c.lat + 0.45}, {"lng", c.lon + 0.36}}},
                         {"southwest", QJsonObject{{"lat", c.lat - 0.42}, {"lng", c.lon - 0.41}}}}}};
        return toJSON(QJsonObject{{"html_attributions", QJsonArray{}},
                                  {"result", QJsonObject{{"geometry", geometry}, {"name", c.name}}},
                                  {"status", "OK"}})
            .toStdString();
    }
    // An unknown or missing ID answers INVALID_REQUEST in the body while the HTTP status stays
    // that of a normal answer.
    return "{\"html_attributions\":[],\"status\":\"INVALID_REQUEST\"}";
}

// Reads one "lat,lon" pair; the height is the sea floor near one of the sea points, else the
// nearest city's height.
std::string SampleServices::Impl::elevation(const httplib::Request& req, bool emptyList) {
    const QStringList parts = QString::fromStdString(req.get_param_value("locations")).split(',');
    bool okLat = false, okLon = false;
    const double lat = parts.size() == 2 ? parts[0].toDouble(&okLat) : 0;
    const double lon = parts.size() == 2 ? parts[1].toDouble(&okLon) : 0;
    if (!okLat || !okLon || std::abs(lat) > 90 || std::abs(lon) > 180)
        return "{\"error_message\":\"Invalid request. Invalid 'locations' "
               "parameter.\",\"results\":[],\"status\":"
               "\"INVALID_REQUEST\"}";
    QJsonArray results;
    // "11.4,142.6" answers -10935.17 from the sea points, while "24.7,46.7" answers Riyadh's
    // 612.01.
    if (!emptyList)
        results.append(
            QJsonObject{{"elevation", seaFloorNear(lat, lon).value_or(nearestCity(lat, lon).elevation)},
                        {"location", QJsonObject{{"lat", lat}, {"lng", lon}}},
                        {"resolution", 152.7032318115234}});
    return toJSON(QJsonObject{{"results", results}, {"status", results.isEmpty() ? "ZERO_RESULTS" : "OK"}})
        .toStdString();
}

// Combines current conditions, 48 hourly entries and 8 daily entries in one answer, all for the
// nearest city.
std::string SampleServices::Impl::oneCall(const httplib::Request& req, httplib::Response& res,
                                          bool emptyList) {
    double lat, lon;
    if (!position(req, res, "lat", "lon", lat, lon)) return kWrongPosition;
    const City& city = nearestCity(lat, lon);
    const qint64 t = now();
    const bool arabic = arabicLanguage(req, "lang");
    const auto [sunrise, sunset] = sentSunTimes(city, t);
    // Unlike weather, the current time is only rounded down to the minute, with no reporting
    // delay.
    const qint64 dt = t - t % 60;
    const double temp = temperatureAt(city, dt, 0);
    QJsonObject current{
        {"dt", dt},
        {"sunrise", sunrise},
        {"sunset", sunset},
        {"temp", temp},
        {"feels_like", round2(temp - 1.8)},
        {"pressure", 1016},
        {"humidity", city.humidity},
        {"dew_point", round2(temp - 12)},
        {"uvi", isDay(city, dt) ? 3.1 : 0},
        {"clouds", 0},
        {"visibility", 10000},
        {"wind_speed", 4.12},
        {"wind_deg", 350},
        {"weather", QJsonArray{weatherBlock(city.weatherIDs[0], isDay(city, dt), arabic, false)}}};
    QJsonArray hourly, daily;
    const qint64 hour = t - t % 3600;
    // Hours start at the current UTC hour; the day index changes every 24 entries and the
    // condition every 6.
    for (int i = 0; !emptyList && i < 48; ++i) {
        const qint64 at = hour + qint64(i) * 3600;
        const double v = temperatureAt(city, at, i / 24);
        hourly.append(QJsonObject{{"dt", at},
                                  {"temp", v},
                                  {"feels_like", round2(v - 1.5)},
                                  {"pressure", 1015},
                                  {"humidity", city.humidity},
                                  {"wind_speed", 3.9},
                                  {"wind_deg", 340},
                                  {"pop", 0},
                                  {"weather", QJsonArray{weatherBlock(city.weatherIDs[(i / 6) % 4],
                                                                      isDay(city, at), arabic, false)}}});
    }
    const int offset = zoneOffset(city, t);
    const qint64 localMidnight = (t + offset) / 86400 * 86400 - offset;
    for (int i = 0; !emptyList && i < 8; ++i) {
        // Daily entries here are stamped at 12:00 local, not 10:00 as in the daily endpoint.
        const qint64 at = localMidnight + qint64(i) * 86400 + 12 * 3600;
        const auto [rise, set] = sentSunTimes(city, at);
        const double shift = 0.7 * std::sin(i * 1.3);
        const double max = round2(city.meanTemp + city.amplitude + shift);
        const double min = round2(city.meanTemp - city.amplitude + shift);
        daily.append(
            QJsonObject{{"dt", at},
                        {"sunrise", rise},
                        {"sunset", set},
                        {"temp", QJsonObject{{"day", round2(max - 1.4)},
                                             {"min", min},
                                             {"max", max},
                                             {"night", round2(min + 2.1)},
                                             {"eve", round2(max - 2.3)},
                                             {"morn", round2(min + 0.4)}}},
                        {"pressure", 1014},
                        {"humidity", city.humidity},
                        {"wind_speed", 5.1},
                        {"wind_deg", 12},
                        {"pop", 0},
                        {"uvi", 5.2},
                        {"weather", QJsonArray{weatherBlock(city.weatherIDs[i % 4], true, arabic, true)}}});
    }
    return toJSON(QJsonObject{{"lat", lat},
                              {"lon", lon},
                              {"timezone", city.zone},
                              {"timezone_offset", offset},
                              {"current", current},
                              {"hourly", hourly},
                              {"daily", daily}})
        .toStdString();
}

// Routes are installed once here, so the same object can be started and stopped repeatedly.
SampleServices::SampleServices() : d(std::make_unique<Impl>()) { d->install(); }

// Stopping first ensures the listener thread is joined before Impl and its server are destroyed.
SampleServices::~SampleServices() { stop(); }

// Binds to loopback only; returns true without rebinding when already running, and false when
// binding fails.
bool SampleServices::start(int port) {
    if (d->running) return true;
    {
        std::lock_guard lock(d->mutex);
        // Cleared before listening so answers held by an earlier stop() do not end at once.
        d->stopping = false;
    }
    // Port 0 asks for any free port, which port() and baseURL() then report.
    if (port == 0) {
        d->boundPort = d->server.bind_to_any_port("127.0.0.1");
        if (d->boundPort <= 0) return false;
    } else {
        if (!d->server.bind_to_port("127.0.0.1", port)) return false;
        d->boundPort = port;
    }
    d->running = true;
    // The listener blocks in the accept loop until stop(), so it runs on its own thread.
    d->listener = std::thread([this] { d->server.listen_after_bind(); });
    // httplib's stop() does nothing before the accept loop runs, so a quick start-stop
    // would leave the listener running for ever: wait for it.
    for (int i = 0; i < 25000 && !d->server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    // Returns true even if the wait gives up after about five seconds, 25000 × 200 µs, without the
    // loop running.
    return true;
}

// Safe to call when not running; the destructor relies on that.
void SampleServices::stop() {
    if (!d->running) return;
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    // Wakes Hang answers and dripping bodies so they finish before the server is stopped and
    // joined.
    d->stopped.notify_all();
    d->server.stop();
    // Joining waits for the accept loop to end, so running becomes false only once the thread is
    // gone.
    if (d->listener.joinable()) d->listener.join();
    d->running = false;
}

// Zero until the first successful start; it keeps the last bound port after stop().
int SampleServices::port() const { return d->boundPort; }

QString SampleServices::baseURL() const { return QStringLiteral("http://127.0.0.1:%1").arg(d->boundPort); }

// Takes effect on the next request to that endpoint; setting Failure::None acts like removing it.
void SampleServices::setFailure(Endpoint endpoint, Failure failure) {
    std::lock_guard lock(d->mutex);
    d->failures[endpoint] = failure;
}

// Also clears the refused key, restoring normal answers everywhere; the frozen time and log are
// kept.
void SampleServices::clearFailures() {
    std::lock_guard lock(d->mutex);
    d->failures.clear();
    d->refusedKey.clear();
}

// An empty string turns the check off.
void SampleServices::setRefusedKey(const QString& appID) {
    std::lock_guard lock(d->mutex);
    d->refusedKey = appID;
}

// std::nullopt returns to the real clock.
void SampleServices::setFixedTime(std::optional<qint64> epoch) {
    std::lock_guard lock(d->mutex);
    d->fixedTime = epoch;
}

// Returns a copy, so the caller can read it while requests keep arriving.
QStringList SampleServices::requestLog() const {
    std::lock_guard lock(d->mutex);
    return d->log;
}

// Compares only the path before any '?' and requires equality, so the daily path is not counted
// under Forecast even though it starts with the forecast path.
QStringList SampleServices::requestLog(Endpoint endpoint) const {
    const QString path = pathOf(endpoint);
    QStringList out;
    for (const QString& target : requestLog())
        if (target.section('?', 0, 0) == path) out.append(target);
    return out;
}

void SampleServices::clearRequestLog() {
    std::lock_guard lock(d->mutex);
    d->log.clear();
}

qint64 SampleServices::handlingNanoseconds() const { return d->handlingNs.load(); }

// Pair with handlingNanoseconds() to time one batch of requests: reset, send, read.
void SampleServices::resetHandlingTime() { d->handlingNs = 0; }

// The same paths serve as routes in install() and as filters in requestLog(endpoint).
QString SampleServices::pathOf(Endpoint endpoint) {
    switch (endpoint) {
        case Endpoint::Weather:
            return QStringLiteral("/data/2.5/weather");
        case Endpoint::Forecast:
            return QStringLiteral("/data/2.5/forecast");
        case Endpoint::Daily:
            return QStringLiteral("/data/2.5/forecast/daily");
        case Endpoint::Pollution:
            return QStringLiteral("/data/2.5/air_pollution");
        case Endpoint::Prayer:
            return QStringLiteral("/v1/timings");
        case Endpoint::PlacesAutocomplete:
            return QStringLiteral("/maps/api/place/autocomplete/json");
        case Endpoint::PlacesDetails:
            return QStringLiteral("/maps/api/place/details/json");
        case Endpoint::Elevation:
            return QStringLiteral("/maps/api/elevation/json");
        case Endpoint::OneCall:
            return QStringLiteral("/data/2.5/onecall");
    }
    // Reached only for a value outside the enumeration; an empty path then matches no route.
    return {};
}

}  // namespace kestrova
