#pragma once

#include "foundation/containers/YVariant.h"
#include "foundation/text/YHashedName.h"
#include "foundation/text/YString.h"

#include <cstddef>
#include <cstdint>

class YBXWriter;
class YException;
class YMemoryBlock;
class YStream;
class YTextSearchFilter;
class YXMLAttributeList;
class YXMLEntityTable;
class YXMLLineReader;
class YXMLParseHandler;
class YXMLTextWriter;

/// The key of an attribute: its name with the name hash worked out once. Build one from a constant
/// with `YXMLAttributeKey::FromLiteral("Width")` (the text is not copied) and keep it for repeated
/// look-ups.
using YXMLAttributeKey = YHashedName;

/// One attribute of a `YXMLNode`: a key and a value, linked in the node's attribute list.
struct YXMLAttribute
{
    YXMLAttribute* m_previous = nullptr;
    YXMLAttribute* m_next = nullptr;
    YHashedName m_key;
    YVariant m_value;

    /// Storage comes from the process-wide attribute pool.
    static void* operator new(std::size_t size);
    static void operator delete(void* storage) noexcept;
};

/// An element of a document tree: a name, one value, an ordered list of attributes and an ordered
/// list of child elements (sub-items).
///
/// Every setting, preset, description and style lives in such a tree. Names compare ignoring case
/// and accents; attribute keys compare by hash first. Look-ups are linear over the node's own
/// lists; duplicates are allowed and the first match wins. The has-then-get protocol keeps the
/// result of the last HasAttribute / HasSubItem test in the node, so the following get needs no
/// second search. Nodes made with `new` come from the process-wide node pool (`Allocate`, `Free`);
/// a root may also be a plain local object. A tree is not synchronised: one thread at a time uses
/// it; the pools have their own locks, so different threads may work on different trees.
class YXMLNode
{
public:
    /// Document flag of a settings root: the document is a preset.
    static constexpr uint8_t kPresetDocument = 1;
    /// Document flag of a settings root: the preset randomiser is applying a mixed preset.
    static constexpr uint8_t kRandomizerPass = 2;

    /// A root without a name.
    YXMLNode() noexcept = default;
    /// A node with a copy of name; with a parent it is appended as the parent's last child.
    YXMLNode(YXMLNode* parent, const YString& name);
    YXMLNode(const YXMLNode&) = delete;
    YXMLNode& operator=(const YXMLNode&) = delete;
    /// Destroys the attributes, the value, the name and every child (returned to the node pool).
    /// The node is not unlinked from a parent: use Delete() for a child.
    ~YXMLNode();

    /// Storage for one node from the process-wide node pool (the class's own allocation).
    static void* Allocate(std::size_t size);
    /// Returns storage taken with Allocate() to the node pool.
    static void Free(void* storage) noexcept;
    static void* operator new(std::size_t size) { return Allocate(size); }
    static void operator delete(void* storage) noexcept { Free(storage); }

    /// Unlinks this node from its parent, destroys it and returns it to the pool. Only for a node
    /// that has a parent and was made with `new`; a root is left alone.
    void Delete();
    /// Destroys every child; the child list becomes empty.
    void DeleteSubItems();
    /// Value the empty text, no attributes, no children, caches and document flags cleared. The
    /// name and the node's place in its parent stay.
    void Clear();
    /// Clear(), then a copy of source's name, value, attributes and (deeply) children. The node
    /// keeps its parent and position.
    void CopyFrom(const YXMLNode& source);
    /// Sets each of source's attributes on this node (overwriting equal keys), then appends deep
    /// copies of source's children. Name and value stay.
    void AddFrom(const YXMLNode& source);

    /// The element name.
    const YString& GetName() const noexcept { return m_name; }
    /// Replaces the element name.
    void SetName(const YString& name) { m_name = name; }
    /// The element's value (the empty text in a new node).
    YVariant& Value() noexcept { return m_value; }
    const YVariant& Value() const noexcept { return m_value; }

    /// Links of the tree (nullptr where there is none).
    YXMLNode* GetParent() const noexcept { return m_parent; }
    YXMLNode* GetFirstChild() const noexcept { return m_firstChild; }
    YXMLNode* GetLastChild() const noexcept { return m_lastChild; }
    YXMLNode* GetNextSibling() const noexcept { return m_next; }
    YXMLNode* GetPreviousSibling() const noexcept { return m_previous; }
    int32_t GetChildCount() const noexcept { return m_childCount; }
    /// The top of the tree, reached through the parent links.
    const YXMLNode& GetRoot() const noexcept;

