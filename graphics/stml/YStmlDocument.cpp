/*
 * Builds a tree of paragraphs, rows, cells and boxes from markup. The parser's tags and text
 * arrive in Element and Text and go on to OnTag and OnText, which append to the current container
 * and paragraph. Style tags push and pop stacks, whose top entries are written into the run that
 * takes the next text. Tag sets record tags under a name and feed them back through OnTag when
 * that name is used. Between a row's start and its first cell, and between cells, there is no
 * current container, and content found there is dropped.
 */
#include "graphics/stml/YStmlDocument.h"

#include "foundation/core/YException.h"
#include "foundation/core/YStringSwitch.h"
#include "graphics/names/YStdNames.h"
#include "graphics/stml/YStmlCell.h"
#include "graphics/stml/YStmlHLine.h"
#include "graphics/stml/YStmlImage.h"
#include "graphics/stml/YStmlIndicator.h"
#include "graphics/stml/YStmlParagraph.h"
#include "graphics/stml/YStmlRectangle.h"
#include "graphics/stml/YStmlRow.h"
#include "runtime/xml/YXMLAttributeList.h"
#include "runtime/xml/YXMLLineReader.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>

namespace
{
// The order matters: it must match kTagNames, and OnTag turns the runs b to normal, cd to cblue
// and left to justify into table indexes or alignment values by subtracting the first of the run.
enum Tag : int32_t
{
    kB, kI, kS, kL1, kL2, kL3, kL4, kNormal, kCd, kCred, kCgreen, kCblue, kCi, kC, kAlpha, kLeft, kCenter, kRight,
    kJustify, kP, kHeader1, kHeader2, kTr, kTd, kImg, kHline, kRectangle, kIndicator, kLi, kSpacer, kTagSet, kTagCount
};
const char* const kTagNames[kTagCount] = {"b",       "i",       "s",      "l1",     "l2",      "l3",     "l4",
                                          "normal",  "cd",      "cred",   "cgreen", "cblue",   "ci",     "c",
                                          "alpha",   "left",    "center", "right",  "justify", "p",      "header1",
                                          "header2", "tr",      "td",     "img",    "hline",   "rectangle",
                                          "indicator", "li",    "spacer", "tagset"};
const YStringSwitch<kTagCount> kTags(kTagNames);

const YHashedName kName = YHashedName::FromLiteral("name");
const YHashedName kColor = YHashedName::FromLiteral("color");
const YHashedName kValue = YHashedName::FromLiteral("value");
const YHashedName kSize = YHashedName::FromLiteral("size");

const YStmlAttributes kNoAttributes;

// Folds the four bytes of the id together and keeps six bits, a slot from 0 to 63. The id 0x102
// gives 1 xor 2, slot 3.
uint32_t HashSlot(uint32_t id)
{
    return (id ^ (id >> 8) ^ (id >> 16) ^ (id >> 24)) & 63u;
}

YException TagSetFailure(const char* before, const YString& name, const char* after)
{
    YString message(before);
    message.Append(name.Ref());
    message.Append(YString(after).Ref());
    return YException(YString(), message, 0);
}
} // namespace

YStmlDocument::YStmlDocument(bool singleLine) : m_singleLineDefault(singleLine)
{
    Reset();
}

// The base clones the children and the image table is copied, but the parse state starts afresh:
// the other document's current container and paragraph point into its own tree.
YStmlDocument::YStmlDocument(const YStmlDocument& other)
    : YStmlContainer(other), YXMLParseHandler(), m_singleLineDefault(other.m_singleLineDefault)
{
    std::copy(std::begin(other.m_images), std::end(other.m_images), std::begin(m_images));
    Reset();
}

YStmlDocument::~YStmlDocument() = default;

// The clone is a plain container with the background and the children; the image table and the
// parse state stay behind.
YStmlElement* YStmlDocument::Clone() const
{
    return new YStmlContainer(static_cast<const YStmlContainer&>(*this));
}

// Every style stack gets one base entry that the closing tags never remove, so back() is valid at
// any time. The children are kept, so parsing a second text appends to the first.
void YStmlDocument::Reset()
{
    m_fontStack.assign(1, -1);
    m_colorStack.assign(1, -1);
    m_explicitColorStack.assign(1, YColor());
    m_alphaStack.assign(1, 255);
    m_inverseDepth = 0;
    m_currentContainer = this;
    m_currentParagraph = nullptr;
    m_definingTagSet = -1;
    m_alignment = 0;
    m_tagSets.clear();
    m_expanding.clear();
    m_expandedTags = 0;
}

