#include "game/register_types.h"

namespace Vexhold {

void registerAllTypes() {}

}  // namespace Vexhold
