/*
 * Raised from ReadOptions when a format ends or holds a zero unit before '}'.
 */
#include "foundation/format/detail/YPlaceholderReader.h"

#include "foundation/core/YException.h"

void YPlaceholderReader::ThrowUnterminated()
{
    throw YException("Formatting string ends in an argument specification.", YException::kGeneral);
}
