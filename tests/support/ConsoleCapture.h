#pragma once

#include <QStringList>

namespace kestrova::testing {

// Every console line of the test program (the most recent ones on a long run), for the
// "no key is ever printed" checks and for the lines a test expects.
class ConsoleCapture {
public:
    // Takes over the message handler; once per program, later calls do nothing.
    static void install();
    static QStringList lines();
    static void clear();
};

}  // namespace kestrova::testing