    /// The attribute list in order (nullptr when empty).
    const YXMLAttribute* GetFirstAttribute() const noexcept { return m_firstAttribute; }
    int32_t GetAttributeCount() const noexcept { return m_attributeCount; }

    /// The two document flags (kPresetDocument, kRandomizerPass) of this node; they matter on the
    /// root of a settings document.
    uint8_t GetDocumentFlags() const noexcept { return m_documentFlags; }
    void SetDocumentFlags(uint8_t flags) noexcept { m_documentFlags = flags; }

    /// Assigns value to the first attribute with an equal key, or appends a new one; returns the
    /// stored value.
    YVariant& SetAttribute(const YXMLAttributeKey& key, const YVariant& value);
    /// Finds the first attribute with an equal key and keeps it (or none) for GetAttribute().
    bool HasAttribute(const YXMLAttributeKey& key) noexcept;
    /// The value of the attribute found by the last HasAttribute() on this node. Throws
    /// `YException` "There is no attribute in the cache. Previous call to HasAttribute probably did
    /// not succeed." (code 0) when that test found none.
    YVariant& GetAttribute();
    /// The value of the first attribute with an equal key. Throws `YException` "Could not find
    /// required attribute ({0})." with the key's text (code 0). The cache is not touched.
    YVariant& GetRequiredAttribute(const YXMLAttributeKey& key);
    /// The first equal key's value as text, else defaultText. The cache is not touched.
    YString GetAttributeString(const YXMLAttributeKey& key, const YString& defaultText) const;
    /// Removes the first attribute with an equal key; nothing when there is none.
    void RemoveAttribute(const YXMLAttributeKey& key);

    /// Finds the first child named name and keeps it (or none) for GetSubItem().
    bool HasSubItem(YStringRef name) noexcept;
    /// Depth-first search below this node; the first match in pre-order is kept for GetSubItem()
    /// on this node and on every node on the path down to it.
    bool HasSubItemRecursive(YStringRef name) noexcept;
    /// The node found by the last HasSubItem() / HasSubItemRecursive() on this node. Throws
    /// `YException` "There is no subitem in the cache. Previous call to HasSubItem probably did not
    /// succeed." (code 0) when that test found none.
    YXMLNode* GetSubItem();
    /// The first child named name, or nullptr; caches untouched.
    YXMLNode* FindSubItem(YStringRef name) const noexcept;
    /// The first child named name, else a new last child of that name.
    YXMLNode* GetOrAddSubItem(const YString& name);
    /// The first child named name. Throws `YException` "Could not find required subitem ({0})."
    /// (code 0).
    YXMLNode* GetRequiredSubItem(YStringRef name) const;
    /// The first child named name whose attribute attributeName compares equal to value (its
    /// attribute cache then holds that attribute), or nullptr. Every child examined has its
    /// attribute cache set by the test.
    YXMLNode* FindSubItemByAttribute(YStringRef name, const YString& attributeName, const YVariant& value);
    /// FindSubItemByAttribute(), else a new last child named name with that attribute set.
    YXMLNode* GetOrAddSubItemByAttribute(const YString& name, const YString& attributeName, const YVariant& value);
    /// The first child named name whose value compares equal to text, or nullptr.
    YXMLNode* FindSubItemByValue(YStringRef name, const YString& text) const;
    /// Deletes every child named name; the others keep their order.
    void RemoveSubItems(YStringRef name);
    /// Deletes every child.
    void RemoveAllSubItems() { DeleteSubItems(); }
    /// The number of nodes named name at any depth below this node (the node itself not counted).
    int32_t CountSubItemsRecursive(YStringRef name) const noexcept;

    /// A length above 0 makes the value a buffer holding a copy of the bytes (deflated when compress
    /// is set); otherwise the value becomes the empty text.
    void SetValueData(const void* data, int64_t length, bool compress);
    /// Writes the value's bytes (a buffer, or a buffer text) into target, inflated on request, then
    /// seeks target to its start (a failing seek is ignored). An empty value writes nothing.
    void WriteValueToStream(YStream& target, bool inflate) const;
    /// Copies up to length of the value's bytes into buffer and returns their number. With fewer
    /// bytes than length: mode 0 throws `YException` "Value doesn't have correct format." (code 0),
    /// mode 1 leaves the rest, other modes zero it. An empty value gives 0 (the buffer zeroed unless
    /// mode is 0). A failure to decode passes on in mode 0; other modes zero the buffer and give 0.
    int64_t GetValueData(void* buffer, int32_t length, bool inflate, int32_t mode) const;

