#pragma once

#include <QObject>
#include <QPointer>

namespace kestrova {

// A cell's hold on its delegate, which it does not own. A delegate that is a QObject (the
// screen controller) is followed, so a delegate gone first is never called; any other
// delegate must outlive the cell.
template <class Delegate>
class CellDelegateHold {
public:
    void set(Delegate* delegate) {
        target = delegate;
        object = dynamic_cast<QObject*>(delegate);
        followed = object != nullptr;
    }
    Delegate* get() const { return followed && !object ? nullptr : target; }

private:
    Delegate* target = nullptr;
    QPointer<QObject> object;
    bool followed = false;
};

}  // namespace kestrova
