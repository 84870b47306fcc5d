#include "viewer/main.h"

namespace viewer {

ShortString ViewFileName;
const ShortString EscapeSentinel{"escapE\xF5"};

}  // namespace viewer
