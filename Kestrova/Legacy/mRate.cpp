/*
 * Counts loads of the legacy screen in the defaults and, at a count of 4, puts a three-choice
 * rating alert over the key window's top screen. showMRate reads the counter through storedCount,
 * asks when it is 4 and writes nextCount back at once; the alert's answer may later overwrite that
 * with 90. Without a choice the question returns every seventh load; after one it returns on the
 * 65th load.
 */
#include "Legacy/mRate.h"

#include <QPointer>
#include <QUrl>

#include "Config/ConfigVars.h"
#include "Legacy/Logging.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Services/URLOpener.h"
#include "Platform/UI/AlertController.h"
#include "Platform/UI/Window.h"

namespace kestrova {

namespace {
const QString key = QString::fromLatin1(mRate::counterKey);
const QString afterChoice = QStringLiteral("90");
}  // namespace

mRate& mRate::shared() {
    static mRate* instance = new mRate;
    return *instance;
}

mRate::mRate(QObject* parent)
    : ViewController(parent), message(L("If you like us Rate us!")), title(L("Rate us!!!")) {}

qint64 mRate::storedCount() {
    const QVariant stored = ConfigVars::getValueForKey(key);
    // Only a stored text is read; a value saved as a number or any other type counts as 0.
    if (stored.typeId() != QMetaType::QString) return 0;
    bool ok = false;
    // A text beyond any count a person could reach reads as no number.
    const qint64 n = stored.toString().trimmed().toLongLong(&ok);
    return ok && n >= 0 && n < 1'000'000'000 ? n : 0;
}

qint64 mRate::nextCount(qint64 n) {
    const qint64 next = n + 1;
    // After 6 the stored value goes back to 0, closing the cycle 0 to 6, and after 149 the long
    // stretch that follows a choice ends.
    return next == 7 || next == 150 ? 0 : next;
}

std::optional<QUrl> mRate::storeURL(const QVariant& appStoreID) {
    // The identifier may be configured as text or as an integer; any other type gives no URL.
    if (appStoreID.typeId() != QMetaType::QString && appStoreID.typeId() != QMetaType::LongLong &&
        appStoreID.typeId() != QMetaType::Int)
        return std::nullopt;
    const QString id = appStoreID.toString().trimmed();
    if (id.isEmpty() || id.size() > maxStoreIDLength) return std::nullopt;
    // The identifier is one piece of the path: whatever it holds, it adds no segment, query
    // or fragment of its own.
    QUrl url;
    url.setScheme(QStringLiteral("itms-apps"));
    url.setHost(QStringLiteral("itunes.apple.com"));
    url.setPath(QStringLiteral("/app/id") + QString::fromLatin1(QUrl::toPercentEncoding(id)),
                QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    return url;
}

bool mRate::showMRate() {
    const QVariant stored = ConfigVars::getValueForKey(key);
    // Only the first 20 characters of the stored text reach the log.
    qCDebug(lcLegacy).noquote() << "data " << stored.toString().left(20);
    const qint64 n = storedCount();
    const bool ask = n == 4;
    if (ask) {
        // Later: the screen that asks is still being built and is not in a window yet.
        QPointer<mRate> self(this);
        dispatchMain([self] {
            if (!self) return;
            Window* window = Window::keyWindow();
            ViewController* top = window ? window->topViewController() : nullptr;
            // With no key window or top screen nothing is shown, yet the counter below has still
            // moved past 4.
            if (!top) return;
            auto* alert = AlertController::alertController(self->title, self->message, AlertControllerStyle::Alert);
            const QList<std::pair<QString, int>> buttons = {
                {L("Rate It Now"), RateItNow}, {L("No, it's bad app"), NoBadApp}, {L("Remind Me Later"), RemindMeLater}};
            for (const auto& [text, index] : buttons) {
                const int i = index;
                alert->addAction(text, AlertActionStyle::Default, [self, i](AlertAction*) {
                    // An answer that arrives after the instance is gone is dropped.
                    if (self) self->alertViewDidDismissWithButtonIndex(i);
                });
            }
            top->presentViewController(alert, true);
        });
    }
    // Saved before the queued alert can run, so an answer's 90 replaces this value rather than the
    // other way round; an ask at 4 stores 5 here.
    ConfigVars::saveValueForKey(QString::number(nextCount(n)), key);
    return ask;
}

void mRate::alertViewDidDismissWithButtonIndex(int buttonIndex) {
    switch (buttonIndex) {
        case RateItNow:
            ConfigVars::saveValueForKey(afterChoice, key);
            if (const std::optional<QUrl> url =
                    storeURL(ConfigVars::varForKey(QStringLiteral("AppStoreID")))) {
                URLOpener::openURL(*url);
            } else {
                qCDebug(lcLegacy).noquote() << "Rate It Now: no usable store identifier";
            }
            break;
        case NoBadApp:
            ConfigVars::saveValueForKey(afterChoice, key);
            break;
        // Remind Me Later and any other index keep the 5 stored at the ask: the loads that read 5,
        // 6, 0, 1, 2, 3 and 4 bring the prompt back on the seventh.
        default:
            break;
    }
}

}  // namespace kestrova
