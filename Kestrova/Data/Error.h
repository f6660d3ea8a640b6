#pragma once

#include <QString>

#include "Platform/Foundation/URLSession.h"

namespace kestrova {

// A failure handed to a completion: a transport error of the URL session or an error of
// the on-device weather service. The text is fit to be shown; it never holds a URL or key.
struct Error {
    QString domain;  // "NSURLErrorDomain" or "WeatherKit"
    int code = 0;
    QString localizedDescription;

    static Error fromURLError(const URLError& error) {
        return Error{QStringLiteral("NSURLErrorDomain"), error.code, error.localizedDescription};
    }
    friend bool operator==(const Error&, const Error&) = default;
};

}  // namespace kestrova
