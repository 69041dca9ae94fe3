#pragma once

/// The plug-in's analog drift settings, read by every parameter modulation: drift noise is added
/// only while it is switched on and the product's description leaves it on. The scale multiplies
/// every modulation's "Analog drift" amount; the speed (0..1) sets how many new drift points a
/// second the smooth wander passes, 2^(4 speed).
struct YAnalogSettings
{
    bool m_enabled = true;
    bool m_offByDescription = false;
    double m_driftScale = 1.0;
    double m_driftSpeed = 0.5;

    bool IsOn() const noexcept { return m_enabled && !m_offByDescription; }
};
