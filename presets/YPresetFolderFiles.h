#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

class YXMLNode;

/// Writes folder (a "Directory" element or a preset document's root, with everything below it) as
/// an exported preset folder file: one compressed document whose root is the folder.
void ExportPresetFolder(const YXMLNode& folder, const YString& path);

/// Reads an exported preset folder file into document (every stored form is read).
void ReadPresetFolderFile(const YString& path, YXMLNode& document);

/// Puts added text in front of the "info" of every preset below document (the joined text
/// trimmed at both ends); nothing for an empty text.
void PrependPresetInfo(YXMLNode& document, const YString& text);

/// Imports the children of imported's root into folder. With replace, folder's children give way
/// to copies of them and the result is the number of presets then below folder; otherwise every
/// imported preset is added (also beside one of the same name), sub-folders merged by name, and the
/// result is the number added.
int32_t ImportPresetFolder(YXMLNode& folder, YXMLNode& imported, bool replace);
