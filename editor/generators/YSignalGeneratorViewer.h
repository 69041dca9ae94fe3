#pragma once

#include "graphics/raster/YPointArrays.h"
#include "gui/controls/YControl.h"

#include <cstdint>

class YSignalGenerator;

/// One cycle of a signal generator's current shape, rendered afresh at every paint and drawn as a
/// filled and stroked curve around the centre line, with the playing position when the generators
/// show it and the custom sample depth when a custom sample is mixed in. With a bound phase a
/// horizontal drag, the wheel and a double click move the phase and run the change event.
/// GUI thread.
class YSignalGeneratorViewer : public YControl
{
public:
    static constexpr int32_t kCursorArrowLeftRight = 12, kCursorHollow = 13;

    /// The viewer of the generator (not owned); phase, when not null, is the -1..1 value a drag moves.
    YSignalGeneratorViewer(YControl* parent, const YString& id, YSignalGenerator& generator, double* phase);

    /// Renders count samples of a shape read from the table behind holder (guard points around
    /// it) from the start phase in steps of increment, and answers the phase after the last one.
    /// Type 0 reads the table directly; the morphing types 1..29 take the position as their width,
    /// per sample from positionStart in steps of positionIncrement, each held to 0..1.
    static double RenderShape(const float* const* holder, int32_t type, float* output, double start,
                              double increment, double positionStart, double positionIncrement, int32_t count,
                              bool cubic);

    void GetMinimalSize(int32_t& width, int32_t& height) override;
    void Paint(YDrawer& drawer) override;
    int32_t OnEvent(YControlEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y) override;

    /// The cycle the last paint drew (8192 points).
    const float* GetCycle() const noexcept { return m_table + 1; }

private:
    bool Drags() const noexcept { return m_phase != nullptr; }
    void SetPhase(double phase);

    YSignalGenerator& m_generator;
    YDoublePointArray m_points;
    YPoint m_reference{0, 0};
    bool m_dragging = false;
    int32_t m_shapeType = 0;
    double m_shapePosition = 0;
    double* m_phase;
    /// T[-1], one cycle T[0] .. T[8191], T[8192] and T[8193].
    float m_table[1 + 8192 + 2] = {};
    const float* m_cycle = m_table + 1;
};
