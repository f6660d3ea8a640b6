#pragma once

#include <memory>

#include "Platform/Foundation/URLSession.h"

namespace kestrova {

// Holds a URL session of the default configuration. Only WXManager makes one.
class WXClient {
public:
    WXClient();
    std::unique_ptr<URLSession> session;
};

}  // namespace kestrova
