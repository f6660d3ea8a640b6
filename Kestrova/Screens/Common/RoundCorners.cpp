/*
 * The mask is built from the bounds at call time, so a later resize needs another call.
 */
#include "Screens/Common/RoundCorners.h"

#include "Platform/UI/Layer.h"
#include "Platform/UI/View.h"

namespace kestrova {

void roundCorners(View* view, unsigned corners, qreal radius) {
    if (!view) return;
    view->setMaskPath(roundedRectPath(view->bounds(), corners, radius));
}

}  // namespace kestrova
