#pragma once

#include "gui/controls/YControl.h"

#include <cstdint>

/// A direction in the plane as a unit vector of two doubles (x to the right, y downwards), kept
/// in the control or in a variable of its owner.
struct YVector2
{
    double x = 0.0;
    double y = 0.0;
};

/// A small square control that sets a direction: a circle with a line from its centre, pointed
/// at the mouse while the left button drags. The vector is the control's own (starting at (1, 0),
/// to the right) or a variable of its owner; every write leaves it of length 1, or (0, 0) for a
/// zero vector. Element "vector2deditor" of descriptions, its direction in "value" ("x,y" or
/// "x;y"); the window state keeps "x" and "y". GUI thread.
class YVectorEditor : public YControl
{
public:
    /// Bound to an owner's variable, or to the control's own vector for null.
    YVectorEditor(YControl* parent, const YString& id, YVector2* vector = nullptr);

    /// The control's attributes, then "value".
    void ReadAttributes(YXMLNode& node) override;
    /// 64 x 64 design pixels.
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    /// The centre dot and circle in a faint style colour 1, the line in style colour 1.
    void Paint(YDrawer& drawer) override;
    void GetHelpInfo(YHelpRecord& help) override;
    /// It edits a value.
    bool IsValueControl() override { return true; }
    /// Left presses and moves with the button held point the vector at the mouse.
    int32_t OnEvent(YControlEvent& event) override;
    /// The control's state, then "x" and "y".
    bool StoreWindowState(YXMLNode& node) override;
    /// The control's state, then "x" and "y" (each kept when absent).
    void LoadWindowState(YXMLNode& node) override;

    /// Stores the vector normalised (unchanged when both components are within 1e-10) and
    /// repaints; posts nothing.
    void SetVector(YVector2 vector);
    YVector2 GetVector() const noexcept { return *m_vector; }
    bool IsChanged() const noexcept { return m_changed; }

private:
    YPoint Centre() const noexcept;

    YVector2 m_own{1.0, 0.0};
    YVector2* m_vector;
    bool m_changed = false;
};
