/*
 * Hands out one shared settings object, constructed on the first call.
 */
#include "view/Settings.h"

namespace tessfall {

Settings& Settings::Instance() {
    static Settings instance;
    return instance;
}

}  // namespace tessfall