void YStmlDocument::Parse(const YString& markup)
{
    Reset();
    YXMLLineReader reader(markup);
    YXMLNode::ParseXML(*this, reader);
}

const char* YStmlDocument::HelpTagSets()
{
    return "<tagset name=name><l1><cred></tagset>"
           "<tagset name=shortcut><p><cgreen></tagset>"
           "<tagset name=shortcutnop><cgreen></tagset>"
           "<tagset name=control><cgreen></tagset>"
           "<tagset name=value><cgreen></tagset>"
           "<tagset name=reference><cred><i></tagset>"
           "<tagset name=symbol><cgreen></tagset>"
           "<tagset name=example><i></tagset>"
           "<tagset name=range><cgreen></tagset>"
           "<tagset name=module><b><cred></tagset>";
}

// The definitions go in front because a set must be known before the text uses its name. A set of
// the same name in the text adds to the one here, since expansion runs through all matches.
void YStmlDocument::ParseHelp(const YString& text)
{
    YString markup(HelpTagSets());
    markup.Append(text.Ref());
    Parse(markup);
}

// Knows the built-in names only, not those defined by a tag set.
bool YStmlDocument::IsTagName(const YString& name)
{
    return kTags.Find(name) >= 0;
}

YString YStmlDocument::Escape(const YString& text)
{
    YString result;
    for (int32_t i = 0; i < text.Length(); ++i)
    {
        // The five characters with a meaning in markup become entities, so "a<b" turns into
        // "a&lt;b"; all others are copied as they are.
        const char16_t c = text[i];
        const char* entity = c == u'&' ? "&amp;" : c == u'<' ? "&lt;" : c == u'>' ? "&gt;" : c == u'"' ? "&quot;"
                                                                                   : c == u'\'' ? "&apos;" : nullptr;
        if (entity != nullptr)
            result.Append(YString(entity).Ref());
        else
            result.Append(YString(std::u16string_view(&c, 1)).Ref());
    }
    return result;
}

bool YStmlDocument::SetImage(uint32_t id, YBitmap* image, YAlphaMask* mask)
{
    const uint32_t start = HashSlot(id);
    int32_t free = -1;
    for (uint32_t step = 0; step < kImageSlots; ++step)
    {
        // The mask wraps the search around: from slot 62 it goes on to 63, 0 and 1.
        YStmlImageSlot& slot = m_images[(start + step) & 63u];
        if (slot.id == id)
        {
            slot.image = image;
            slot.mask = mask;
            return true;
        }
        // Only the first free slot is remembered and the search goes on, because the id may be
        // stored further along and must not be entered twice.
        if (free < 0 && slot.id == 0xFFFFFFFFu)
            free = static_cast<int32_t>((start + step) & 63u);
    }
    // The table is full and does not hold this id; nothing is changed.
    if (free < 0)
        return false;
    m_images[free] = YStmlImageSlot{id, image, mask};
    return true;
}

// Free slots do not end the search. The result points into the table, so a later SetImage for the
// same id shows through it.
const YStmlImageSlot* YStmlDocument::FindImage(uint32_t id) const
{
    const uint32_t start = HashSlot(id);
    for (uint32_t step = 0; step < kImageSlots; ++step)
    {
        const YStmlImageSlot& slot = m_images[(start + step) & 63u];
        if (slot.id == id)
            return &slot;
    }
    return nullptr;
}

bool YStmlDocument::Element(const YString& name, YXMLAttributeList& attributes, bool end)
{
    // OnTag takes its own list type because tag sets keep the attributes for later and feed them
    // back without a parser.
    YStmlAttributes copy;
    copy.reserve(static_cast<size_t>(attributes.GetCount()));
    for (const YXMLAttribute* a = attributes.GetFirst(); a != nullptr; a = a->m_next)
        copy.push_back(YStmlAttribute{a->m_key, a->m_value});
    return OnTag(name, copy, end);
}

bool YStmlDocument::Text(const YString& text)
{
    return OnText(text);
}

bool YStmlDocument::OnText(const YString& text)
{
    if (m_currentContainer == nullptr)
        return false;
    EnsureParagraph();
    YStmlRun& last = *m_currentParagraph->runs[m_currentParagraph->runs.Count() - 1];
    // White space is trimmed only while the paragraph is still empty; in later text it separates
    // words and has to stay. Blank text leaves the run empty, so the text after it is trimmed too.
    if (m_currentParagraph->runs.Count() == 1 && last.text.IsEmpty())
    {
        YString trimmed = text;
        trimmed.TrimLeft();
        last.text.Append(trimmed.Ref());
    }
    else
        last.text.Append(text.Ref());
    return false;
}

