#pragma once

#include "foundation/containers/YOwnedArray.h"
#include "foundation/text/YString.h"
#include "graphics/stml/YStmlContainer.h"
#include "runtime/xml/YXMLParseHandler.h"

#include <cstdint>
#include <vector>

class YAlphaMask;
class YBitmap;
class YStmlParagraph;
class YStmlRow;
class YXMLAttributeList;

/// One numbered image of a document: a bitmap painted in its own colours or a mask painted
/// tinted; both borrowed.
struct YStmlImageSlot
{
    uint32_t id = 0xFFFFFFFFu;
    YBitmap* image = nullptr;
    YAlphaMask* mask = nullptr;
};

/// One tag recorded in a tag set.
struct YStmlTagEntry
{
    YString name;
    YStmlAttributes attributes;
    bool closing = false;
};

/// A user-defined tag that expands into the tags recorded under its name.
struct YStmlTagSet
{
    YString name;
    std::vector<YStmlTagEntry> entries;
};

/// A parsed styled text ("stml"): the root container of the element tree, its numbered images,
/// and the parser that builds the tree from markup. The document is the handler of the XML
/// reader's event mode; it interprets every tag by itself, so tags need not be balanced or
/// closed. Captions own and paint documents. GUI thread.
///
/// Tag sets expand when a tag names them; a tag set that is reached again while it expands
/// (directly or through other tag sets), nesting deeper than `kMaxExpansionDepth`, or more than
/// `kMaxExpandedTags` expanded tags in one text end the parse with a `YException`; what was
/// built until then stays. Rows open more than `kMaxRowDepth` deep ignore further rows.
class YStmlDocument : public YStmlContainer, public YXMLParseHandler
{
public:
    static constexpr int32_t kImageSlots = 64;
    static constexpr int32_t kMaxExpansionDepth = 16;
    static constexpr int32_t kMaxExpandedTags = 65536;
    static constexpr int32_t kMaxRowDepth = 32;

    /// An empty document; singleLine makes its paragraphs start single-line.
    explicit YStmlDocument(bool singleLine = false);
    /// The copy a copied caption gets: the elements deep-copied, the image slots as they are (the
    /// same rasters), an empty parse state and the same single-line default.
    YStmlDocument(const YStmlDocument& other);
    ~YStmlDocument() override;

    /// A plain container holding copies of the elements (no images, no parse state).
    YStmlElement* Clone() const override;

    /// `Reset`, then the markup through the XML reader's event mode. Throws the reader's
    /// `YException` for malformed markup and the tag-set failures above; elements made before
    /// stay in the tree.
    void Parse(const YString& markup);
    /// `Parse` of a help text with the built-in help tag sets in front.
    void ParseHelp(const YString& text);
    /// Empties the parse state and deletes the tag sets; keeps the tree, the row stack and the
    /// single-line default.
    void Reset();

    /// The reader's events.
    bool OnTag(const YString& name, const YStmlAttributes& attributes, bool closing);
    bool OnText(const YString& text);

    /// Registers a numbered image in the first free slot from the id's hash slot on; false when
    /// all slots are taken. An id already registered is replaced.
    bool SetImage(uint32_t id, YBitmap* image, YAlphaMask* mask);
    /// The slot holding id, or null.
    const YStmlImageSlot* FindImage(uint32_t id) const;

    /// A text that code puts into markup (a menu item, preset or folder name) with the markup
    /// characters written as entities, so that it shows as it is and cannot add tags.
    static YString Escape(const YString& text);
    /// Whether name is one of the markup's own tags (b, li, center, hline, ...), without regard to
    /// case.
    static bool IsTagName(const YString& name);
    /// The built-in help tag sets, in the order help windows put them in front of a help text.
    static const char* HelpTagSets();

    /// The tag sets, in definition order.
    const std::vector<YStmlTagSet>& TagSets() const { return m_tagSets; }
    bool SingleLineDefault() const { return m_singleLineDefault; }

private:
    bool Element(const YString& name, YXMLAttributeList& attributes, bool end) override;
    bool Text(const YString& text) override;

    void UpdateCurrentRun();
    void EnsureParagraph();
    void NewParagraph();
    void ParagraphStart(const YStmlAttributes& attributes);
    void ParagraphEnd() { m_currentParagraph = nullptr; }
    void AddInlineElement(YStmlElement* element);
    void PushFont(int32_t font);
    void PushColor(int32_t index, YColor explicitColor);
    void PopFont();
    void PopColor();
    void OpenRow(YStmlRow* row);
    void CloseRow();
    void ListItem(const YStmlAttributes& attributes);
    void ExpandTagSets(const YString& name, bool closing);
    template <class Box> void BlockElement(const YStmlAttributes& attributes);

    YStmlImageSlot m_images[kImageSlots];
    std::vector<int32_t> m_fontStack;
    std::vector<int32_t> m_colorStack;
    std::vector<YColor> m_explicitColorStack;
    std::vector<uint8_t> m_alphaStack;
    int32_t m_inverseDepth = 0;
    YStmlContainer* m_currentContainer = nullptr;
    YStmlParagraph* m_currentParagraph = nullptr;
    std::vector<YStmlRow*> m_rowStack;
    uint8_t m_alignment = 0;
    bool m_singleLineDefault = false;
    std::vector<YStmlTagSet> m_tagSets;
    int32_t m_definingTagSet = -1;
    std::vector<int32_t> m_expanding;
    int32_t m_expandedTags = 0;
};
