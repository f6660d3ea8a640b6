#pragma once

#include <QtGlobal>

namespace kestrova {

class View;

// Masks the view to a rounded rectangle over its current bounds, rounding only the given
// corners (RectCorner bits); each call replaces the previous mask.
void roundCorners(View* view, unsigned corners, qreal radius);

}  // namespace kestrova
