#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace kestrova {

// Realistic answers of the four web services (weather, prayer times, places, elevation)
// on 127.0.0.1, for the run command and for tests. Any key is accepted. Each endpoint can
// be told to fail in one of the ways the real services (or the network) fail.
class SampleServices {
public:
    enum class Endpoint {
        Weather,             // /data/2.5/weather
        Forecast,            // /data/2.5/forecast
        Daily,               // /data/2.5/forecast/daily
        Pollution,           // /data/2.5/air_pollution
        Prayer,              // /v1/timings
        PlacesAutocomplete,  // /maps/api/place/autocomplete/json
        PlacesDetails,       // /maps/api/place/details/json
        Elevation,           // /maps/api/elevation/json
        OneCall,             // /data/2.5/onecall (the older screen's request)
    };
    enum class Failure {
        None,
        CloseConnection,  // headers, a few bytes of body, then the connection is closed
        Hang,             // never answers (until stop)
        Status401,
        Status404,
        Status429,
        Status500,
        Cod401Number,   // HTTP 200 with "cod": 401
        Cod401Text,     // HTTP 200 with "cod": "401"
        NotJSON,        // HTTP 200 with an HTML page
        EmptyBody,      // HTTP 200 with no body
        TruncatedBody,  // HTTP 200 with the answer cut in half
        EmptyList,      // the usual answer with an empty "list" ("predictions", "results")
        Oversized,      // HTTP 200 with the usual answer followed by spaces to 3 MiB
        Drip,           // HTTP 200 with the usual answer, one byte every 200 ms
    };

    SampleServices();
    ~SampleServices();
    SampleServices(const SampleServices&) = delete;
    SampleServices& operator=(const SampleServices&) = delete;

    // Listens on 127.0.0.1 (port 0: any free port). False when the port cannot be had.
    bool start(int port = 0);
    void stop();
    int port() const;
    // "http://127.0.0.1:<port>"
    QString baseURL() const;

    void setFailure(Endpoint endpoint, Failure failure);
    void clearFailures();
    // Weather requests whose APPID is this key get the service's 401 answer.
    void setRefusedKey(const QString& appID);
    // Answers are built around this time (seconds since 1970) instead of the clock.
    void setFixedTime(std::optional<qint64> epoch);

    // Every request target (path and query exactly as received), oldest first.
    QStringList requestLog() const;
    // The targets whose path is that of the endpoint.
    QStringList requestLog(Endpoint endpoint) const;
    void clearRequestLog();

    // Time spent building answers since the last reset (benchmarks subtract it).
    qint64 handlingNanoseconds() const;
    void resetHandlingTime();

    static QString pathOf(Endpoint endpoint);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace kestrova
