/*
 * Makes random UUID text with QUuid, braces dropped and hex digits upper-cased.
 */
#include "Platform/Foundation/UUID.h"

#include <QUuid>

namespace kestrova {

QString newUUIDString() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

}  // namespace kestrova
