#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

class YXMLNode;

/// The fixed name lists of style documents and settings, and the readers of the attributes that
/// take one of their names. Names match without regard to case; an unknown name never fails but
/// gives the reader's fallback.
class YStyleNames
{
public:
    static constexpr int32_t kControlTypes = 25;
    static constexpr int32_t kFontSlots = 8;

    /// "empty", "nobackground", "window", ... "menubar" for 0..24; empty outside.
    static YString ControlTypeName(int32_t type);
    /// The control type of a name; -1 when it is none of them.
    static int32_t ControlTypeFromName(YStringRef name);
    /// "normal", "bold", "italic", "small", "large1" .. "large4" for 0..7; empty outside.
    static YString FontSlotName(int32_t slot);

    /// The named attribute read as one of the lists, or defaultValue when the node lacks it. Fill
    /// modes ("Stretch" .. "Disabled") and blend modes keep defaultValue for an empty text and give
    /// unknown (0 for fills, 1 "AlphaBlend" for blend modes) for a name outside the list; gradient
    /// types ("Vertical double" 2), corner types ("Round" 1) and inversions ("Automatic" 3) give
    /// their fallback for an empty or unknown text; font slots give 0.
    static int32_t ReadFill(YXMLNode& node, const char* name, int32_t defaultValue);
    static int32_t ReadBlendMode(YXMLNode& node, const char* name, int32_t defaultValue);
    static int32_t ReadGradientType(YXMLNode& node, const char* name, int32_t defaultValue);
    static int32_t ReadCornerType(YXMLNode& node, const char* name, int32_t defaultValue);
    static int32_t ReadInversion(YXMLNode& node, const char* name, int32_t defaultValue);
    static int32_t ReadFontSlot(YXMLNode& node, const char* name, int32_t defaultValue);
    /// The colourisation algorithm: defaultValue when absent; 1 "Linear brightness" and
    /// 2 "Brightness only saturated" by name; 0 for "Full brightness", an empty text and any
    /// other text.
    static int32_t ReadColorizationAlgorithm(YXMLNode& node, const YString& name, int32_t defaultValue);
};
