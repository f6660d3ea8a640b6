/*
 * Joins items with "&" in order, always percent-encoding names.
 */
#include "Platform/Foundation/URLQueryItem.h"

#include <QUrl>

namespace kestrova {

QString percentEncodedQuery(const QList<URLQueryItem>& items) {
    QByteArray query;
    for (const URLQueryItem& item : items) {
        if (!query.isEmpty()) query += '&';
        query += QUrl::toPercentEncoding(item.name);
        query += '=';
        // Verbatim values go in as raw UTF-8, unescaped.
        query += item.verbatim ? item.value.toUtf8() : QUrl::toPercentEncoding(item.value);
    }
    return QString::fromUtf8(query);
}

}  // namespace kestrova
