#pragma once

namespace kestrova {

class AppDelegate;
class Window;

// What the entry point does once the Qt application exists and the main storyboard is
// registered: the application object gets the delegate, a new main window (owned by the
// delegate) gets the storyboard's initial controller as its root, the delegate runs the
// launch configuration, and only then is the root's view loaded and the window shown. The
// notification centre's start-up work waits for the window's first frame.
Window* startApplication(AppDelegate& delegate);

}  // namespace kestrova