    /// Writes the YBX element sequence of this node and, with depth + 1, of everything below it; the
    /// closing command is '~' when depth < 1, else '/'. Element names go out as UTF-8, attribute
    /// names in the 8-bit form. The tree is walked without recursion.
    void WriteYBX(YBXWriter& writer, int32_t depth) const;
    /// Reads a YBX document, zlib-compressed or not, into this node: first through an inflating
    /// stream, and when that fails, from the remembered position of source as plain YBX, whose
    /// failure passes on.
    void LoadYBX(YStream& source);
    /// Clears this node, checks the signature (`YException` "Not an YBX file.", code 256), reads
    /// the rest of source into memory (refused past kMaxDocumentSize) and parses it.
    void ReadYBX(YStream& source);
    /// Builds the tree from data (the bytes after the signature) from offset start: the first
    /// element is this node, the others are new nodes below it. Parsing stops at the root's '~'; an
    /// element or attribute past kMaxDocumentItems throws ThrowDocumentTooManyItems' failure.
    /// The data comes from outside: every offset and count is checked against the bytes that
    /// remain, and malformed data throws `YException` with code 256 ("Incorrect YBX ending.",
    /// "Unexpected YBX end.", "Incorrect YBX command identifier.", "Invalid buffer GetStringLength
    /// call.", "Not a terminated string for GetStringLength." or a typed value's failure); the tree
    /// then holds what was built so far.
    void ParseYBX(const YMemoryBlock& data, int64_t start);

    /// Reads a text XML document, zlib-compressed or not, into this node: first through an
    /// inflating stream, and when that fails, from the remembered position of source as plain text,
    /// whose failure passes on.
    void LoadXML(YStream& source);
    /// Reads an uncompressed text XML document (UTF-8, or UTF-16 after the byte-order mark FF FE; an
    /// XML declaration may name another encoding for the lines that follow it). The tree is built
    /// aside and replaces this node's name, value, attributes and children only when the whole root
    /// element has been read; on any failure the node stays as it was. Throws `YException`: the
    /// reader's "Invalid file contents. ..." failures (code 256), "Invalid file contents. The root
    /// element is not closed." (code 256) when the input ends inside the root, "Invalid file
    /// contents. Elements are nested deeper than 1024 levels." (code 256), ThrowDocumentTooManyItems'
    /// failure past kMaxDocumentItems (from ParseXML), "Text outside of any
    /// element. '{0}'", "Error parsing a XML file." for input without markup and "The XML does not
    /// contain any elements." (code 0), and the codec look-up's failure for an unknown encoding.
    void ReadXML(YStream& source);
    /// Runs the text XML parser over reader and reports elements and texts to handler, until the
    /// handler answers true (the result is then true) or the input ends (the result says whether
    /// any markup was met). An attribute name runs up to its '=' and may hold blanks; a name between
    /// double quotes (element or attribute) is entity-decoded like a value, and never makes a
    /// processing instruction; attribute names come in their 8-bit `YXMLAttributeNameForm`. Throws
    /// the reader's "Invalid file contents. ..." failures (code 256), and ThrowDocumentTooManyItems'
    /// failure once the input holds more than kMaxDocumentItems elements and attributes, before the
    /// handler sees the element past the bound.
    static bool ParseXML(YXMLParseHandler& handler, YXMLLineReader& reader);
    /// Moves the records of list, in order, to the end of this node's attribute list; the list is
    /// left empty.
    void TakeAttributes(YXMLAttributeList& list) noexcept;

