#pragma once

#include "foundation/containers/YAlignedArray.h"
#include "foundation/containers/YArray.h"
#include "foundation/core/YCriticalSection.h"
#include "graphics/raster/YRect.h"
#include "gui/captions/YCaption.h"

#include <cstdint>

class YDrawer;

/// A label placed by a grid layout: the line's caption, where it lies and the rectangle its text
/// takes.
struct YGraphGridLabel
{
    YSharedCaption label;
    /// Pixel coordinate along the axis.
    double pixel = 0;
    /// Position within the full range, 0..1.
    double position = 0;
    /// Position within the view range.
    double viewPosition = 0;
    /// Length of the label along the axis in pixels; 0 when labels are off.
    int32_t extent = 0;
    YRect labelRect;
};

/// One line of a grid: a label record with its level of importance (0 major, 1 medium, 2 minor,
/// 3 finest; the decibel grids use further values). The filler sets the position and the level,
/// a layout the rest.
struct YGraphGridLine : YGraphGridLabel
{
    YGraphGridLine() = default;
    YGraphGridLine(double linePosition, YSharedCaption caption, int8_t lineLevel)
    {
        label = std::move(caption);
        position = linePosition;
        level = lineLevel;
    }

    int8_t level = 0;
};

/// A line drawn without a label: its pixel coordinate and its position in the full range.
struct YGraphGridPlainLine
{
    double pixel;
    double position;
};

/// What a grid layout gives its caller, who passes it in empty and draws it.
struct YGraphGridLayout
{
    /// The placed labels in ascending pixel order (before a vertical axis is turned upwards).
    YArray<YGraphGridLabel> labels;
    /// The lines drawn without a label.
    YAlignedArray<YGraphGridPlainLine, 0> lines;

    /// Empties both lists and frees their storage (the labels' captions released).
    void Clear() noexcept;
};

struct YGraphGridOptions
{
    /// Smallest number of free pixels between two labels.
    int32_t gap = 4;
    /// Off: labels are not measured, every extent is 0.
    bool showLabels = true;
};

/// The labelled lines of one axis of a graph: each at a position of the axis's full range (0 at
/// its start, 1 at its end) with a label and a level. Filled by a range operation and laid out by
/// zoom whenever the graph is painted: the layout labels the first and the last line, then the
/// others level by level wherever a label fits between those already placed, and draws the next
/// level without labels. The lock guards the lines: every filler holds it while it replaces them
/// and a layout for its whole run. GUI thread.
///
/// Every filler refuses a major step of 0 or below (and a time step that rounds to none) and a
/// range without width: the grid is then left without lines.
class YGraphGrid
{
public:
    /// The steps of levels 1, 2 and 3 below a major step.
    struct Subdivision
    {
        int32_t medium;
        int32_t minor;
        int32_t finest;
    };

    /// Axis selectors of `Layout`: horizontal, or (any other value) vertical.
    static constexpr int32_t kHorizontal = 1;
    static constexpr int32_t kVertical = 2;

    /// An empty grid.
    YGraphGrid() = default;
    /// A grid filled by `SetLinearRange`.
    YGraphGrid(double minimum, double maximum, int32_t step, const YString& unit);
    YGraphGrid(const YGraphGrid&) = delete;
    YGraphGrid& operator=(const YGraphGrid&) = delete;
    virtual ~YGraphGrid() = default;

    /// Integer lines from rint(minimum) to rint(maximum) at position (v - minimum) / (maximum -
    /// minimum), labelled with the number and the unit after a blank ("-24 dB"). A negative start
    /// of a range that reaches 0 is moved up to a multiple of the step, so that 0 is a line. Empty
    /// unless minimum < maximum - 1e-10.
    void SetLinearRange(double minimum, double maximum, int32_t step, const YString& unit);
    /// Integer lines from minimum to maximum labelled as percentages ("-100%"), not aligned.
    void SetIntegerRange(int32_t minimum, int32_t maximum, int32_t step);
    /// Integer lines from minimum to maximum with plain number labels.
    void SetIntegerLines(int32_t minimum, int32_t maximum, int32_t step);
    /// One numbered line per value below the end, at (v - minimum) / (end - minimum), and an
    /// unlabelled closing line at 1.
    void SetStepLines(int32_t minimum, int32_t end, int32_t step);
    /// Time lines in seconds: in whole milliseconds, levelled by the step, when the bounds and the
    /// step are whole milliseconds; otherwise one major line per step from the minimum. An end
    /// of kNoEnd means the maximum.
    void SetTimeRange(double minimum, double maximum, double step, double end = kNoEnd);
    static constexpr double kNoEnd = 1.7e308;

    static Subdivision SubdivideStep(int32_t step) noexcept;
    /// 0 at a multiple of the major step, 1 at one of the medium step, 2 of the minor, else 3.
    static int8_t LevelOf(int64_t value, int32_t step, const Subdivision& steps) noexcept;

    /// Lays the lines out along rect (the strip of the axis's labels; a vertical axis grows
    /// upwards from its bottom edge) for the view viewStart..viewEnd of the full range, measuring
    /// the labels with the drawer in the font (-1: the captions' own). Appends the placed labels
    /// and the plain lines to result. True when the view is at least 0.2 wide or more than three
    /// labels meet the strip; false without lines or without a view of positive width.
    bool Layout(YDrawer& drawer, const YRect& rect, int32_t axis, YGraphGridLayout& result,
                const YGraphGridOptions& options, double viewStart, double viewEnd, int32_t font);

    /// Appends a major line (level 0) at a position of the full range with the caption, under the
    /// lock: for grids filled line by line while their editor may paint.
    void AddLine(double position, const YSharedCaption& caption);
    /// Removes every line, under the lock.
    void ClearLines();
    int32_t GetLineCount() const noexcept { return m_lines.Count(); }
    /// The line of that index (as filled; a layout also writes its pixel, extent and rectangle).
    const YGraphGridLine& GetLine(int32_t index) const noexcept { return m_lines[index]; }

protected:
    /// Adds a line at the end; for constructors, before anybody else sees the grid.
    void AddLine(double position, YSharedCaption caption, int8_t level);
    /// Holds the lines while a filler replaces them.
    YCriticalSection m_lock;

private:
    void DeleteLines() noexcept;
    // Lines at the integers first .. last in steps of the finest subdivision of step, at (v -
    // origin) / span, labelled with the number and the suffix, levelled by the step; none for a
    // span of 0 or below.
    void AddIntegerLines(int64_t first, int64_t last, double origin, double span, int32_t step, const YString& suffix);

    YArray<YGraphGridLine> m_lines;
};

/// Inserts a label into an array kept in ascending pixel order (pixels within 1e-10 count as
/// equal); returns its index.
int32_t InsertSortedByPixel(YArray<YGraphGridLabel>& labels, const YGraphGridLabel& label);
