#pragma once

#include "foundation/text/YString.h"
#include "graphics/text/YFontDescription.h"
#include "graphics/text/YFontFileInfo.h"

#include <cstdint>

struct FT_LibraryRec_;
class YAlphaMask;
class YFontFace;
struct YGlyph;
class YStream;

/// A font that texts are measured and drawn with: a description (face name, styles, size) and the
/// shared face it selects, plus the settings its owner (the style) sets for every character:
/// letter spacing, a vertical shift, extra line spacing and an upper-case flag.
///
/// Faces are found by name in the system font list, which a scan of the font folders builds once
/// per run and remembers in the font cache file "SystemFonts11all.cache" of the user's data
/// folder. The font library (FreeType) is started and stopped by the module. A font is set and
/// used by one thread at a time; faces and the font list are shared.
class YFont
{
public:
    YFont() noexcept = default;
    /// `Clear`.
    virtual ~YFont();
    YFont(const YFont&) = delete;
    YFont& operator=(const YFont&) = delete;

    /// Selects the face for the description; nothing when the font already holds a face for an
    /// equal description (styles equal, sizes within 1e-10, names equal ignoring case and
    /// accents). Throws "Font {0} was not found in the system." or "Font {0} was not found in the
    /// system with correct styles." (code 0) keeping the previous face, or a load failure of
    /// `YFontFace::Acquire`, after which the font has no face.
    void Set(const YFontDescription& description);
    /// Releases the face; never throws.
    void Clear() noexcept;
    /// Replaces the face by a private one read from the stream's position to its end; styles and
    /// size as in the description. When the bytes are no font the exception passes on and the font
    /// keeps an empty face that measures and draws every character as empty.
    void LoadFromStream(YStream& stream, bool bold, bool italic, double height, double width);

    /// Width of the text in pixels: per character (a code point; a surrogate pair is one) the
    /// glyph's advance plus the letter spacing, in 1/64 pixel, truncated to pixels. Needs a face.
    /// Never allocates once the glyphs are cached.
    int32_t GetTextWidth(const YString& text) const;
    /// Number of leading UTF-16 units whose characters' width stays within maxWidth, never ending
    /// between the halves of a pair; a line feed ends the scan, other controls but tab add
    /// nothing. width, when given, receives their width. Needs a face.
    int32_t GetFittingLength(YStringRef text, int32_t maxWidth, int32_t* width) const;
    /// Number of UTF-16 units of the first line of the text wrapped at maxWidth: up to and with a
    /// line feed, else up to after the last blank or control before the overflow, else the whole
    /// characters that fit. width, when given, receives the line's width without the character
    /// that ends it. Needs a face.
    int32_t GetWrapPosition(YStringRef text, int32_t maxWidth, int32_t* width) const;

    /// Renders the text's first line, centred in the size of the whole text (`YTextLayout::Measure`),
    /// into result turned a quarter: counter-clockwise (reading bottom to top) or clockwise
    /// (reading top to bottom). result's contents are replaced; a font without a face gives 0 x 0.
    void RenderTextToAlphaMask(const YString& text, YAlphaMask& result, bool counterClockwise) const;

    /// The glyph that draws code point c: c upper-cased first when the font asks for it (a to z).
    /// Needs a face.
    const YGlyph* GetCharacterGlyph(char32_t c) const;
    /// The advance of a glyph of this font in pixels: (its advance + the letter spacing) / 64,
    /// truncated toward zero.
    int32_t GetGlyphAdvance(const YGlyph& glyph) const noexcept;
    /// `GetGlyphAdvance` of c's glyph. Needs a face.
    int32_t GetCharacterAdvance(char32_t c) const { return GetGlyphAdvance(*GetCharacterGlyph(c)); }

    /// The selected face, or null.
    YFontFace* GetFace() const noexcept { return m_face; }
    /// The description of the last `Set`.
    const YFontDescription& GetDescription() const noexcept { return m_description; }
    /// Extra advance after every character in 1/64 pixel.
    int32_t GetLetterSpacing() const noexcept { return m_letterSpacing; }
    void SetLetterSpacing(int32_t spacing) noexcept { m_letterSpacing = spacing; }
    /// Pixels by which glyphs are drawn above the baseline.
    int32_t GetVerticalShift() const noexcept { return m_verticalShift; }
    void SetVerticalShift(int32_t shift) noexcept { m_verticalShift = shift; }
    /// Extra pixels between lines.
    int32_t GetVerticalSpace() const noexcept { return m_verticalSpace; }
    void SetVerticalSpace(int32_t space) noexcept { m_verticalSpace = space; }
    /// Characters a to z are measured and drawn as A to Z.
    bool GetUpperCase() const noexcept { return m_upperCase; }
    void SetUpperCase(bool upperCase) noexcept { m_upperCase = upperCase; }

    /// Counts one more user. FreeType opens with the first look-up of the library while there are
    /// users (`GetLibrary`), so a process that never draws text never opens it. Starts and stops
    /// come from one thread at a time (the module's creation and destruction).
    static void StartLibrary();
    /// Counts one user less; the last empties the system font list (the next look-up scans
    /// again), closes every face and closes FreeType when it was opened. Does nothing without
    /// users.
    static void StopLibrary() noexcept;
    /// The FreeType library, opened by the first call while there are users (any thread); null
    /// while there is no user or when FreeType cannot be opened (the face that asked then fails
    /// with "Could not initialize the font library.").
    static FT_LibraryRec_* GetLibrary() noexcept;
    /// Number of users.
    static int32_t GetLibraryUsers() noexcept;

    /// Builds the system font list: the files of the "Fonts" folder of the all-users data folder,
    /// or, when it has none, of the system's font folders; faces of files listed in the font cache
    /// file are taken from it, the others are opened and the cache is rewritten. Files FreeType
    /// cannot open, or whose face has no family name, are left out. Never throws.
    static void ReScanSystemFonts() noexcept;
    /// `ReScanSystemFonts` once per run (until the library stops).
    static void EnsureSystemFontsScanned() noexcept;
    /// The entry of the system font list for the face name (case and accents ignored) with the
    /// styles, or with substituteStyle the name's first entry (its upright regular face when it has
    /// one); copied into result. Throws "Font {0} was not found in the system." or "Font {0} was
    /// not found in the system with correct styles." (code 0).
    static void FindSystemFont(const YString& name, bool bold, bool italic, bool substituteStyle, YFontFileInfo& result);
    /// Number of entries of the system font list.
    static int32_t GetSystemFontCount() noexcept;
    /// The face name of entry index of the system font list (in its name order); empty outside it.
    static YString GetSystemFontName(int32_t index);

private:

    YFontFace* m_face = nullptr;
    int32_t m_letterSpacing = 0;
    int32_t m_verticalShift = 0;
    int32_t m_verticalSpace = 0;
    bool m_upperCase = false;
    YFontDescription m_description;
};
