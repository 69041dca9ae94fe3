#pragma once

#include "foundation/containers/YPointerArray.h"
#include "foundation/text/YString.h"
#include "gui/captions/YCaption.h"

#include <cstdint>
#include <memory>

/// One node of a tree control: its place in the tree (parent, siblings, depth, the children it
/// owns in display order), its state byte and the caption its row shows. The tree control's logic
/// works on these records alone; a tree over nodes of its own derives its record from this one
/// (the derived part is owned by the node and goes with it) and may name its nodes otherwise
/// (`GetName`). GUI thread.
class YTreeItem
{
public:
    /// Bits of the state byte: the check state (0 unchecked, 1 checked, 2 and 3 further states of
    /// the check box), enabled, selected (added only while painting), open, has a check box.
    static constexpr uint8_t kCheckMask = 0x03, kEnabled = 0x04, kSelected = 0x08, kOpen = 0x10, kHasCheckBox = 0x20;
    /// The caption's text flags: one line ("left,center").
    static constexpr uint8_t kCaptionAlignment = 24;

    /// A new root: enabled, open, unchecked, with a check box and an empty one-line caption.
    YTreeItem();
    /// Deletes the children and their subtrees (`DeleteChildren`).
    virtual ~YTreeItem();
    YTreeItem(const YTreeItem&) = delete;
    YTreeItem& operator=(const YTreeItem&) = delete;

    /// Appends child as the last child (owned from here on, also when appending fails): its
    /// parent, depth and sibling links follow. Returns child.
    YTreeItem* AddChild(std::unique_ptr<YTreeItem> child);
    /// Appends a new standard item.
    YTreeItem* AddChild() { return AddChild(std::make_unique<YTreeItem>()); }
    /// Empties the children: with deleteItems every descendant is deleted (without recursion, so
    /// any depth is safe), else they are only forgotten; with freeArray the storage goes too.
    void DeleteChildren(bool deleteItems, bool freeArray);
    /// Deletes child (one of this item's children; nothing for another item) with its subtree;
    /// its neighbours link to each other.
    void RemoveChild(YTreeItem* child);

    YTreeItem* GetParent() const noexcept { return m_parent; }
    YTreeItem* GetNextSibling() const noexcept { return m_next; }
    YTreeItem* GetPreviousSibling() const noexcept { return m_previous; }
    /// Depth: 0 for a root, the parent's depth + 1.
    int32_t GetLevel() const noexcept { return m_level; }
    int32_t GetChildCount() const noexcept { return m_children.Count(); }
    /// The child at 0 <= index < `GetChildCount` (checked by the caller).
    YTreeItem* GetChild(int32_t index) const noexcept { return m_children[index]; }
    bool HasChildren() const noexcept { return m_children.Count() > 0; }
    /// The item after this one in depth-first order inside top's subtree (this one's children
    /// first when descend), null past its end. Walks of any depth run on this without recursion.
    YTreeItem* NextInSubtree(const YTreeItem& top, bool descend) const noexcept;
    /// Whether this item lies inside item's subtree (item itself excluded).
    bool IsDescendantOf(const YTreeItem* item) const noexcept;

    uint8_t GetFlags() const noexcept { return m_flags; }
    /// The check state, 0..3.
    int32_t GetCheckState() const noexcept { return m_flags & kCheckMask; }
    /// Keeps the state's low two bits.
    void SetCheckState(int32_t state) noexcept { m_flags = static_cast<uint8_t>((m_flags & ~kCheckMask) | (state & kCheckMask)); }
    bool IsEnabled() const noexcept { return (m_flags & kEnabled) != 0; }
    void SetEnabled(bool on) noexcept { SetFlag(kEnabled, on); }
    bool IsOpen() const noexcept { return (m_flags & kOpen) != 0; }
    void SetOpen(bool on) noexcept { SetFlag(kOpen, on); }
    bool HasCheckBox() const noexcept { return (m_flags & kHasCheckBox) != 0; }
    void SetHasCheckBox(bool on) noexcept { SetFlag(kHasCheckBox, on); }

    /// The caption holder (detach before writing, as `YSharedCaption`'s setters do).
    YSharedCaption& Caption() noexcept { return m_caption; }
    const YSharedCaption& Caption() const noexcept { return m_caption; }
    /// The text that finds the item among its siblings in a stored state and a stored path: the
    /// caption's text here.
    virtual YString GetName() const { return m_caption.GetText(); }

private:
    void SetFlag(uint8_t bit, bool on) noexcept { m_flags = static_cast<uint8_t>(on ? m_flags | bit : m_flags & ~bit); }

    YTreeItem* m_parent = nullptr;
    YTreeItem* m_next = nullptr;
    YTreeItem* m_previous = nullptr;
    int32_t m_level = 0;
    YPointerArray<YTreeItem> m_children;
    uint8_t m_flags = kEnabled | kOpen | kHasCheckBox;
    YSharedCaption m_caption;
};
