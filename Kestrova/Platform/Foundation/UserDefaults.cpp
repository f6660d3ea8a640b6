#include "Platform/Foundation/UserDefaults.h"

#include <stdio.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>

#include "Platform/Foundation/DurableFile.h"
#include "Platform/Foundation/Logging.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/RegularFile.h"

namespace kestrova {

namespace {

// Changes are written this long after the last one unless synchronize() comes first.
constexpr int kWriteDelayMs = 500;

QString defaultStorePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Kestrova/defaults.plist");
}

QString& testingPath() {
    static QString path;
    return path;
}

std::unique_ptr<UserDefaults>& standardStore() {
    static std::unique_ptr<UserDefaults> store;
    return store;
}

QMutex& standardMutex() {
    static QMutex mutex;
    return mutex;
}

}  // namespace

struct UserDefaults::Impl {
    QString path;
    // Guards values and dirty, and keeps two writes of the file from overlapping: network
    // completions run on a worker thread and may store what they fetched.
    mutable QMutex mutex;
    QVariantMap values;
    bool dirty = false;
    // Lives on the main thread: carries the debounce timer and the quit hook.
    std::unique_ptr<QObject> context;
    QTimer* writeTimer = nullptr;
    UserDefaults* owner = nullptr;
    // Opens the new file beside the old one; tests put a failing one in its place.
    std::function<bool(QSaveFile&)> openForWriting;

    void load();
    void attach();
    void scheduleWrite();
};

void UserDefaults::Impl::load() {
    const PropertyList::DictionaryFile file = PropertyList::readDictionaryFile(path);
    if (file.missing()) return;
    if (file.dictionary) {
        values = *file.dictionary;
        return;
    }
    // Keep the unreadable file for inspection and start empty, rather than overwrite it. What
    // is moved is the name itself: a symbolic link is moved, not what it leads to, and a FIFO
    // or a device stays the same node under its new name, so nothing in it is lost.
    const QString aside = RegularFile::moveAside(path);
    const bool moved = !aside.isEmpty();
    qCWarning(lcPlatform).noquote() << "UserDefaults: unreadable store" << path << "-" << file.reason
                                    << (moved ? QStringLiteral("- moved aside to %1").arg(aside)
                                              : QStringLiteral("- could not be moved aside"));
}

void UserDefaults::Impl::attach() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || context) return;
    context = std::make_unique<QObject>();
    writeTimer = new QTimer(context.get());
    writeTimer->setSingleShot(true);
    writeTimer->setInterval(kWriteDelayMs);
    UserDefaults* store = owner;
    QObject::connect(writeTimer, &QTimer::timeout, context.get(), [store] { store->flush(); });
    QObject::connect(app, &QCoreApplication::aboutToQuit, context.get(), [store] { store->flush(); });
    if (context->thread() != app->thread()) context->moveToThread(app->thread());
}

void UserDefaults::Impl::scheduleWrite() {
    // A store made before the application object gets its timer and quit hook once there is one.
    if (!writeTimer && QCoreApplication::instance() &&
        QThread::currentThread() == QCoreApplication::instance()->thread())
        attach();
    if (!writeTimer) return;
    if (QThread::currentThread() == writeTimer->thread())
        writeTimer->start();
    else
        QMetaObject::invokeMethod(writeTimer, qOverload<>(&QTimer::start), Qt::QueuedConnection);
}

UserDefaults& UserDefaults::standard() {
    QMutexLocker lock(&standardMutex());
    const QString wanted = testingPath().isEmpty() ? defaultStorePath() : testingPath();
    std::unique_ptr<UserDefaults>& store = standardStore();
    if (!store || store->filePath() != wanted) store = std::make_unique<UserDefaults>(wanted);
    return *store;
}

void UserDefaults::setStandardPathForTesting(const QString& filePath) {
    QMutexLocker lock(&standardMutex());
    testingPath() = filePath;
    std::unique_ptr<UserDefaults>& store = standardStore();
    const QString wanted = filePath.isEmpty() ? defaultStorePath() : filePath;
    if (store && store->filePath() != wanted) store.reset();
}

