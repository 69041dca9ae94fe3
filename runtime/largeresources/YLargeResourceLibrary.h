#pragma once

#include "foundation/text/YString.h"
#include "runtime/streams/YBzip2Stream.h"
#include "runtime/streams/YMappedFileStream.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/streams/YSizeStream.h"
#include "runtime/streams/YZlibStream.h"
#include "runtime/xml/YXMLNode.h"

#include <cstddef>
#include <cstdint>
#include <memory>

/// A reader of one entry of a `YLargeResourceLibrary`: the entry's bytes, decompressed as they are
/// read, straight from the library's mapping. Read exactly `GetSize` bytes from `GetStream`, once,
/// then delete the entry (before the library).
class YLargeResourceEntry
{
public:
    YLargeResourceEntry() = default;
    /// Ends the decompressors and lets the streams go.
    ~YLargeResourceEntry();
    YLargeResourceEntry(const YLargeResourceEntry&) = delete;
    YLargeResourceEntry& operator=(const YLargeResourceEntry&) = delete;

    /// Sets the entry up over the library's stream: the mapped view when there is one (limit is the
    /// file size), else the stream itself sought to start; kind 0 stored, 1 zlib, 2 bzip2.
    void Setup(YStream* library, const uint8_t* view, int64_t start, int64_t size, int64_t limit, int32_t kind,
               bool scrambled);

    /// The entry's content before compression, `GetSize` bytes long; not seekable.
    YStream& GetStream() noexcept { return m_entry; }
    /// The entry's size before compression ("filesize").
    int64_t GetSize() const noexcept { return m_size; }
    /// Reads the whole entry into target, exactly `GetSize` bytes, in pieces. Throws "Resource
    /// library file is corrupt." when the entry holds fewer bytes than that or, compressed, more;
    /// the decompressors' failures pass on. Check `GetSize` against what target may hold first.
    void CopyContent(YStream& target);

private:
    void Reset() noexcept;

    YMemoryStream m_view;
    YBzip2Stream m_bzip2;
    YZlibStream m_zlib;
    YSizeStream m_entry;
    YStream* m_library = nullptr;
    int64_t m_start = 0;
    int64_t m_size = 0;
};

/// Any number of files of any size packed into one file: the entries' bytes, then a definition
/// document naming each entry ("file" elements with "path", "filestart" and "filesize"; "dir"
/// elements for folders), then a 28-byte trailer with the MD5 digest of the definition, its stored
/// size and the flags. Preset backups are such files. The definition is loaded into the library
/// node itself; entries are read through `OpenEntry` from the file's memory mapping. One thread.
class YLargeResourceLibrary : public YXMLNode
{
public:
    /// Flag bits of the trailer (and of the writer).
    static constexpr int32_t kCompressEntries = 1;    ///< entries compressed (zlib, or bzip2 with kBzip2)
    static constexpr int32_t kCompressDefinition = 2; ///< the definition compressed once more
    static constexpr int32_t kBzip2 = 4;              ///< bzip2 instead of zlib for both
    static constexpr int32_t kSequential = 8;         ///< writer only: compress on the calling thread
    static constexpr int32_t kScramble = 0x10;        ///< zlib bytes passed through the byte scrambler
    /// The largest stored definition, in bytes.
    static constexpr int64_t kMaxDefinitionSize = 0x200000;
    /// Bytes of the trailer: digest, definition size, flags.
    static constexpr int64_t kTrailerSize = 28;

    YLargeResourceLibrary();
    /// Closes the mapping, then the node.
    ~YLargeResourceLibrary();

    // A library is larger than a plain node, so it does not come from the node pool.
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* storage) noexcept { ::operator delete(storage); }

    /// Maps the file (`YMappedFileStream::Open`) and opens the library from it.
    void OpenFile(const YString& path);
    /// Checks the trailer and the definition's digest and loads the definition into this node.
    /// Throws "Could not read the required data from stream." (code 256) for a short trailer or
    /// definition, "Invalid large resource library format (incorrect definition size {0})." for a
    /// size above 2 MiB and "Resource library file is corrupt." for a digest that differs (code 0).
    void Open(YStream& stream);

    /// A reader of the entry that element describes ("filestart" and "filesize" required). Throws
    /// "Resource library file is corrupt." when they lie outside the file.
    std::unique_ptr<YLargeResourceEntry> OpenEntry(YXMLNode& element);

    /// The flags of the trailer.
    int32_t GetFlags() const noexcept { return m_flags; }

    /// The file that element's entry is restored to: its "path" below baseFolder. Throws "Invalid
    /// entry path \"{0}\"." (code 0) for a path that could leave baseFolder: an absolute path, a
    /// drive or network path, or one with a ".." component.
    static YString GetEntryTargetPath(const YString& baseFolder, const YXMLNode& element);

private:
    YMappedFileStream m_mapped;
    YStream* m_stream = nullptr;
    int32_t m_flags = 0;
};
