#pragma once

#include "foundation/core/YCriticalSection.h"
#include "graphics/text/YFontFileInfo.h"
#include "graphics/text/YGlyph.h"
#include "graphics/text/YGlyphMap.h"
#include "runtime/streams/YMemoryStream.h"

#include <atomic>
#include <cstdint>

struct FT_FaceRec_;

/// A font file opened by FreeType at one size, with the cache of its rendered glyphs. Shared faces
/// live in the process-wide face cache: every font asking for the same face name, styles and size
/// holds the same face, so each glyph is rendered once. A private face (a font file read from a
/// stream) belongs to one font alone. The whole file stays in memory for FreeType to read.
///
/// `italic` and `bold` say what the face draws: a style the file lacks is synthesised by a
/// FreeType transform (a shear of 0.25 for italic, a horizontal stretch of 1.25 for bold).
/// `GetGlyph` reads a Latin-1 glyph already rendered without a lock and takes the face's own lock
/// for any other; the cache of shared faces has one process-wide lock.
class YFontFace : public YFontFileInfo
{
public:
    /// A shared face for the file and the styles of info at the size (see `YFontDescription`),
    /// with one more reference: found in the face cache (same face name ignoring case and accents,
    /// same styles, sizes within 0.0001), else loaded, styled, sized and added. Throws the file
    /// stream's error, "Invalid file contents. Unknown font file format." or "Invalid file
    /// contents. Invalid font file format." (code 256), "Invalid font family name." or "Unable to
    /// accept required font size." (code 0); the cache is then unchanged.
    static YFontFace* Acquire(const YFontFileInfo& info, double height, double width);
    /// A private face read from the stream's position to its end, styled and sized as `Acquire`
    /// does. When the bytes are no font the face stays without a FreeType face and measures and
    /// draws every character as empty; the exception passes on with the face kept in face.
    static void CreatePrivate(YStream& stream, bool bold, bool italic, double height, double width,
                              YFontFace*& face);
    /// Drops one reference: a private face is destroyed at once, a shared one with its last
    /// reference (and taken out of the face cache).
    void Release() noexcept;

    /// The glyph of code point c (any plane), rendered (auto-hinted, 8-bit coverage) on first use;
    /// never null. A Latin-1 glyph already rendered is read without the lock (its entry is published
    /// whole); anything else takes the face's lock, waiting for it.
    const YGlyph* GetGlyph(char32_t c);

    /// Pixels above the baseline.
    int32_t ascent = 0;
    /// Pixels below the baseline (positive).
    int32_t descent = 0;
    /// Distance between baselines.
    int32_t lineHeight = 0;

    /// The size finally accepted (a refused size is reduced in steps of 0.9).
    double GetHeight() const noexcept { return m_height; }
    double GetWidth() const noexcept { return m_width; }
    /// Number of fonts holding the face.
    int32_t GetRefCount() const noexcept { return m_refCount.load(std::memory_order_acquire); }
    /// True for a face of the face cache.
    bool IsShared() const noexcept { return m_shared; }
    /// Number of glyphs of code points 256 and above rendered so far.
    int32_t GetMappedGlyphCount() const noexcept { return m_glyphMap.Count(); }
    /// The FreeType face (null when the file could not be opened or the font library has stopped).
    FT_FaceRec_* GetHandle() const noexcept { return m_face; }

    /// The number of faces in the face cache.
    static int32_t GetCachedFaceCount() noexcept;
    /// At the font library's last stop: closes the FreeType face of every shared and private face
    /// and empties the face cache. Faces still held keep their rendered glyphs and are freed with
    /// their last release.
    static void CloseAll() noexcept;

    /// Closes the FreeType face and frees the glyphs and the file. Faces are ended by `Release`.
    ~YFontFace() override;

private:
    YFontFace() = default;

    void LoadFile(const YString& path);
    void OpenMemoryFace();
    void ApplyStyles(bool bold, bool italic);
    void SetSize(double height, double width);
    /// Reads the glyph into entry, then marks it loaded.
    void LoadGlyph(char32_t c, YGlyph& entry);
    void ReadGlyph(char32_t c, YGlyph& entry);
    void CloseHandle() noexcept;

    std::atomic<int32_t> m_refCount{0};
    bool m_shared = false;
    bool m_cached = false;
    FT_FaceRec_* m_face = nullptr;
    YCriticalSection m_glyphLock;
    YMemoryStream m_fileData;
    double m_height = 0;
    double m_width = 0;
    YGlyph m_glyphTable[256];
    YGlyphMap m_glyphMap;
};
