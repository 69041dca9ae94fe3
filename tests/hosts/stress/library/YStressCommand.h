#pragma once

class YAudioPlugin;

/// The plug-in the stress host's commands reach: the library's latest creation, for as long as
/// that instance lives (the stress host makes one at a time). Set by the stress libraries'
/// creation entries.
void RememberStressPlugin(YAudioPlugin* plugin);
