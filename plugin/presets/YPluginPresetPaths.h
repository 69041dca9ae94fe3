#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

/// The texts that name a plug-in preset below its preset folder. Folders and names arrive from
/// the host's state, from the "Presets" element of preset files and from typed text; only those
/// that stay below the folder are taken.
namespace YPluginPresetPaths
{

/// True for the empty folder (the top level) and for sub-folder paths whose components (between
/// '/' or '\') are all non-empty, neither "." nor "..", and free of ':' and of characters below code 32.
bool IsConfinedFolder(const YString& folder);
/// True for a non-empty file name without separators that is neither "." nor ".." and holds no
/// ':' or character below code 32.
bool IsConfinedName(const YString& name);

/// The order of the step list over relative paths with '/' separators: the files directly in the
/// preset folder before those in sub folders, each group in natural order (digit runs compared as
/// numbers, letters without regard to case).
int32_t ComparePresetPaths(const YString& a, const YString& b);

} // namespace YPluginPresetPaths
