#pragma once

#include "foundation/text/YString.h"

struct FT_FaceRec_;
class YXMLNode;

/// One face of one font file: the file, the name under which the face is chosen and its styles.
/// The system font list holds one per face found; a loaded face (`YFontFace`) is one too.
class YFontFileInfo
{
public:
    YFontFileInfo() = default;
    YFontFileInfo(const YFontFileInfo&) = default;
    YFontFileInfo& operator=(const YFontFileInfo&) = default;
    virtual ~YFontFileInfo();

    /// Names the face after FreeType's family name (each byte one character), followed by a blank
    /// and the style name unless that is empty, "regular", "italic" or "bold" (case and accents
    /// ignored), so that "Bold Italic" and "Light" faces are listed under their own names; italic
    /// and bold come from the face's style flags. Throws "Invalid font family name." (code 0) for a
    /// face without a family name.
    void SetFromFace(FT_FaceRec_* face);
    /// Stores the attributes "Path", "Face", and "I" and "B" (value 1, only when set) on the node,
    /// or reads them back: "Path" and "Face" only when present, italic and bold false when absent.
    void Serialize(YXMLNode& node, bool storing);

    /// The font file, a framework path.
    YString path;
    /// The name under which the face is chosen.
    YString faceName;
    bool italic = false;
    bool bold = false;
};
