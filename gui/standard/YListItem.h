#pragma once

#include "foundation/containers/YPointerArray.h"
#include "foundation/core/YColor.h"
#include "foundation/text/YString.h"
#include "graphics/raster/YRect.h"
#include "gui/captions/YCaption.h"

#include <algorithm>
#include <cstdint>

class YDrawer;
class YItemListControl;
class YListBox;

/// One row of a list control (list box, popup menu): its state bits, its caption and the hooks
/// through which a row may measure, colour, paint or answer the mouse itself. List controls reach
/// their rows only through this interface and `YListItemModel`. GUI thread.
class YListItem
{
public:
    /// Bits of the state byte: the check state (0 unchecked, 1 checked, 2 third state), enabled,
    /// marked (selected in a multi-selection list), a carried flag without meaning for list rows,
    /// has a check box.
    static constexpr uint8_t kCheckMask = 0x03, kEnabled = 0x04, kMarked = 0x08, kCarried = 0x10, kHasCheckBox = 0x20;

    virtual ~YListItem() = default;

    /// The state byte of the bits above.
    virtual uint8_t GetState() const = 0;
    virtual bool HasCheckBox() const = 0;
    virtual void SetHasCheckBox(bool has) = 0;
    /// 0, 1 or 2.
    virtual int8_t GetCheckState() const = 0;
    /// Any state is held to 0..2.
    virtual void SetCheckState(int32_t state) = 0;
    virtual bool IsEnabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsMarked() const = 0;
    virtual void SetMarked(bool marked) = 0;
    /// The height the row needs in list at a width, being the selected row or not.
    virtual int32_t MeasureHeight(YItemListControl& list, int32_t width, bool selected) = 0;
    /// The same measured with the list's measuring drawer, and in stableFrom the least width from
    /// which on the row's height is this one at every width (-1 when the row cannot tell, so a
    /// list measures it again at another width). By default `MeasureHeight` and -1.
    virtual int32_t MeasureHeightWith(YItemListControl& list, YDrawer& drawer, int32_t width, bool selected,
                                      int32_t& stableFrom);
    /// What the row shows (a new reference).
    virtual YSharedCaption GetCaption() const = 0;
    /// The caption block the row shows now, taking no reference: a list compares it with the one
    /// it measured to tell whether the row changed. By default the block of `GetCaption`.
    virtual const YCaption* ShownCaption() const { return GetCaption().Get(); }
    /// The row's own fill and outline (both start transparent); true when the style must not
    /// paint the row's background.
    virtual bool GetRowColors(YListBox&, uint8_t, const YRect&, YColor&, YColor&) { return false; }
    /// Paints the whole row itself; true when the row is finished.
    virtual bool Paint(YListBox&, YDrawer&, const YRect&, uint8_t, int32_t) { return false; }
    /// Whether `GetText` gives the row's text for look-ups by text.
    virtual bool HasText() const { return false; }
    virtual YString GetText() const { return YString(); }
    /// The left press, the left double click and the right press on the row; true: handled.
    virtual bool OnPress(YListBox&) { return false; }
    virtual bool OnDoubleClick(YListBox&) { return false; }
    virtual bool OnRightPress(YListBox&) { return false; }
};

/// The plain row: one byte per state flag (unchecked, enabled, not marked, with a check box) and
/// a shared caption, measured by the caption's height at the row's width (its minimal height
/// while the width is below 1).
class YPlainListItem : public YListItem
{
public:
    /// A row showing caption (an empty holder gets a new caption of its own).
    explicit YPlainListItem(YSharedCaption caption);

    uint8_t GetState() const override;
    bool HasCheckBox() const override { return m_hasCheckBox != 0; }
    void SetHasCheckBox(bool has) override { m_hasCheckBox = has ? 1 : 0; }
    int8_t GetCheckState() const override { return m_checkState; }
    void SetCheckState(int32_t state) override;
    bool IsEnabled() const override { return m_enabled != 0; }
    void SetEnabled(bool enabled) override { m_enabled = enabled ? 1 : 0; }
    bool IsMarked() const override { return m_marked != 0; }
    void SetMarked(bool marked) override { m_marked = marked ? 1 : 0; }
    int32_t MeasureHeight(YItemListControl& list, int32_t width, bool selected) override;
    /// The caption's height at the width: at any width its widest unwrapped line fits in, and
    /// while the list has no width yet (below 1), the height it has unwrapped (and stableFrom that
    /// line's width).
    int32_t MeasureHeightWith(YItemListControl& list, YDrawer& drawer, int32_t width, bool selected,
                              int32_t& stableFrom) override;
    YSharedCaption GetCaption() const override { return m_caption; }
    const YCaption* ShownCaption() const override { return m_caption.Get(); }

    /// The caption holder itself, for changes (detach before writing).
    YSharedCaption& Caption() noexcept { return m_caption; }

private:
    YSharedCaption m_caption;
    int8_t m_checkState = 0;
    uint8_t m_enabled = 1;
    uint8_t m_marked = 0;
    uint8_t m_carried = 0;
    uint8_t m_hasCheckBox = 1;
};

/// An ordered collection of rows as a list control sees it.
class YListItemModel
{
public:
    virtual ~YListItemModel() = default;
    /// Called before every walk over the rows (paint, layout, measuring); a model may refresh.
    virtual void Update() {}
    virtual int32_t GetCount() const = 0;
    /// The row at index (0 <= index < `GetCount`, checked by the caller).
    virtual YListItem* GetItem(int32_t index) const = 0;
    /// The index of a row, -1 when absent.
    virtual int32_t IndexOf(const YListItem* item) const = 0;
    /// Moves one row to another index; true.
    virtual bool MoveItem(int32_t from, int32_t to) = 0;
};

/// The standard model: a growable array of rows, owning them or not.
class YListItemArray : public YListItemModel
{
public:
    explicit YListItemArray(bool ownsItems) noexcept : m_ownsItems(ownsItems) {}
    ~YListItemArray() override;
    YListItemArray(const YListItemArray&) = delete;
    YListItemArray& operator=(const YListItemArray&) = delete;

    int32_t GetCount() const override { return m_items.Count(); }
    YListItem* GetItem(int32_t index) const override { return m_items[index]; }
    /// Pointer comparison, first match.
    int32_t IndexOf(const YListItem* item) const override;
    /// Equal indices: nothing. Both indices held to 0..count-1; the rows between shift one place
    /// towards from.
    bool MoveItem(int32_t from, int32_t to) override;

    /// Appends a row (made with new when the array owns its rows: owned from here on, also when
    /// appending fails).
    void Add(YListItem* item);
    /// Removes every row (deleting owned ones).
    void Clear() noexcept;
    /// Removes the row at a valid index (deleting an owned one); the rows after it move up.
    void Remove(int32_t index) noexcept;
    /// Orders the rows by less (a strict weak order), keeping equal rows in their order.
    template <typename Less> void StableSort(Less less)
    {
        std::stable_sort(m_items.begin(), m_items.end(), less);
    }
    bool OwnsItems() const noexcept { return m_ownsItems; }

private:
    YPointerArray<YListItem> m_items;
    bool m_ownsItems;
};
