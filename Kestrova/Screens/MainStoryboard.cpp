#include "Screens/MainStoryboard.h"

#include "Platform/UI/Storyboard.h"

namespace kestrova {

void registerMainStoryboard() {
    // Filled in as the screens land.
}

}  // namespace kestrova