void YStmlDocument::NewParagraph()
{
    auto* paragraph = new YStmlParagraph;
    // Bit 0x10 is the single-line flag and the bits below hold the last alignment set: right (2)
    // in a single-line document gives 0x12.
    paragraph->flags = static_cast<uint8_t>((m_alignment & ~0x10) | (m_singleLineDefault ? 0x10 : 0));
    m_currentContainer->Add(paragraph);
    // Must be set before UpdateCurrentRun, which would otherwise find no paragraph and call back
    // into this method without end.
    m_currentParagraph = paragraph;
    UpdateCurrentRun();
}

void YStmlDocument::EnsureParagraph()
{
    if (m_currentParagraph == nullptr)
        NewParagraph();
}

void YStmlDocument::UpdateCurrentRun()
{
    // Without a container only the stacks change; the next new paragraph picks up their top
    // entries.
    if (m_currentContainer == nullptr)
        return;
    EnsureParagraph();
    // An empty last run is restyled instead of followed by another, so "<b><cred>" leaves one run,
    // not two. The index relies on a paragraph holding at least one run from the start.
    if (!m_currentParagraph->runs[m_currentParagraph->runs.Count() - 1]->text.IsEmpty())
        m_currentParagraph->runs.Add(new YStmlRun);
    YStmlRun& run = *m_currentParagraph->runs[m_currentParagraph->runs.Count() - 1];
    run.fontIndex = m_fontStack.back();
    run.colorIndex = m_colorStack.back();
    run.explicitColor = m_explicitColorStack.back();
    run.alpha = m_alphaStack.back();
    run.inverse = m_inverseDepth > 0;
}

void YStmlDocument::ParagraphStart(const YStmlAttributes& attributes)
{
    if (m_currentContainer == nullptr)
        return;
    NewParagraph();
    m_currentParagraph->ParseAttributes(attributes);
}

// Takes over the element, and deletes it when there is no container to put it in.
void YStmlDocument::AddInlineElement(YStmlElement* element)
{
    if (m_currentContainer == nullptr)
    {
        delete element;
        return;
    }
    UpdateCurrentRun();
    YStmlRun& run = *m_currentParagraph->runs[m_currentParagraph->runs.Count() - 1];
    // The space makes the run count as filled, so the second UpdateCurrentRun opens a new one.
    // Without it, following text would end up in the element's run.
    run.text = YString(" ");
    run.element.reset(element);
    UpdateCurrentRun();
}

void YStmlDocument::PushFont(int32_t font)
{
    m_fontStack.push_back(font);
    UpdateCurrentRun();
}

void YStmlDocument::PopFont()
{
    // A closing tag without an opening one leaves the base entry in place.
    if (m_fontStack.size() > 1)
        m_fontStack.pop_back();
    UpdateCurrentRun();
}

void YStmlDocument::PushColor(int32_t index, YColor explicitColor)
{
    // The two colour stacks grow and shrink together, since a run takes the top of both.
    m_colorStack.push_back(index);
    m_explicitColorStack.push_back(explicitColor);
    UpdateCurrentRun();
}

void YStmlDocument::PopColor()
{
    if (m_colorStack.size() > 1)
    {
        m_colorStack.pop_back();
        m_explicitColorStack.pop_back();
    }
    UpdateCurrentRun();
}

template <class Box> void YStmlDocument::BlockElement(const YStmlAttributes& attributes)
{
    if (m_currentContainer == nullptr)
        return;
    auto* box = new Box;
    m_currentContainer->Add(box);
    box->ParseAttributes(attributes);
    // The box stands in the container beside the paragraphs. Text after it must not continue in
    // the paragraph above, so that one is ended.
    ParagraphEnd();
}

void YStmlDocument::OpenRow(YStmlRow* row)
{
    m_currentContainer->Add(row);
    m_rowStack.push_back(row);
    // Content has no place in the row itself; the container comes back with its first cell.
    m_currentContainer = nullptr;
    ParagraphEnd();
}

void YStmlDocument::CloseRow()
{
    if (m_rowStack.empty())
        return;
    m_rowStack.pop_back();
    if (m_rowStack.empty())
        m_currentContainer = this;
    else
    {
        YStmlRow& row = *m_rowStack.back();
        // The closed row lay in the last cell of the enclosing row, so content continues there.
        m_currentContainer = row.children.Count() > 0 ? &row.Cell(row.children.Count() - 1) : nullptr;
    }
    ParagraphEnd();
}

