#include "Screens/MainStoryboard.h"

#include "Platform/UI/Nib.h"

namespace kestrova {

void registerMainStoryboard() {
    // Filled in as the screens land.
}

}  // namespace kestrova
