/*
 * The function-local static makes concurrent first callers wait for one complete table.
 */
#include "system/ICUCommon.h"

namespace Foundation::detail {

const ICUCommon& icuCommon() {
    static const ICUCommon loaded;
    return loaded;
}

}  // namespace Foundation::detail
