/*
 * The client's only work is done here: its session comes from the default configuration.
 */
#include "Legacy/WXClient.h"

namespace kestrova {

WXClient::WXClient() : session(URLSession::makeDefaultSession()) {}

}  // namespace kestrova
