#pragma once

#include "graphics/raster/YPoint.h"
#include "graphics/raster/YRect.h"
#include "gui/shared/graphs/YGraph.h"

#include <cstdint>

class YSignalGenerator;

/// A graph element of bars over the X range 0..1, one per value, that the user sets with the
/// mouse: a left drag gives the bar under the pointer the pointer's height (snapped to the
/// quantization levels), a Ctrl-drag moves the bar first touched by 0.001 of the range per pixel
/// with the pointer held in place, Ctrl with a right click resets the bar under the pointer and a
/// plain right click offers "Default value" (and "Help" when the graph editor has a help text).
/// Each changed bar fires the changed event with its index. The values are the owner's (32 doubles
/// of a step sequence here; a derived graph may keep others behind `ReadValue` and `WriteValue`).
/// With a signal generator and a selected shape type, every edited step takes that type and fires
/// the type event. Mouse state is kept per pointer: the mouse and 15 touch contacts. GUI thread.
class YBarGraph : public YGraph
{
public:
    static constexpr int32_t kPointers = 16;
    /// The cursors while a button is held: a plain drag and a fine (Ctrl) drag.
    static constexpr int32_t kCursorDrag = 6, kCursorFine = 13;
    /// Rows of the right-click menu.
    static constexpr int32_t kRowDefault = 1, kRowHelp = 2;

    /// Range -1..1, default 0, no quantization, no values, no generator, no type selected,
    /// palette colour 1 at opacity 1 and bars at 220 / 256 of its alpha.
    YBarGraph();

    /// The values (not owned; at least count of them) and the count in use (null: no bars).
    void SetValues(double* values, int32_t* count) noexcept { m_values = values, m_count = count; }
    /// The generator whose step types the edits stamp (not owned; null: none).
    void SetGenerator(YSignalGenerator* generator) noexcept { m_generator = generator; }
    YSignalGenerator* GetGenerator() const noexcept { return m_generator; }
    void SetRange(double minimum, double maximum) noexcept { m_minimum = minimum, m_maximum = maximum; }
    double GetMinimum() const noexcept { return m_minimum; }
    double GetMaximum() const noexcept { return m_maximum; }
    void SetDefaultValue(double value) noexcept { m_default = value; }
    double GetDefaultValue() const noexcept { return m_default; }
    /// 1 is off; q >= 2 snaps drawn values to q levels from the minimum to the maximum.
    void SetQuantization(int32_t levels) noexcept { m_quantization = levels; }
    int32_t GetQuantization() const noexcept { return m_quantization; }
    /// The shape type edits stamp: -1 for none, else 0..36; type buttons bind to it.
    int32_t& SelectedType() noexcept { return m_selectedType; }
    /// The bars' share of the palette colour's alpha, of 256.
    void SetBarOpacity(uint8_t opacity) noexcept { m_barOpacity = opacity; }

    /// Fired with the index of every step whose shape type an edit set.
    YEvent<YGraphChangedArgs>& GetTypeChangedEvent() noexcept { return m_typeChanged; }

    /// The bar count: 0 without values.
    virtual int32_t GetCount() const noexcept { return m_count != nullptr && m_values != nullptr ? *m_count : 0; }
    /// The value of bar i and its store (rounded to single precision).
    virtual double ReadValue(int32_t i) const noexcept { return m_values[i]; }
    virtual void WriteValue(int32_t i, double value) noexcept { m_values[i] = static_cast<float>(value); }

    /// Bar i to the default value (the selected type stamped first), its changed event, a repaint.
    virtual void SetStepToDefault(YGraphLayerOwner& owner, int32_t i);

    /// The bars, each over its share of the columns from the default value's height to its
    /// value's height; bars 3 columns wide or more leave their outer columns free.
    void Paint(YGraphLayerOwner& owner, YDrawer& drawer) override;
    int32_t OnMouseEvent(YGraphLayerOwner& owner, YControlEvent& event) override;
    /// kCursorFine or kCursorDrag while the mouse holds a button (Ctrl down or not), else -1.
    int32_t GetCursor(YGraphLayerOwner& owner, YPoint point) const override;

protected:
    /// The horizontal mapping of the bars: the plot's columns through the owner's X view.
    struct Columns
    {
        /// The pixel of x = 0 and the pixels of the whole range 0..1.
        double origin = 0;
        double span = 0;
    };
    static Columns MapColumns(const YGraphLayerOwner& owner) noexcept;
    /// The row of a relative height h (0 at the range's bottom) through the owner's Y view.
    static double RowOf(const YGraphLayerOwner& owner, double h) noexcept;
    /// The relative height of a row through the owner's Y view.
    static double HeightAt(const YGraphLayerOwner& owner, int32_t y) noexcept;
    /// The bar under a column, -1 when none.
    int32_t BarAt(const YGraphLayerOwner& owner, int32_t x) const noexcept;
    /// The value stored for bar i: the selected type stamped, the value written, the changed event
    /// fired and the editor repainted.
    void Commit(YGraphLayerOwner& owner, int32_t i, double value);
    /// The bars in colour (the default bar painting).
    void PaintBars(YGraphLayerOwner& owner, YDrawer& drawer);

private:
    struct Pointer
    {
        bool left = false;
        bool right = false;
        int32_t locked = -1;
    };
    /// A left press or a move with the left button held.
    int32_t Drag(YGraphLayerOwner& owner, const YControlEvent& event, Pointer& pointer);
    /// The right button's action on the bar under the pointer: the reset gesture, or on a press
    /// without it the menu.
    void RightAction(YGraphLayerOwner& owner, const YControlEvent& event, Pointer& pointer, bool press);
    void FireChanged(YEvent<YGraphChangedArgs>& event, int32_t i);

    double* m_values = nullptr;
    int32_t* m_count = nullptr;
    YSignalGenerator* m_generator = nullptr;
    int32_t m_selectedType = -1;
    double m_minimum = -1;
    double m_maximum = 1;
    double m_default = 0;
    int32_t m_quantization = 1;
    uint8_t m_barOpacity = 220;
    Pointer m_pointers[kPointers];
    YPoint m_reference{0, 0};
    YEvent<YGraphChangedArgs> m_typeChanged;
};