    /// Writes this node and its subtree as a text XML document in UTF-8: with compress, the compact
    /// layout through a zlib stream at level 9; otherwise the header line, then the compact or the
    /// indented layout. Failures of the target and of the layouts pass on.
    ///
    /// Names are written as they are when the reader reads them back so; any other name (an element
    /// name holding a blank or special character or beginning with '?', an attribute name with a
    /// blank at either end, a special character or a line feed, an empty attribute name) is written
    /// between double quotes, escaped like a value, and the reader restores it. Both layouts throw
    /// `YException` (code 0), before anything of the element is written, "XML entity cannot have
    /// empty name." for an unnamed element and "XML entity name holds a character that text XML
    /// cannot carry." for a name of the element or of its attributes holding a null character, a
    /// carriage return, U+FEFF, a surrogate without its partner or a code point standing for a raw
    /// byte, and for an attribute name with a character above 255 (outside the 8-bit form in which
    /// every form keeps attribute names, `YXMLAttributeNameForm`); what was written before stays in
    /// the stream.
    void WriteXML(YStream& target, bool compress, bool compact) const;
    /// Writes this element and its subtree in the indented layout: one tag per line, depth tabs in
    /// front (children one more, at most 32), values wrapped at the first blank from 60 characters.
    /// Names and failures as for WriteXML().
    void WriteXMLIndented(YXMLTextWriter& writer, const YXMLEntityTable& entities, int32_t depth) const;
    /// Writes this element and its subtree in the compact layout: elements at level 0 and 1 end a
    /// line, deeper ones follow each other directly. Names and failures as for WriteXML().
    void WriteXMLCompact(YXMLTextWriter& writer, const YXMLEntityTable& entities, int32_t level) const;

    /// The most bytes a document may unpack to (text XML or YBX, after every layer of compression),
    /// on every road that reads one: host state chunks, preset and settings files, pasted settings
    /// and packed presets. The settings of this plug-in are a small fraction of it.
    static constexpr int64_t kMaxDocumentSize = int64_t{64} << 20;
    /// Throws the failure of a document past kMaxDocumentSize: "The document unpacks to more than
    /// the largest document (64 MB)." (code 256). The readers find it while inflating or
    /// collecting, before memory grows past the bound.
    [[noreturn]] static void ThrowDocumentTooLarge();
    /// The most elements and attributes, counted together, that a document may hold, on every road
    /// that reads one. Each costs a few hundred bytes in the tree however few bytes it takes in the
    /// document, so that within kMaxDocumentSize alone 16 M empty elements would grow the tree to
    /// gigabytes; with this bound a tree stays within about 300 MB. The settings of this plug-in
    /// and its preset files hold a small fraction of it.
    static constexpr int64_t kMaxDocumentItems = int64_t{1} << 20;
    /// Throws the failure of a document past kMaxDocumentItems: "The document holds more than the
    /// 1048576 elements and attributes of the largest document." (code 256). Both readers count
    /// while they build the tree and stop at the first item past the bound.
    [[noreturn]] static void ThrowDocumentTooManyItems();
    /// True for the failures of ThrowDocumentTooLarge and ThrowDocumentTooManyItems: readers that
    /// try one document form after another pass them on at once, since no other form makes such a
    /// document smaller.
    static bool IsDocumentTooLarge(const YException& failure);

    /// Deepest element nesting that the text XML reader accepts; the root is level 1.
    static constexpr int32_t kMaxTextXMLDepth = 1024;

    /// Writes this node and its subtree as a document: text XML (`WriteXML`, indented unless
    /// compressed) while the text-XML setting is on, otherwise YBX; with compress through a zlib
    /// stream at level 9.
    void Save(YStream& target, bool compress) const;
    /// Replaces this node's name, value, attributes and children by the document read from the
    /// stream's current position, whatever its form: compressed or plain YBX, compressed or plain
    /// text XML, or '$' and the Base64 text of a document in any of these forms. Source must be able
    /// to seek back to where the load started. The document is read aside; on any failure this node
    /// is left as it was. A document past kMaxDocumentSize or kMaxDocumentItems is refused while it
    /// is read, with ThrowDocumentTooLarge's or ThrowDocumentTooManyItems' failure. Throws `YException` "Could not read the required data from stream."
    /// (code 256) for a stream with no byte left, "Invalid file contents. The data is in no known
    /// document form." (code 256) for bytes in no form, and the failures of a '$' text's line, of
    /// its decoding and of the document inside it.
    void Load(YStream& source);
    /// Save() into memory; only then is the file created anew (any old file of that name replaced)
    /// and written, so a failure while serialising leaves an old file untouched. File failures of
    /// `YFileStream` (code 257 and 256) pass on.
    void SaveToFile(const YString& fileName, bool compress) const;
    /// Writes the document as text XML into a file created anew, whatever the text-XML setting says:
    /// the indented layout, or the compact one through zlib with compress.
    void SaveXMLToFile(const YString& fileName, bool compress) const;
    /// Load() from a file opened for reading; fails with the file stream's messages when the file
    /// cannot be opened.
    void LoadFromFile(const YString& fileName);
    /// The document as one line of text for the clipboard: '$' and the Base64 text of Save() with
    /// compression.
    YString ToClipboardText() const;
    /// The process-wide text-XML setting: on, Save() writes text XML instead of YBX. Off when the
    /// library loads; the window system sets it from its GPU settings. Read and set from any thread.
    static void SetTextXMLSetting(bool on) noexcept;
    static bool GetTextXMLSetting() noexcept;

