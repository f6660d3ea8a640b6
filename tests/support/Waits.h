#pragma once

// Waiting in tests: on a condition or on the work in question, never on the clock. A busy
// two-core machine can be many times slower than a developer's, so the caps are generous; a
// passing test never comes near them.
#include <functional>

class QObject;
class QString;
class QThread;

namespace kestrova {
class URLSession;

namespace testing {

inline constexpr int waitCap = 15000;  // milliseconds

// Runs the event loop until the condition holds or the cap has passed; true when it holds.
// Changes made by other threads are seen within a few milliseconds.
[[nodiscard]] bool waitUntil(const std::function<bool()>& condition, int milliseconds = waitCap);

// Runs everything already queued for the main thread, then what that queued in turn (the
// rounds), and deletes the objects waiting for deferred deletion. After it, a report the
// code posted to the main queue before the call has arrived, or never will.
void drainMainQueue(int rounds = 5);

// Waits until the work queued on the thread before this call has run there (the thread must
// run an event loop), then drains the main queue, where such work reports.
bool drainThread(QThread* thread);

// The same for a URL session: its blocks and completions queued before now have run, and
// what they posted to the main thread too.
bool drainSession(URLSession& session);

// Waits until a main-queue timer of the delay, started now, has fired (with the slack a
// coarse timer may take), then drains the main queue: a main-queue timer of that delay the
// code started before has run by then. For behaviour that is a delay of the code's own.
bool waitPastMainTimer(int milliseconds);

// Sends one request through the session to the marker address and waits for its
// completion, then drains the main queue: answers that reached the session before the
// marker's have been handled by then. The marker goes to a server of its own so that the
// request log of the server under test stays as the code left it.
bool awaitMarker(URLSession& session, const QString& markerURL);

}  // namespace testing
}  // namespace kestrova
