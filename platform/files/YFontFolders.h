#pragma once

#include <string>
#include <vector>

/// The folders in which this system keeps font files: the font folders that the system's font
/// configuration names (the shared fonts folder, the local one and the user's own), as absolute
/// system names in configuration order. Sub-folders are not listed: callers walk them. When the
/// configuration cannot be read, the shared fonts folder alone. Any thread.
namespace YFontFolders
{
std::vector<std::string> Get();
} // namespace YFontFolders
