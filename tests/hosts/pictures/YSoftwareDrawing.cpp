/*
 * Runs YSoftwareDrawing::Register() during static initialization, with no explicit call.
 */
#include "tests/gui/detail/YSoftwareDrawing.h"

namespace
{
// Linked from a static archive, an otherwise unreferenced object is dropped, and this call with
// it.
const bool g_registered = YSoftwareDrawing::Register();
}
