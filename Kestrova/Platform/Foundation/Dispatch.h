#pragma once

#include <functional>

namespace kestrova {

// Runs the block on the main (GUI) thread from its event loop: always later, also when
// called on the main thread.
void dispatchMain(std::function<void()> block);
// Runs the block on the main thread after the delay.
void dispatchMainAfter(int milliseconds, std::function<void()> block);
// Runs the block on a thread-pool thread.
void dispatchGlobal(std::function<void()> block);
bool isMainThread();

}  // namespace kestrova
