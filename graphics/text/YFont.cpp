/*
 * Binds a font description to a face obtained from YFontFace and measures text by adding up
 * whole-pixel glyph advances. Set and LoadFromStream replace the face, and Clear releases it. The
 * FreeType library is shared by all fonts: StartLibrary only counts a user, GetLibrary opens the
 * library when first needed, and the last StopLibrary closes it.
 */
#include "graphics/text/YFont.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/text/YCodePoints.h"
#include "graphics/raster/YAlphaMask.h"
#include "graphics/text/YFontFace.h"
#include "graphics/text/YTextLayout.h"
#include "graphics/text/detail/YSystemFontList.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
std::atomic<int32_t> s_users{0};
// Opened by the first look-up while there are users, not by the first start: a host that never
// shows an editor never pays for FreeType's modules.
std::atomic<FT_Library> s_library{nullptr};
std::mutex s_libraryMutex;

// Sizes are compared with a tolerance and names without case, so an equivalent request does not
// reload the face.
bool SameDescription(const YFontDescription& a, const YFontDescription& b)
{
    return a.bold == b.bold && a.italic == b.italic && std::fabs(a.height - b.height) < 1e-10 &&
           std::fabs(a.width - b.width) < 1e-10 && a.substituteStyle == b.substituteStyle &&
           a.name.CompareNoCase(0, b.name, 0, 0x7FFFFFFF) == 0;
}
} // namespace

YFont::~YFont()
{
    Clear();
}

void YFont::Set(const YFontDescription& description)
{
    if (m_face != nullptr && SameDescription(description, m_description))
        return;
    YFontFileInfo info;
    FindSystemFont(description.name, description.bold, description.italic, description.substituteStyle, info);
    // Kept only once the face was found, so that a failed request is tried again, not taken as made.
    m_description = description;
    info.italic = description.italic;
    info.bold = description.bold;
    // The old face goes only after the look-up succeeded. If Acquire then throws, m_face is null
    // and the next Set tries again.
    Clear();
    m_face = YFontFace::Acquire(info, description.height, description.width);
}

void YFont::Clear() noexcept
{
    if (m_face == nullptr)
        return;
    // Clear is noexcept and runs in the destructor, so an exception from Release must not get out;
    // the pointer is dropped either way.
    YCatchAll::Run("YFont::Clear", [this] { m_face->Release(); });
    m_face = nullptr;
}

void YFont::LoadFromStream(YStream& stream, bool bold, bool italic, double height, double width)
{
    Clear();
    YFontFace::CreatePrivate(stream, bold, italic, height, width, m_face);
}

void YFont::RenderTextToAlphaMask(const YString& text, YAlphaMask& result, bool counterClockwise) const
{
    const YSize size = YTextLayout::Measure(*this, text);
    YAlphaMask upright;
    upright.Create(size);
    // Cleared before drawing, so that pixels no glyph touches are 0 in the rotated result.
    upright.Fill(0);
    // Only the first line is drawn, centred in the measured size of all lines.
    upright.DrawText(YRect{0, 0, size.width - 1, size.height - 1}, text, *this,
                     TextSingleLine | TextAlignVCenter | TextAlignHCenter, 255);
    if (counterClockwise)
        upright.RotateLeftInto(result);
    else
        upright.RotateRightInto(result);
}

const YGlyph* YFont::GetCharacterGlyph(char32_t c) const
{
    // Only the letters a to z are raised; other characters, accented ones included, keep their
    // form. A face must be set before this call.
    if (m_upperCase && c >= U'a' && c <= U'z')
        c = c - U'a' + U'A';
    return m_face->GetGlyph(c);
}

int32_t YFont::GetGlyphAdvance(const YGlyph& glyph) const noexcept
{
    // FreeType advances are in 1/64 pixel, and the letter spacing is added in the same unit before
    // dividing: (640 + 32) / 64 gives 10.
    return (glyph.advanceX + m_letterSpacing) / 64;
}

