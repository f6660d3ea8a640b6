#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

class QImage;

namespace kestrova {

// The one place through which the service identifiers of the info dictionary, the
// weather key part and a few localized texts are read.
class ConfigVars {
public:
    // The object of the key: text for the identifier and localized-text keys, the
    // "APPID=<id>&lang=<Lang>" key part for "WeatherID", "WeatherID2", "WeatherID3" (id and
    // language percent-encoded as query values);
    // an invalid QVariant for an identifier the info dictionary lacks.
    static QVariant varForKey(const QString& key);
    // Stores the value in the standard user defaults and synchronizes them.
    static void saveValueForKey(const QVariant& value, const QString& key);
    static QVariant getValueForKey(const QString& key);
    static ConfigVars& shared();

    // Downloads an image; the completion runs on the main thread. Decoding needs Qt Gui,
    // which this layer does not link: it is defined in App/ConfigVarsImageDownload.cpp.
    void downloadImageWithURL(const QUrl& url, std::function<void(bool, const QImage&)> completionBlock);

    // Tests: start the rotation counter of a fresh process again.
    static void resetRotationForTesting();
};

}  // namespace kestrova
