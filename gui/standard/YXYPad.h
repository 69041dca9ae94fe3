#pragma once

#include "graphics/raster/YAlphaMask.h"
#include "gui/standard/YValueControl.h"

#include <cstdint>
#include <vector>

/// Two values edited at once with one point in a rectangle: X along the width, Y along the height
/// (upwards with `InvertY`). The drag is relative (the pointer is held in place and hidden; a
/// span of at least 200 pixels per full range, a fifth of it with Control or the middle button),
/// Alt locks the drag to the value of the half it starts in (Y in the upper/left half, X in the
/// lower/right one), and the keys, the wheel, Home and End step or set the values.
///
/// With corners (three or more sources at the corners of the square, or around the inscribed
/// circle for any count but four), the pad draws a line from each corner to the point, as strong
/// as the corner's weight: bilinear for four corners, inverse distance weights otherwise, the
/// weights the multiparameter engine mixes its banks with. The exponent of those weights is the
/// engine's setting when the owner points the pad at it (`SetWeightExponent`), else the engine's
/// default. X is the value control's value, Y its second value. Created by code. GUI thread.
class YXYPad : public YValueControl
{
public:
    /// Bits of `padFlags`.
    static constexpr uint8_t kDragging = 0x01, kLockX = 0x02, kLockY = 0x04, kShowHint = 0x08, kHintWithNames = 0x10,
                             kShowLabels = 0x20, kLabelsOutside = 0x40, kShowCornerCaptions = 0x80;
    /// Bits of `displayFlags`.
    static constexpr uint8_t kShowAxes = 0x01, kInvertY = 0x02, kCircular = 0x04;
    /// The engine's default exponent of the inverse distance weights.
    static constexpr double kDefaultWeightExponent = 3.0;

    YXYPad(YControl* parent, const YString& id, const YString& xName, YValue* x, const YString& yName, YValue* y,
           bool ownsX, bool ownsY, int32_t cornerCount);

    /// The captions' style, then the Y name is rendered again.
    void RefreshStyle() override;
    /// The pad in the control's style colour 1, coloured corners, the point.
    void Paint(YDrawer& drawer) override;
    int32_t OnEvent(YControlEvent& event) override;
    /// "link" for Shift with text entry, "hollow" while dragging, else "move".
    int32_t GetCursor(int32_t x, int32_t y) override;
    /// The control's help, then the pad's description and usage lines (the text entry's only when
    /// it is on).
    void GetHelpInfo(YHelpRecord& help) override;
    /// The Y name for the second value, else the X name.
    YString GetValueName(bool second) override;

    /// The pad's rectangle, inside which the point moves: the client rectangle, less the label
    /// strips when the labels are outside.
    virtual YRect GetPadRect();
    /// A design length in pixels of the control's window.
    virtual int32_t ScaleSize(int32_t length);
    /// The style metric of an index (`YStyle::GetMetric`) from the style of the pad's window, in
    /// its pixels; 0 without a style.
    virtual int32_t GetStyleMetric(int32_t index);
    /// The point's pixel position; (-1, -1) when a value is missing.
    void GetPointPosition(double& x, double& y);
    /// Paints the pad; answers the point's pixel position, (0, 0) when nothing was painted.
    YPoint PaintPad(YDrawer& drawer, YColor colour, bool colouredCorners, bool drawPoint);
    /// The grid: five lines each way at quarters of the rectangle.
    void PaintGrid(YDrawer& drawer, YColor colour, const YRect& rect);

    /// Rebuilds the corner captions (empty) and colours for count corners; circular unless four.
    void SetCornerCount(int32_t count);
    /// `SetCornerCount`, then corner captions instead of hint, labels and axes.
    void UseCorners(int32_t count);
    int32_t GetCornerCount() const noexcept { return m_cornerCount; }
    /// The double holding the weights' exponent: the engine's setting, so that the picture shows
    /// the engine's mix. It must outlive the pad.
    void SetWeightExponent(const double& exponent) noexcept { m_weightExponent = &exponent; }
    double GetWeightExponent() const noexcept { return *m_weightExponent; }

    /// Where count corners sit (unit coordinates, y downwards).
    static void ComputeCornerPositions(int32_t count, double* x, double* y) noexcept;

    uint8_t padFlags = kShowHint | kHintWithNames | kShowLabels;
    uint8_t displayFlags = kShowAxes | kInvertY;
    /// Where the axes cross (normalised pad units); (0, 0): along the left and bottom edges.
    double originX = 0.0, originY = 0.0;
    std::vector<YSharedCaption> cornerCaptions;
    /// Colour of each corner; alpha 0 stands for the paint colour.
    std::vector<YColor> cornerColors;

private:
    /// The display point (y downwards), pulled onto the circle when circular.
    void DisplayPoint(double& x, double& y);
    /// The value of the half under a point: Y in the upper/left half, else X.
    bool InUpperHalf(YPoint point);

    YString m_xName, m_yName;
    YPoint m_dragReference{0, 0};
    double m_startX = 0.0, m_startY = 0.0;
    int32_t m_cornerCount = 0;
    double m_ownExponent = kDefaultWeightExponent;
    const double* m_weightExponent = &m_ownExponent;
    YAlphaMask m_yNameMask;
};