UserDefaults::UserDefaults(const QString& filePath) : d(std::make_unique<Impl>()) {
    d->path = filePath;
    d->owner = this;
    d->load();
    d->attach();
}

UserDefaults::~UserDefaults() { flush(); }

QVariant UserDefaults::object(const QString& key) const {
    QMutexLocker lock(&d->mutex);
    return d->values.value(key);
}

namespace {
// Equal values of the same kinds all the way down: 1 and 1.0, or 1 and true, differ here
// although QVariant calls them equal.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.typeId() != b.typeId()) return false;
    if (a.typeId() == QMetaType::QVariantMap) {
        const QVariantMap x = a.toMap(), y = b.toMap();
        if (x.size() != y.size()) return false;
        for (auto i = x.cbegin(), j = y.cbegin(); i != x.cend(); ++i, ++j)
            if (i.key() != j.key() || !sameValue(i.value(), j.value())) return false;
        return true;
    }
    if (a.typeId() == QMetaType::QVariantList) {
        const QVariantList x = a.toList(), y = b.toList();
        if (x.size() != y.size()) return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!sameValue(x[i], y[i])) return false;
        return true;
    }
    return a == b;
}
}  // namespace

void UserDefaults::setObject(const QVariant& value, const QString& key) {
    if (!value.isValid()) {
        removeObject(key);
        return;
    }
    std::optional<QVariant> plain = PropertyList::normalized(value);
    if (!plain) {
        qCWarning(lcPlatform).noquote() << "UserDefaults: refused a value of kind" << value.typeName() << "for key"
                             << key;
        return;
    }
    {
        QMutexLocker lock(&d->mutex);
        const auto it = d->values.constFind(key);
        if (it != d->values.cend() && sameValue(*it, *plain)) return;
        d->values.insert(key, *plain);
        d->dirty = true;
    }
    d->scheduleWrite();
}

void UserDefaults::removeObject(const QString& key) {
    {
        QMutexLocker lock(&d->mutex);
        if (d->values.remove(key) == 0) return;
        d->dirty = true;
    }
    d->scheduleWrite();
}

namespace {
// A stored value only when it is stored as exactly that type: no conversion.
template <class T>
std::optional<T> storedAs(const QVariant& value) {
    if (value.typeId() != qMetaTypeId<T>()) return std::nullopt;
    return value.value<T>();
}
}  // namespace

std::optional<qint64> UserDefaults::storedInteger(const QString& key) const {
    return storedAs<qint64>(object(key));
}

std::optional<QString> UserDefaults::string(const QString& key) const {
    return storedAs<QString>(object(key));
}

std::optional<QVariantList> UserDefaults::array(const QString& key) const {
    return storedAs<QVariantList>(object(key));
}

std::optional<QVariantMap> UserDefaults::dictionary(const QString& key) const {
    return storedAs<QVariantMap>(object(key));
}

bool UserDefaults::synchronize() { return flush(); }

bool UserDefaults::flush() {
    // Without the application object its event loop, and so the timer, are gone already.
    if (d->writeTimer && QCoreApplication::instance() && QThread::currentThread() == d->writeTimer->thread())
        d->writeTimer->stop();
    QMutexLocker lock(&d->mutex);
    if (!d->dirty) return true;
    const QByteArray bytes = PropertyList::serialize(d->values, PropertyList::Format::Binary);
    // On a failed write (full disk, no permission) the previous file stays as it was and the
    // changes stay pending for the next write.
    QString failure;
    if (!DurableFile::replace(d->path, bytes, &failure, d->openForWriting)) {
        qCWarning(lcPlatform).noquote() << "UserDefaults: could not write" << d->path << "-" << failure;
        return false;
    }
    d->dirty = false;
    return true;
}

QString UserDefaults::filePath() const { return d->path; }

void UserDefaults::setOpenForWritingForTesting(std::function<bool(QSaveFile&)> open) {
    QMutexLocker lock(&d->mutex);
    d->openForWriting = std::move(open);
}

}  // namespace kestrova
