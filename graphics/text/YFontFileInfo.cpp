/*
 * Derives the name and styles under which a font face is listed from an open FreeType face, and
 * stores them with the file path as XML attributes or reads them back. Both ways fill the same
 * fields, so an entry read from XML can stand in for opening the font file.
 */
#include "graphics/text/YFontFileInfo.h"

#include "foundation/core/YException.h"
#include "runtime/xml/YXMLNode.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
// Each key is built once, on first use, and shared by storing and reading, so both use the same
// attribute name.
const YXMLAttributeKey& PathKey()
{
    static const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral("Path");
    return key;
}
const YXMLAttributeKey& FaceKey()
{
    static const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral("Face");
    return key;
}
const YXMLAttributeKey& ItalicKey()
{
    static const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral("I");
    return key;
}
const YXMLAttributeKey& BoldKey()
{
    static const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral("B");
    return key;
}

// Compares whole texts, so "Bold Italic" does not match "bold".
bool SameName(const YString& text, const char* name)
{
    return text.CompareNoCase(0, YString::FromLiteral(name), 0, 0x7FFFFFFF) == 0;
}
} // namespace

YFontFileInfo::~YFontFileInfo() = default;

void YFontFileInfo::SetFromFace(FT_FaceRec_* face)
{
    // Checked before any field changes, so a throw here leaves the entry as it was.
    if (face->family_name == nullptr)
        throw YException("Invalid font family name.", YException::kGeneral);
    faceName.AssignAscii(face->family_name);
    if (face->style_name != nullptr && face->style_name[0] != '\0')
    {
        YString style;
        style.AssignAscii(face->style_name);
        // Family "Roboto" with style "Bold" stays "Roboto" and differs from the regular face only
        // by its flag; style "Light" has no flag and gives "Roboto Light".
        if (!SameName(style, "regular") && !SameName(style, "italic") && !SameName(style, "bold"))
        {
            faceName.Append(YString::FromLiteral(" "));
            faceName.Append(style);
        }
    }
    italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
}

void YFontFileInfo::Serialize(YXMLNode& node, bool storing)
{
    if (storing)
    {
        node.SetAttribute(PathKey(), YVariant(path));
        node.SetAttribute(FaceKey(), YVariant(faceName));
        if (italic)
            node.SetAttribute(ItalicKey(), YVariant(int8_t{1}));
        if (bold)
            node.SetAttribute(BoldKey(), YVariant(int8_t{1}));
        return;
    }
    // GetAttribute takes no key: it reads the attribute that HasAttribute has just found, so the
    // two calls must stay paired.
    if (node.HasAttribute(PathKey()))
        path = node.GetAttribute().GetString();
    if (node.HasAttribute(FaceKey()))
        faceName = node.GetAttribute().GetString();
    italic = node.HasAttribute(ItalicKey()) && node.GetAttribute().GetBool();
    bold = node.HasAttribute(BoldKey()) && node.GetAttribute().GetBool();
}
