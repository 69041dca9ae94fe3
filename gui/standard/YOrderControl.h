#pragma once

#include "gui/standard/YOrderModel.h"
#include "gui/standard/YValueControl.h"
#include "runtime/events/YEvent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class YParameter;

/// A few items (two to twelve) side by side in a row (or stacked in a column) whose order the
/// user changes by dragging one of them along the row. The order is published as one normalised
/// value (`YOrderModel`: the permutation's number / (12! - 1)), so it is stored and automated like
/// any parameter, and every value decodes to a valid order. The selected item is painted last
/// and framed; an item tied to an on/off parameter (its switch) is dimmed while off, and a double
/// click toggles the switch. The keys move the selection only; only a drag reorders. GUI thread.
class YOrderControl : public YValueControl
{
public:
    /// Bits of `layoutFlags`.
    static constexpr uint8_t kVertical = 0x01, kHighlightFrame = 0x02;

    struct Item
    {
        YRect rect{0, 0, -1, -1};
        YSharedCaption caption;
        YColor colour{0xFFFFFFFFu};
    };

    /// An order control publishing into boundValue (not owned; may be null).
    YOrderControl(YControl* parent, const YString& id, YValue* boundValue);
    ~YOrderControl() override;

    /// The largest caption of the items times their count, with the gaps.
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    /// Grows along the row (x) or the column (y).
    int32_t GetResizeMode() override;
    void Paint(YDrawer& drawer) override;
    int32_t OnEvent(YControlEvent& event) override;
    /// "arrow" always.
    int32_t GetCursor(int32_t x, int32_t y) override;

    /// Appends an item with its own copy of the caption (an empty one gets an empty caption) and
    /// colour (a grey stands for the style colour). The owner sets the model's count.
    void AddItem(const YSharedCaption& caption, YColor colour);
    /// Deletes every item (with its caption): no item, the first position selected, no drag. With
    /// freeStorage the list's storage goes too. The owner sets the model's count.
    void ClearItems(bool freeStorage);
    int32_t GetItemCount() const noexcept { return static_cast<int32_t>(m_items.size()); }
    const Item& GetItem(int32_t index) const noexcept { return *m_items[static_cast<size_t>(index)]; }
    YOrderModel& GetModel() noexcept { return *m_model; }
    /// Uses another model (one shared with the engine, with its lock), or the own one for null.
    void SetModel(YOrderModel* model) noexcept { m_model = model != nullptr ? model : &m_ownModel; }
    /// The order of the bound value.
    void UpdateFromBoundValue();

    int32_t GetSelected() const noexcept { return m_selected; }
    /// Selects a position (held to 0..count - 1); repaints; with notify posts the change event.
    void SetSelected(int32_t position, bool notify);
    /// Whether the item at a position is on: true without a switch.
    bool IsItemEnabled(int32_t position) const;
    /// Switches the item at a position: false without a switch entry or when the switch already
    /// is so; true (nothing done) for a null switch; else the switch is set, applied and the owner
    /// told.
    bool SetItemEnabled(int32_t position, bool on);
    /// The position under a point along the row or column, or -1.
    int32_t HitTest(YPoint point) const;

    /// Run at once, with the control, whenever a drag changes the order.
    YEvent<YControlEventArgs> orderChanged;
    /// Switch of item i at index i (not owned; null: no switch).
    std::vector<YParameter*> switches;
    /// Told after a switch was toggled: the editor updates its multiparameter sections' controls.
    std::function<void()> onSwitchToggled;
    uint8_t layoutFlags = kHighlightFrame;
    /// The gap between items in design pixels.
    int32_t spacing = 2;
    /// Fill opacity of ordinary and of the selected item.
    uint8_t itemOpacity[2] = {160, 160};

protected:
    /// Paints the item of an index at a position of the order into its rectangle (inclusive);
    /// selected: the dragged or selected item, painted last.
    virtual void PaintItem(YDrawer& drawer, int32_t position, int32_t index, YRect rect, bool selected);

private:
    void PostChange();
    bool Vertical() const noexcept { return (layoutFlags & kVertical) != 0; }
    int32_t Along(YPoint point) const noexcept { return Vertical() ? point.y : point.x; }

    std::vector<std::unique_ptr<Item>> m_items;
    YOrderModel m_ownModel;
    YOrderModel* m_model = &m_ownModel;
    YValue* m_boundValue;
    int32_t m_selected = 0;
    int32_t m_dragGrab = 0;
    int32_t m_dragPosition = -1;
};