    /// 0 when the subtrees of this node and other are equal: the same attribute and child counts,
    /// names equal ignoring case and accents, values equal by `YVariant::Compare`, every attribute of
    /// this node present in other with an equal value (a key held more than once pairing its
    /// occurrences in order), and the children equal pairwise in order; otherwise the first
    /// difference found, non-zero. Nothing changes.
    int32_t Compare(const YXMLNode& other) const;
    /// Mixes other into this tree under the global random generator: the value may be taken over;
    /// each child with a namesake in other stays, becomes a copy of it, is deleted or doubled (when a
    /// namesake follows it), or, with recursive, is mixed with it; every matched child of other is
    /// deleted from other; children left in other may be appended without their own children; other's
    /// attributes may be set. Other must be a separate tree that the caller can spare.
    void RandomMix(YXMLNode& other, bool recursive);
    /// Reorders the children by the text of the named attribute (absent: the empty text), compared
    /// ignoring case and accents; children with equal texts keep their order.
    void SortSubItemsByAttribute(const YString& attributeName);
    /// Number of nodes named name at any depth below this node whose search text, the text of the
    /// first attribute, a blank and the text of the second (absent attributes: the empty text),
    /// passes filter.
    int32_t CountMatchingSubItemsRecursive(YStringRef name, const YString& firstAttributeName,
                                           const YString& secondAttributeName,
                                           const YTextSearchFilter& filter) const;

    /// Moves this node (with everything below it) to the end of newParent's children. Nothing
    /// happens when newParent is this node or lies below it.
    void MoveTo(YXMLNode& newParent);
    /// Takes the child at from out of the children and inserts it again: first for to <= 0, last
    /// when to is not below the remaining count, else before the child then at to. Nothing for
    /// from == to, from outside the children, or fewer than two children.
    void MoveSubItem(int32_t from, int32_t to);

    /// True when two element names are equal ignoring case and accents (the rule of every name look-up).
    static bool NameEquals(YStringRef a, YStringRef b) noexcept;

private:
    YXMLAttribute* FindAttribute(const YXMLAttributeKey& key) const noexcept;
    YXMLAttribute* AppendAttribute(const YXMLAttributeKey& key, const YVariant& value);
    void AppendAttributeCopies(const YXMLNode& source);
    void AppendChild(YXMLNode* child) noexcept;
    void UnlinkChild(YXMLNode* child) noexcept;
    void DestroyAttributes() noexcept;
    void ForgetCachedNodesBelow(const YXMLNode* top, bool includeTop) noexcept;
    void CopyChildrenFrom(const YXMLNode& source);
    bool IsWithin(const YXMLNode& top) const noexcept;
    /// The node after node in a pre-order walk of the nodes below this one (node lies below it), or
    /// null when the walk is done.
    const YXMLNode* NextBelow(const YXMLNode* node) const noexcept;
    YXMLNode* NextBelow(YXMLNode* node) noexcept;
    static void DestroyDetached(YXMLNode* node) noexcept;
    static YXMLNode* CopyShallow(const YXMLNode& source, YXMLNode* parent);
    void TakeContentsFrom(YXMLNode& source) noexcept;

    YXMLNode* m_previous = nullptr;
    YXMLNode* m_next = nullptr;
    YXMLNode* m_parent = nullptr;
    YXMLNode* m_firstChild = nullptr;
    YXMLNode* m_lastChild = nullptr;
    int32_t m_childCount = 0;
    YString m_name;
    YVariant m_value;
    YXMLAttribute* m_firstAttribute = nullptr;
    YXMLAttribute* m_lastAttribute = nullptr;
    int32_t m_attributeCount = 0;
    YXMLAttribute* m_cachedAttribute = nullptr;
    YXMLNode* m_cachedSubItem = nullptr;
    uint8_t m_documentFlags = 0;
};
