#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace kestrova {

struct Notification {
    QString name;
    QObject* object = nullptr;
    QVariantMap userInfo;
};

// Named notifications delivered synchronously, on the posting thread, to every observer
// of the name in the order they were added. An observer tied to a QObject is dropped
// when that object is destroyed.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;
    using Token = quint64;

    static NotificationCenter& defaultCenter();

    Token addObserver(const QString& name, QObject* owner, Handler handler);
    void removeObserver(Token token);
    // Removes every observer that the owner added (optionally only of one name).
    void removeObserver(QObject* owner, const QString& name = QString());
    void post(const QString& name, QObject* object = nullptr, const QVariantMap& userInfo = {});
    int observerCount(const QString& name) const;

private:
    struct Entry {
        Token token;
        QString name;
        QPointer<QObject> owner;
        bool hasOwner;
        Handler handler;
    };
    std::vector<Entry> entries;
    Token nextToken = 1;
};

}  // namespace kestrova
