#pragma once

#include <QString>

namespace kestrova {

// A new random (version 4) UUID in upper-case text, as "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
QString newUUIDString();

}  // namespace kestrova
