#pragma once

#include <QObject>
#include <QPointer>

namespace kestrova {

// A weak hold on a delegate interface. When the delegate is also a QObject, the hold clears
// itself when that object is destroyed; a delegate that is not a QObject must be cleared
// by its owner before it goes.
template <class Delegate>
class WeakDelegate {
public:
    void set(Delegate* delegate) {
        raw = delegate;
        guard = dynamic_cast<QObject*>(delegate);
        isObject = !guard.isNull();
    }
    Delegate* get() const {
        if (!raw || (isObject && guard.isNull())) return nullptr;
        return raw;
    }

private:
    Delegate* raw = nullptr;
    QPointer<QObject> guard;
    bool isObject = false;
};

}  // namespace kestrova
