#pragma once

/// The settings key of the process-wide permission for antiderivative antialiasing of the wave
/// shapers, in the GPU settings file.
inline constexpr char kSaturationAntialiasingKey[] = "SaturationAntialiasing";

/// Whether the wave shapers may antialias: the "SaturationAntialiasing" setting, on until the
/// settings say otherwise. YWaveShaper::Setup reads it at every set-up. Never waits.
bool GetSaturationAntialiasing() noexcept;

/// Sets the permission; the settings loader of the window system calls it after reading the key
/// (absent means on). Takes effect at the next YWaveShaper::Setup. Never waits.
void SetSaturationAntialiasing(bool on) noexcept;
