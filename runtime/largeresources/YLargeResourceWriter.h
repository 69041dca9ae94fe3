#pragma once

#include "foundation/text/YString.h"
#include "foundation/text/YStringArray.h"

#include <cstdint>
#include <memory>

class YStream;
class YXMLNode;

/// Opens the bytes of each entry the writer of a large resource library stores.
class YLargeResourceSourceOpener
{
public:
    virtual ~YLargeResourceSourceOpener();

    /// For an element that has a parent and is named "file" (case and accents ignored): a file
    /// stream for reading on baseFolder joined with its "srcpath", or with its "path" when there is
    /// no "srcpath" ("path" then required). For every other element: none. The caller owns it.
    virtual std::unique_ptr<YStream> OpenSource(const YString& baseFolder, YXMLNode& element);
};

/// `AddPathEntry` for each path.
void AddPathEntries(const YStringArray& paths, YXMLNode& parent);
/// Appends to parent a "dir" element for an existing folder, otherwise a "file" element, with the
/// attribute "path" = path.
void AddPathEntry(const YString& path, YXMLNode& parent);

/// Writes the entries of every element of tree for which opener gives a stream, at the target's
/// position, adds "filestart" (from the writer's start) and "filesize" to those elements, then
/// the definition and trailer (`WriteLargeResourceDefinition`). With kCompressEntries and without
/// kSequential the entries are compressed in parallel on the shared general thread pool (given
/// its default number of workers when it has none), in batches of at most 65, and land in the
/// order their compression ends; otherwise one after another in tree order on the calling thread.
/// Failures of the sources, the compressors and the target pass on (from parallel work: the first
/// failed entry's message, once its batch has ended).
void WriteLargeResourceLibrary(const YString& baseFolder, YXMLNode& tree, YStream& target,
                               YLargeResourceSourceOpener& opener, int32_t flags);
/// Writes tree as the definition (saved compressed, compressed again with kCompressDefinition)
/// and the trailer: the MD5 digest of the saved bytes, the stored size and the flags.
void WriteLargeResourceDefinition(YXMLNode& tree, YStream& target, int32_t flags);
