/*
 * Keeps observers in a vector in insertion order, each with a rising token, a name, an optional
 * QPointer owner and a handler. post first purges entries whose owner was destroyed, then
 * snapshots the matching tokens and looks each one up again before calling it. An observer removed
 * by an earlier handler in the same post is therefore skipped, and one added during it is not
 * called.
 */
#include "Platform/Foundation/NotificationCenter.h"

#include <algorithm>

namespace kestrova {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(const QString& name, QObject* owner, Handler handler) {
    const Token token = nextToken++;
    // hasOwner tells an ownerless observer apart from one whose owner died, since both hold a null
    // QPointer.
    entries.push_back(Entry{token, name, QPointer<QObject>(owner), owner != nullptr, std::move(handler)});
    return token;
}

void NotificationCenter::removeObserver(Token token) {
    std::erase_if(entries, [token](const Entry& e) { return e.token == token; });
}

void NotificationCenter::removeObserver(QObject* owner, const QString& name) {
    std::erase_if(entries, [&](const Entry& e) {
        return e.hasOwner && e.owner == owner && (name.isEmpty() || e.name == name);
    });
}

void NotificationCenter::post(const QString& name, QObject* object, const QVariantMap& userInfo) {
    std::erase_if(entries, [](const Entry& e) { return e.hasOwner && e.owner.isNull(); });
    // Copy the tokens first: a handler may add or remove observers while we deliver.
    std::vector<Token> tokens;
    for (const Entry& e : entries)
        if (e.name == name) tokens.push_back(e.token);
    const Notification note{name, object, userInfo};
    for (Token token : tokens) {
        auto it = std::find_if(entries.begin(), entries.end(), [token](const Entry& e) { return e.token == token; });
        if (it == entries.end() || (it->hasOwner && it->owner.isNull())) continue;
        // Copied before calling, because the handler may erase its own entry and invalidate the
        // iterator.
        Handler handler = it->handler;
        handler(note);
    }
}

int NotificationCenter::observerCount(const QString& name) const {
    return int(std::count_if(entries.begin(), entries.end(), [&](const Entry& e) {
        return e.name == name && (!e.hasOwner || !e.owner.isNull());
    }));
}

}  // namespace kestrova
