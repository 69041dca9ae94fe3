#pragma once

#include "gui/standard/YIntRef.h"
#include "gui/standard/YValueControl.h"

#include <cstdint>
#include <vector>

/// A row, or a grid of columns, of equal cells each showing one caption, of which the user picks
/// exactly one with a click or the Left and Right keys. The selected index lives in the selector,
/// in an integer its owner binds, or in a bound value with discrete steps (one item per step;
/// picking an item sets the step). Element "selector" of GUI descriptions, its items given as
/// "item" children; editors fill it in code. GUI thread.
class YSelector : public YValueControl
{
public:
    /// The control type of selectors.
    static constexpr int32_t kTypeSelector = 20;
    /// Bit of `selectorFlags`: the items form a grid of `columns` columns (clear: one row).
    static constexpr uint8_t kVertical = 0x01;
    /// The style metric of the selected cell's gradient contrast.
    static constexpr int32_t kMetricSelectorContrast = 34;

    /// A selector of value (owned as asked), filled with its steps when fill is set.
    YSelector(YControl* parent, const YString& id, YValue* value = nullptr, bool ownsValue = false, bool fill = false);
    ~YSelector() override;

    /// The control's attributes and caption, then one item for each "item" child's text.
    void ReadAttributes(YXMLNode& node) override;
    /// The widest and tallest caption plus the padding, times the cells of a row and the rows.
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    /// Both axes in the grid form, else the control's.
    int32_t GetResizeMode() override;
    /// Arranges, then tiles the client rectangle into the items' cells.
    void Arrange() override;
    /// The selected cell's gradient, the lit cell's shade, then every caption (over the
    /// background the style painted).
    void Paint(YDrawer& drawer) override;
    /// Repaints and takes the bound value's step as the selection (no change event).
    void Actualise() override;
    int32_t OnEvent(YControlEvent& event) override;
    /// The link cursor everywhere.
    int32_t GetCursor(int32_t, int32_t) override { return 4; }
    /// The control's state, then "selected".
    bool StoreWindowState(YXMLNode& node) override;
    /// With "selected": the index held to the items, no change event; without it the value
    /// control's state.
    void LoadWindowState(YXMLNode& node) override;
    /// Replaces the value (an owned old one is deleted), fills the items from it anew and lays the
    /// selector out again.
    void SetValue(YValue* value, bool owned) override;

    /// Appends an item showing a private copy of caption, centred both ways.
    void AddItem(const YSharedCaption& caption);
    /// Appends one item for each step of value; the selection becomes the value's step.
    void FillFromValue(YValue& value);
    /// Drops every item.
    void ClearItems() noexcept { m_items.clear(); }
    /// Binds or writes the selection by the reference rules; after a change the index is held to
    /// the items (an empty selector holds 0), the bound value gets the step, the selector is laid
    /// out again and, with notify, its change event is posted.
    void SetSelection(const YIntRef& reference, bool notify);

    int32_t GetSelection() const noexcept { return m_selection.Get(); }
    int32_t GetHoverIndex() const noexcept { return m_hoverIndex; }
    int32_t GetItemCount() const noexcept { return static_cast<int32_t>(m_items.size()); }
    /// An item's cell (control coordinates, inclusive; empty before the first layout).
    YRect GetItemRect(int32_t index) const { return m_items[size_t(index)].rect; }
    const YSharedCaption& GetItemCaption(int32_t index) const { return m_items[size_t(index)].caption; }
    /// The first item whose cell holds point (control coordinates), or -1.
    int32_t ItemAt(YPoint point) const noexcept;
    /// The step of a value: rint((n - 1) x normalised position) for n >= 2 steps, else 0.
    static int32_t StepOf(const YValue& value);
    /// The colour between the highlight and its contrast, for the middle of the selected cell.
    static YColor MiddleColor(YColor highlight, int32_t contrast) noexcept;

    /// Grid columns in the vertical form.
    int32_t columns = 1;
    /// Pixels added to the widest and the tallest caption for a cell (not scaled).
    int32_t cellPadding = 2;
    uint8_t selectorFlags = 0;

private:
    struct Item
    {
        YRect rect{0, 0, -1, -1};
        YSharedCaption caption;
    };

    /// The bound integer held to the items, then the value's step, layout and change event.
    void AfterSelectionChange(bool notify);
    void SetHover(int32_t index);

    std::vector<Item> m_items;
    YIntRef m_selection;
    int32_t m_hoverIndex = -1;
};
