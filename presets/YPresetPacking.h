#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

class YVariant;
class YXMLNode;

/// Packs a preset document in place: the sub-folders of the root's "ONLINE EXCHANGE" folder are
/// dissolved into it, and every named "preset" element that is not packed yet becomes its "name",
/// "info" (when not empty), "compressed" 1, "Favourite" 1 and "ExchangeIndex" 0 (when it had them)
/// and, as its value, the compressed document of the whole former element. A bare unnamed preset
/// is deleted; an unnamed one with content stops the walk with the result 0 (presets without names
/// stay unpacked). Returns the number of changes; 0 means nothing needs writing. A failure while
/// serialising leaves the element being packed as it was.
int32_t PackPresetDocument(YXMLNode& root);

/// Reads the document held by a packed preset's value (or by any buffer value or buffer text)
/// into document. Every layer of compression or Base64 is unwrapped by this code with at most
/// maximumBytes of output, so that a hostile value cannot make it inflate without bound. Throws
/// `YException` "The preset's settings are too large." beyond that, and the reader's failures for
/// bytes in no document form; document is then left as it was.
void ExpandPresetValue(const YVariant& value, YXMLNode& document, int64_t maximumBytes);
