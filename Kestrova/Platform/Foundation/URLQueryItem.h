#pragma once

#include <QList>
#include <QString>

namespace kestrova {

// One name=value member of a request's query.
struct URLQueryItem {
    QString name;
    QString value;
    // Put in as it stands: only for fixed texts of our own that must keep their exact bytes
    // (the "(null)" of a missing id); every other value is percent-encoded.
    bool verbatim = false;
};

// "name=value&name=value" in the given order. Names and values are percent-encoded as query
// values (UTF-8, every byte but the unreserved ones escaped), so "&", "#", "=", "+" or a space
// inside a value adds no member and no fragment; values of unreserved characters only (digits,
// letters, "-", ".", "_", "~") come out as they are, so ordinary URLs keep their exact text.
QString percentEncodedQuery(const QList<URLQueryItem>& items);

}  // namespace kestrova
