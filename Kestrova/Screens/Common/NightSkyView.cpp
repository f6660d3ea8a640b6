/*
 * Paints a three-stop gradient layer over a solid fill.
 */
#include "Screens/Common/NightSkyView.h"

#include "Platform/UI/Layer.h"

namespace kestrova {

NightSkyView::NightSkyView(QWidget* parent) : View(parent), sky(std::make_shared<GradientLayer>()) {
    setBackgroundColor(QColor(0x0a, 0x10, 0x26));
    sky->setColors({QColor(0x05, 0x0a, 0x1c), QColor(0x13, 0x1f, 0x45), QColor(0x2a, 0x35, 0x66)});
    sky->setLocations({0, 0.55, 1});
    addSublayer(sky);
}

void NightSkyView::layoutSubviews() {
    View::layoutSubviews();
    // Without this the layer keeps its first frame when the view is resized.
    sky->setFrame(bounds());
}

}  // namespace kestrova
