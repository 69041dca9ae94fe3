#pragma once

#include "foundation/text/YString.h"

/// Checks a file or folder name the user typed before it is joined to its folder's path: throws
/// "\"{0}\" is not a usable name." for the empty name, "." and "..", and names holding a path
/// separator ('/' or '\\') or a NUL, so that a typed name never leaves its folder.
void CheckTypedFileName(const YString& name);
