#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

class YXMLNode;

/// The process-wide GUI and engine switches kept in the user's GPU.xml: drawing, keyboard input,
/// the GUI timer rate, tablet mode, the settings that the audio engine and the document writer
/// read, and a few sample-library values that are only kept. One record per process; the window
/// system reads it once when it starts and writes it when the settings menu changes a value.
/// GUI thread. Three keys live where their readers keep them: "DisableYBX" is the document writer's
/// text-XML setting (`YXMLNode::SetTextXMLSetting`), "SaturationAntialiasing" the wave shapers'
/// permission (`SetSaturationAntialiasing`), and "PluginSleepOnSilence" the switch that the block
/// engine reads for every block (`GetPluginSleepOnSilence`, kept by `YSleepOnSilence`).
class YGPUSettings
{
public:
    /// GPU drawing: 0 off, 1 on with an off-screen frame buffer where offered, 2 on without.
    int32_t enable = 2;
    bool hdpi = true;
    /// GUI timer rate: the timer runs every 1000 / fps milliseconds.
    int32_t fps = 40;
    bool enablePluginKeyboardInput = false;
    bool forwardPluginKeyboardInput = true;
    bool checkForUpdates = true;
    int32_t samplePreloadingLength = 1;
    int32_t sampleMaxMemory = 10000;
    bool sampleMinimizeSize = true;
    int32_t parallelLoadingThreads = 4;
    YString sampleRoot = DefaultSampleRoot();
    bool tabletMode = false;

    /// The process's record.
    static YGPUSettings& Get();

    /// "PluginSleepOnSilence": whether plug-ins may sleep while they hear silence (on until the
    /// settings say otherwise). Any thread; never allocates, never waits.
    static bool GetPluginSleepOnSilence() noexcept;
    static void SetPluginSleepOnSilence(bool on) noexcept;

    /// Moves every key between the record and the node's attributes. Storing removes an attribute
    /// whose value equals the key's file default and sets the others; loading takes a present
    /// attribute and the file default for a missing one, and replaces a "SampleRoot" that names no
    /// folder by the default sample folder. "SampleRoot" is brought to the canonical path form in
    /// both directions.
    void Serialize(bool store, YXMLNode& node);
    /// Reads GPU.xml from the user's data folder. A missing or unreadable file changes nothing; a
    /// failure while the keys are taken keeps those already read.
    void Load();
    /// Writes GPU.xml as text XML, keeping what the file held besides these keys (an unreadable
    /// file is started afresh). A failure to write reaches the caller.
    void Save();
    /// The full path of GPU.xml.
    static YString GetFileName();
    /// The parent folder of the framework's system folder 5 joined with "Samples".
    static YString DefaultSampleRoot();
    /// Puts every value back to its value before any file was read (text XML off, antialiasing on).
    void Reset();
    /// After a failed OpenGL set-up: software drawing ("Enable" 0) for the rest of the process,
    /// while a later save keeps the user's own choice in the file.
    void DisableOpenGLForProcess() noexcept;

private:
    /// "Enable" as the user chose it, while a failure holds it at 0 in this process (else -1).
    int32_t m_enableBeforeFailure = -1;
};
