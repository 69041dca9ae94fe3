#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

/// The order of the plug-in presets below their preset folder. (The folders and names that arrive
/// from the host's state, from the "Presets" element of preset files and from typed text are held
/// below the folder by `YFile::IsConfinedPath` and `YFile::IsConfinedName`.)
namespace YPluginPresetPaths
{

/// The order of the step list over relative paths with '/' separators: the files directly in the
/// preset folder before those in sub folders, each group in natural order (digit runs compared as
/// numbers, letters without regard to case).
int32_t ComparePresetPaths(const YString& a, const YString& b);

} // namespace YPluginPresetPaths
