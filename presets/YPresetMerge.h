#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

class YXMLNode;

/// The key by which merging matches presets: the "name" as text, else the content key.
YString GetPresetMergeKey(const YXMLNode& preset);
/// The key of a preset without a name: a packed preset's value as text, else its attributes as
/// "name=value;" in order, "ExchangeIndex" left out. Throws "Cannot merge presets without names."
/// for a preset with child elements.
YString GetPresetContentKey(const YXMLNode& preset);
/// Sets "ExchangeIndex" to text on every preset of folder and its sub-folders; returns how many.
int32_t SetExchangeIndex(YXMLNode& folder, const YString& text);