// A list item is a row of two cells, an autosized one with the bullet icon and one for the text,
// and it is closed by CloseRow like any other row.
void YStmlDocument::ListItem(const YStmlAttributes& attributes)
{
    int32_t size = 2;
    for (const YStmlAttribute& a : attributes)
        if (Is(a, kSize))
            size = ParseDecimal(a.value);
    const char* bullet = size == 1 ? "bullet1" : size == 2 ? "bullet2" : "bullet3";
    auto* row = new YStmlRow;
    auto* icon = new YStmlCell;
    icon->autosize = true;
    icon->valign = 1;
    auto* image = new YStmlImage;
    image->source = YStmlImage::kIcon;
    image->valign = 1;
    // The length 7 fits all three bullet names and has to change with them. An icon that is not
    // found falls back to id 0.
    image->id = static_cast<uint32_t>(std::max(YStdNames::Icons().Find(YStringRef(bullet, 7, YStringKind::Literal)), 0));
    icon->Add(image);
    row->Add(icon);
    auto* text = new YStmlCell;
    row->Add(text);
    OpenRow(row);
    // Has to follow OpenRow, which clears the current container.
    m_currentContainer = text;
}

void YStmlDocument::ExpandTagSets(const YString& name, bool closing)
{
    for (int32_t k = 0; k < static_cast<int32_t>(m_tagSets.size()); ++k)
    {
        if (CompareNoCase(m_tagSets[size_t(k)].name.Ref(), name.Ref()) != 0)
            continue;
        // The list holds the sets being expanded at this moment, so finding k in it means the set
        // has been reached from within itself.
        if (std::find(m_expanding.begin(), m_expanding.end(), k) != m_expanding.end())
            throw TagSetFailure("The tag set '", name, "' names itself, directly or through other tag sets.");
        if (static_cast<int32_t>(m_expanding.size()) >= kMaxExpansionDepth)
            throw TagSetFailure("Tag sets are nested too deeply at '", name, "'.");
        // An exception from the tags below skips the matching pop; Reset empties the list before
        // the next parse.
        m_expanding.push_back(k);
        // A copy of the entries: what they expand to may define further tag sets, which moves
        // the list of sets.
        const std::vector<YStmlTagEntry> entries = m_tagSets[size_t(k)].entries;
        const auto feed = [&](const YStmlTagEntry& entry, bool asClosing) {
            // The depth limit alone does not bound the work: sets that each name the next one
            // twice double the tags at every level. The count therefore runs over the whole parse.
            if (++m_expandedTags > kMaxExpandedTags)
                throw TagSetFailure("Tag sets expand to too many tags at '", name, "'.");
            OnTag(entry.name, entry.attributes, asClosing);
        };
        // Opening replays the entries as recorded. Closing walks them backwards and closes those
        // that open something: a set of b and cred closes cred first, then b, so the stacks unwind
        // in the right order.
        if (!closing)
            for (const YStmlTagEntry& entry : entries)
                feed(entry, entry.closing);
        else
            for (auto it = entries.rbegin(); it != entries.rend(); ++it)
                if (!it->closing)
                    feed(*it, true);
        m_expanding.pop_back();
    }
}

