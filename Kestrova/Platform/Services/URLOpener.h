#pragma once

#include <QList>
#include <QUrl>

namespace kestrova {

// Opens a link with the system (a store page, a web page). On Linux there is no store
// application and no link is handed to a browser: the request is only recorded, the URL
// kept in memory for tests. The log entry names the call only, since a link may carry an
// identifier of the application's configuration. Main thread only.
class URLOpener {
public:
    static void openURL(const QUrl& url);
    // The URLs asked for since the last reset, oldest first.
    static QList<QUrl> openedURLs();
    static void resetForTesting();
};

}  // namespace kestrova
