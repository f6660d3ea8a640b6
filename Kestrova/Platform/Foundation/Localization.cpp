#include "Platform/Foundation/Localization.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QTranslator>
#include <memory>

#include "Platform/Foundation/DateTime.h"
#include "Platform/Foundation/Logging.h"
#include "Platform/Foundation/UserDefaults.h"

namespace kestrova {

namespace {

struct Tables {
    QMutex mutex;
    bool loaded = false;
    QString code = QStringLiteral("en");
    std::unique_ptr<QTranslator> translator;
};

Tables& tables() {
    static Tables state;
    return state;
}

const char* const kContext = "Localizable";

// "ar-SA", "ar_SA" -> "ar"; only the interface languages we ship are kept.
QString supportedLanguage(const QString& entry) {
    const QString language = entry.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
    if (language == QLatin1String("ar") || language == QLatin1String("en")) return language;
    return {};
}

void ensureLoaded() {
    bool loaded;
    {
        QMutexLocker lock(&tables().mutex);
        loaded = tables().loaded;
    }
    if (!loaded) Localization::reload();
}

}  // namespace

QString Localization::preferredLanguageCode() {
    // The user's own choice comes first; an unsupported one still means English, not the system's.
    if (std::optional<QVariantList> chosen =
            UserDefaults::standard().array(QStringLiteral("AppleLanguages"))) {
        if (!chosen->isEmpty() && chosen->first().typeId() == QMetaType::QString) {
            const QString language = supportedLanguage(chosen->first().toString());
            return language.isEmpty() ? QStringLiteral("en") : language;
        }
    }
    const QStringList system = Locale::systemLanguages();
    if (!system.isEmpty()) {
        const QString language = supportedLanguage(system.first());
        if (!language.isEmpty()) return language;
    }
    return QStringLiteral("en");
}

void Localization::reload() {
    const QString code = preferredLanguageCode();
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral(":/i18n/Localizable_%1.qm").arg(code)))
        qCWarning(lcPlatform).noquote() << "Localization: no strings table for" << code;
    {
        QMutexLocker lock(&tables().mutex);
        tables().code = code;
        tables().translator = std::move(translator);
        tables().loaded = true;
    }
    // The layout direction is a property of the GUI application, set through the meta-object
    // system so that this layer does not link the interface; it belongs to the GUI thread.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && app->inherits("QGuiApplication")) {
        const Qt::LayoutDirection direction = code == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight;
        const auto apply = [app, direction] { app->setProperty("layoutDirection", QVariant::fromValue(direction)); };
        if (QThread::currentThread() == app->thread())
            apply();
        else
            QMetaObject::invokeMethod(app, apply, Qt::QueuedConnection);
    }
}

QString Localization::languageCode() {
    ensureLoaded();
    QMutexLocker lock(&tables().mutex);
    return tables().code;
}

bool Localization::isRightToLeft() { return languageCode() == QLatin1String("ar"); }

std::optional<QString> Localization::lookup(const QString& key) {
    ensureLoaded();
    QMutexLocker lock(&tables().mutex);
    if (!tables().translator || key.isEmpty()) return std::nullopt;
    // QTranslator answers an empty text for a key it lacks.
    const QString text = tables().translator->translate(kContext, key.toUtf8().constData());
    if (text.isEmpty()) return std::nullopt;
    return text;
}

QString Localization::localized(const QString& key) { return lookup(key).value_or(key); }

}  // namespace kestrova