bool YStmlDocument::OnTag(const YString& name, const YStmlAttributes& attributes, bool closing)
{
    const int32_t tag = kTags.Find(name);
    // Tested before the recording below, as the closing tag would otherwise be recorded into the
    // set instead of ending it.
    if (tag == kTagSet)
    {
        if (closing)
            m_definingTagSet = -1;
        else
        {
            YStmlTagSet set;
            for (const YStmlAttribute& a : attributes)
                if (Is(a, kName))
                    set.name = a.value.GetString();
            m_tagSets.push_back(std::move(set));
            m_definingTagSet = static_cast<int32_t>(m_tagSets.size()) - 1;
        }
        return false;
    }
    // While a set is being defined its tags are only recorded and have no effect on the document.
    if (m_definingTagSet >= 0)
    {
        m_tagSets[size_t(m_definingTagSet)].entries.push_back(YStmlTagEntry{name, attributes, closing});
        return false;
    }
    switch (tag)
    {
    case kB: case kI: case kS: case kL1: case kL2: case kL3: case kL4: case kNormal:
    {
        // Indexed in enum order: l1 is three after b and selects font 4; normal comes last and
        // selects font 0.
        static constexpr int32_t kFonts[] = {1, 2, 3, 4, 5, 6, 7, 0};
        if (closing)
            PopFont();
        else
            PushFont(kFonts[tag - kB]);
        return false;
    }
    case kCd: case kCred: case kCgreen: case kCblue:
    {
        static constexpr int32_t kColors[] = {0, 2, 3, 4};
        if (closing)
            PopColor();
        else
            PushColor(kColors[tag - kCd], YColor());
        return false;
    }
    case kCi:
        m_inverseDepth += closing ? -1 : 1;
        // Depth is counted, so nested ci tags stay inverse until the outermost one is closed.
        UpdateCurrentRun();
        return false;
    case kC:
        if (closing)
            PopColor();
        else
            for (const YStmlAttribute& a : attributes)
                if (Is(a, kColor))
                    PushColor(0, ParseHexColor(a.value));
        return false;
    case kAlpha:
        if (closing)
        {
            if (m_alphaStack.size() > 1)
                m_alphaStack.pop_back();
        }
        else
        {
            uint8_t alpha = 255;
            for (const YStmlAttribute& a : attributes)
                if (Is(a, kValue))
                    alpha = static_cast<uint8_t>(a.value.GetInt());
            // Pushed even when no value is given, so that the closing tag removes this entry and
            // not an outer one.
            m_alphaStack.push_back(alpha);
        }
        UpdateCurrentRun();
        return false;
    case kLeft: case kCenter: case kRight: case kJustify:
        if (closing)
            ParagraphEnd();
        else
        {
            // Left, center, right and justify become 0 to 3. It is set before the paragraph starts
            // because NewParagraph copies it into the flags.
            m_alignment = static_cast<uint8_t>(tag - kLeft);
            ParagraphStart(attributes);
        }
        return false;
    case kP:
        if (closing)
            ParagraphEnd();
        else
            ParagraphStart(attributes);
        return false;
    case kHeader1: case kHeader2:
        if (closing)
        {
            // The font goes first, so that both new paragraphs take the outer one. The first of
            // them stays empty and separates the header from the text that fills the second.
            PopFont();
            ParagraphStart(kNoAttributes);
            ParagraphStart(kNoAttributes);
        }
        else
        {
            // A header with no open paragraph before it, as at the start of a cell, gets no empty
            // paragraph above.
            if (m_currentParagraph != nullptr)
            {
                ParagraphStart(attributes);
                ParagraphStart(attributes);
            }
            // The same fonts as l1 and l2.
            PushFont(tag == kHeader1 ? 4 : 5);
        }
        return false;
    case kTr:
        if (closing)
            CloseRow();
        else if (m_currentContainer != nullptr && static_cast<int32_t>(m_rowStack.size()) < kMaxRowDepth)
        {
            auto* row = new YStmlRow;
            row->ParseAttributes(attributes);
            OpenRow(row);
        }
        return false;
    case kTd:
        if (m_rowStack.empty())
            return false;
        if (closing)
        {
            if (m_rowStack.back()->children.Count() > 0)
            {
                m_currentContainer = nullptr;
                ParagraphEnd();
            }
        }
        else
        {
            auto* cell = new YStmlCell;
            // The row owns the cell before its attributes are parsed, so the cell is not lost if
            // parsing throws.
            m_rowStack.back()->Add(cell);
            cell->ParseAttributes(attributes);
            m_currentContainer = cell;
            ParagraphEnd();
        }
        return false;
    case kLi:
        if (closing)
            CloseRow();
        else if (m_currentContainer != nullptr && static_cast<int32_t>(m_rowStack.size()) < kMaxRowDepth)
            ListItem(attributes);
        return false;
    case kSpacer:
        // Handled as ordinary text, so at the start of a paragraph the space is trimmed away.
        OnText(YString(" "));
        return false;
    default:
        break;
    }
    if (!closing)
    {
        switch (tag)
        {
        case kImg:
            if (m_currentContainer != nullptr)
            {
                auto* image = new YStmlImage;
                // Added first so that the paragraph's run owns the image while its attributes are
                // parsed; the container test above ensures that it was not deleted.
                AddInlineElement(image);
                image->ParseAttributes(attributes);
            }
            return false;
        case kHline: BlockElement<YStmlHLine>(attributes); return false;
        case kRectangle: BlockElement<YStmlRectangle>(attributes); return false;
        case kIndicator: BlockElement<YStmlIndicator>(attributes); return false;
        default: break;
        }
    }
    // An opening tag gets here only if its name is not built in, so a tag set named "b" is never
    // opened. A name that matches no set has no effect.
    ExpandTagSets(name, closing);
    return false;
}
