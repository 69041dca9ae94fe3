#pragma once

#include "foundation/containers/YPointerArray.h"
#include "foundation/text/YString.h"
#include "runtime/files/YFileType.h"

#include <cstdint>

/// A file filter made of named extension sets: a path belongs when its extension is in one of the
/// types (or a type without extensions comes first). Folder listings ask it about every file; the
/// file selection offers its types as choices. Owns its types. Not synchronised: built once, then
/// only read.
class YFileTypeList
{
public:
    YFileTypeList() noexcept = default;
    /// Destroys every type; never throws.
    virtual ~YFileTypeList();
    YFileTypeList(const YFileTypeList&) = delete;
    YFileTypeList& operator=(const YFileTypeList&) = delete;

    /// Appends a type made of the name and the ';'-separated extension list (see `YFileType`).
    void Add(const YString& name, const YString& extensions);

    /// True when a type accepts the path's extension (the text after the last '.' of its file
    /// name, empty when there is none), the types tried in the order they were added.
    virtual bool Accepts(const YString& path) const;
    /// As `Accepts`, for an extension already taken from its path (no dot).
    bool AcceptsExtension(YStringRef extension) const noexcept;

    /// Number of types.
    int32_t Count() const noexcept { return m_types.Count(); }
    /// The type at index (0 <= index < Count()).
    const YFileType& operator[](int32_t index) const noexcept { return *m_types[index]; }

    /// Deletes the types (or, with forgetOnly, only drops them); with freeStorage the array's
    /// storage goes too.
    void Clear(bool forgetOnly, bool freeStorage) { m_types.Clear(forgetOnly, freeStorage); }

    /// "Audio files": wav, rf64, yaf, aif, aiff, mp3, flac.
    static const YFileTypeList& AudioFiles();
    /// "Image files": png, jpg, jpeg, tga, yimg.
    static const YFileTypeList& ImageFiles();
    /// "Text files": txt, rtf, doc, pdf.
    static const YFileTypeList& TextFiles();

private:
    YPointerArray<YFileType> m_types;
};