int32_t YFont::GetTextWidth(const YString& text) const
{
    int32_t width = 0;
    int32_t units = 1;
    for (int32_t i = 0; i < text.Length(); i += units)
        width += GetCharacterAdvance(CodePointAt(text, i, &units));
    return width;
}

// Returns how many text units fit, stopping before a line feed, and never splits a code point.
// With advances of 10 and a maxWidth of 25 it returns 2 for plain letters and sets width to 20.
int32_t YFont::GetFittingLength(YStringRef text, int32_t maxWidth, int32_t* width) const
{
    int32_t total = 0;
    int32_t i = 0;
    int32_t units = 1;
    for (; i < text.Length(); i += units)
    {
        const char32_t c = CodePointAt(text, i, &units);
        if (c == U'\n')
            break;
        // Control characters other than tab take no width but still count in the returned length.
        if (c < 32 && c != U'\t')
            continue;
        const int32_t advance = GetCharacterAdvance(c);
        if (total + advance > maxWidth)
            break;
        total += advance;
    }
    if (width != nullptr)
        *width = total;
    return i;
}

// Returns where the next line starts. For "ab cd" with advances of 10 and a maxWidth of 45, the d
// would reach 50, so the result is 3, after the blank, and width is 20, without it.
int32_t YFont::GetWrapPosition(YStringRef text, int32_t maxWidth, int32_t* width) const
{
    int32_t total = 0;
    int32_t breakAfter = -1;
    int32_t widthAtBreak = 0;
    int32_t result = text.Length();
    int32_t units = 1;
    for (int32_t i = 0; i < text.Length(); i += units)
    {
        const char32_t c = CodePointAt(text, i, &units);
        if (c == U'\n')
        {
            // The line feed belongs to the line it ends, so the next one starts behind it.
            result = i + 1;
            break;
        }
        const int32_t advance = (c < 32 && c != U'\t') ? 0 : GetCharacterAdvance(c);
        if (total + advance > maxWidth)
        {
            // Without an earlier blank the word is cut before the character that overflows. This
            // is 0 when even the first does not fit, so a caller that loops must make its own
            // progress.
            if (breakAfter >= 0)
            {
                result = breakAfter;
                total = widthAtBreak;
            }
            else
                result = i;
            break;
        }
        // A blank or control is a place to break after, the line's width the one before it.
        if (c <= 32)
        {
            breakAfter = i + 1;
            widthAtBreak = total;
        }
        total += advance;
    }
    if (width != nullptr)
        *width = total;
    return result;
}

void YFont::StartLibrary()
{
    s_users.fetch_add(1, std::memory_order_relaxed);
}

void YFont::StopLibrary() noexcept
{
    // A stop without a matching start is ignored, so the count does not fall below 0.
    if (s_users.load(std::memory_order_relaxed) == 0)
        return;
    if (s_users.fetch_sub(1, std::memory_order_relaxed) == 1)
    {
        // Faces belong to the library and must be closed before FT_Done_FreeType destroys it.
        detail::YSystemFontList::Forget();
        YFontFace::CloseAll();
        const std::lock_guard<std::mutex> guard(s_libraryMutex);
        if (FT_Library library = s_library.exchange(nullptr, std::memory_order_acq_rel))
            FT_Done_FreeType(library);
    }
}

// The first load avoids the mutex once the library is open; its acquire pairs with the release
// store below.
FT_LibraryRec_* YFont::GetLibrary() noexcept
{
    if (FT_Library library = s_library.load(std::memory_order_acquire))
        return library;
    const std::lock_guard<std::mutex> guard(s_libraryMutex);
    // Looked up again under the mutex, since another thread may have opened the library meanwhile.
    // With no users or a failed start the result is null, and a later call tries again.
    FT_Library library = s_library.load(std::memory_order_relaxed);
    if (library == nullptr && s_users.load(std::memory_order_relaxed) > 0 && FT_Init_FreeType(&library) == 0)
        s_library.store(library, std::memory_order_release);
    return s_library.load(std::memory_order_relaxed);
}

int32_t YFont::GetLibraryUsers() noexcept
{
    return s_users.load(std::memory_order_relaxed);
}
