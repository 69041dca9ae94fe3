#pragma once

/// Gives every colour editor made from now on its preset buttons: "Presets" with the current
/// preset's name (a click opens the preset window), "Previous", "Next", a random preset, "Copy"
/// and "Paste". The editor window installs it; calling it again changes nothing. GUI thread.
void InstallColorEditorPresets();
