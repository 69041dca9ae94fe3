#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/containers/YSmallArray.h"
#include "gui/layouts/YLayout.h"

/// Places controls in a table of cells, row after row, with a fixed number of columns. Like a top
/// side layout it takes its rows from the top of the rectangle and hands the rest below them on;
/// the columns share the full width. A child may span several columns ("hspan") and rows
/// ("vspan"); the cells below a child that spans rows are not reserved, later children still fill
/// them in order. The two spans live in the child's layout-space field, which a grid child does
/// not otherwise use (column span in the low, row span in the high 16 bits).
class YGridLayout : public YLayout
{
public:
    /// A grid of columns columns with one empty row, appended to owner's layout list (the owner
    /// deletes it).
    YGridLayout(YControl& owner, int32_t columns);
    ~YGridLayout() override;

    /// The base attributes, then "columns" (resizes the cells, clearing them) and "verticalfill".
    void ReadAttributes(YXMLNode& element) override;
    /// "hspan" (the following children skip the spanned cells) and "vspan".
    void ReadControlAttributes(YControl& control, YXMLNode& element) override;
    /// The base removal, then the first cell holding the control becomes empty; the cursor stays.
    void RemoveControl(YControl& control) noexcept override;
    /// Stores the control in the cursor cell (replacing its occupant), spans 1 by 1, and advances
    /// the cursor; a row is added when the cursor is past the last one.
    void AddControl(YControl& control) override;
    /// Sets the column span; with advance the cursor skips the spanned cells.
    void SetSpan(YControl& control, int32_t span, bool advance) override;
    YRect Arrange(YControl& owner, const YRect& rect) override;
    void Measure(YControl& owner, Sizes& sizes, Measurer measurer) override;
    int32_t GetResizeMode() override;

    int32_t GetColumnCount() const noexcept { return m_columns; }
    int32_t GetRowCount() const noexcept { return m_rows.Count(); }
    /// The control of a cell, or null for an empty cell or one beyond the cells.
    YControl* GetCell(int32_t column, int32_t row) const noexcept;
    /// The row's height from the last measuring or arranging pass.
    int32_t GetRowHeight(int32_t row) const noexcept { return m_rows[row].height; }
    bool IsVerticalFill() const noexcept { return m_verticalFill; }
    /// Rows with a ratio share the rectangle's height.
    void SetVerticalFill(bool on) noexcept { m_verticalFill = on; }

    static int32_t GetColumnSpan(const YControl& control) noexcept;
    static int32_t GetRowSpan(const YControl& control) noexcept;
    static void SetRowSpan(YControl& control, int32_t span) noexcept;

private:
    struct Row
    {
        int32_t height;
        /// No visible non-plastic child of one-row height (an empty row too).
        bool allPlastic;
    };
    struct Column
    {
        int32_t width;
        int32_t ratio;
        bool used;
    };

    void AddRow();
    void Advance();
    /// max(0, the style's metric + the layout space); 0 without children.
    int32_t Gap(int32_t metric) const;
    /// A visible child starting in the cell, or null.
    YControl* VisibleCell(int32_t column, int32_t row) const noexcept;
    int32_t ClippedColumnSpan(const YControl& child, int32_t column) const noexcept;
    int32_t ClippedRowSpan(const YControl& child, int32_t row) const noexcept;
    /// The outer width of a plastic child for a row height, and its outer height for a width.
    int32_t PlasticWidth(YControl& child, int32_t rowHeight) const;
    int32_t PlasticHeight(YControl& child, int32_t width) const;
    /// Rows marked all-plastic take their height from their plastic children and the column widths.
    void FitPlasticRows();

    int32_t m_columns;
    int32_t m_cursorRow = 0;
    int32_t m_cursorColumn = 0;
    YArray<Row> m_rows;
    YSmallArray<YControl*, 64> m_cells;
    /// Working values of a pass, kept to spare the allocations: per column, per row its ratio,
    /// and the column edges.
    YArray<Column> m_work;
    YArray<int32_t> m_rowRatios;
    YArray<int32_t> m_edges;
    bool m_verticalFill = false;
};
