#pragma once

#include "foundation/text/YString.h"

#include <atomic>
#include <cstdint>

class YAudioPluginBase;
class YXMLNode;

/// The two configuration documents that hold for every plug-in instance of the process rather
/// than for one project: "YPluginConfiguration.xml" in the user's data folder, read once per
/// process when the first plug-in object is constructed, and "GlobalConfiguration.xml" in the
/// module's user data folder, which keeps the editor layout last chosen. Both may be stored in any
/// form `YXMLNode::Load` reads. A file that is missing or does not parse counts as a document
/// without attributes, so every setting takes its default; the file itself is left as it is.
class YConfigurationFiles
{
public:
    YConfigurationFiles() = delete;

    /// Marker of the "ACM" byte while the plug-in configuration has not been read.
    static constexpr uint8_t kNotLoaded = 0xFF;

    /// The path of "YPluginConfiguration.xml": the user data folder joined with the file name.
    static YString GetPluginConfigurationPath();
    /// Loads the plug-in configuration into target. A missing, unreadable or unparsable file leaves
    /// target named "Configuration" without attributes or children; nothing is reported.
    static void LoadPluginConfiguration(YXMLNode& target);
    /// Reads the plug-in configuration and sets the six process-wide switches; each attribute
    /// present gives the low byte of its integer value, each one absent its default. Afterwards
    /// the "ACM" byte never holds the not-loaded marker, whatever the file says.
    static void ReadPluginConfiguration();
    /// ReadPluginConfiguration unless the switches were read already in this process. Run by the
    /// plug-in constructor on the host's main thread.
    static void EnsurePluginConfiguration();
    /// Whether the plug-in configuration has been read in this process.
    static bool IsPluginConfigurationLoaded() noexcept { return GetACM() != kNotLoaded; }

    /// The process-wide switches (a non-zero byte means on). Before the first read the "ACM" byte
    /// is the not-loaded marker and the others hold their defaults.
    static uint8_t GetACM() noexcept { return s_acm.load(std::memory_order_acquire); }
    static uint8_t GetSurround() noexcept { return s_surround.load(std::memory_order_relaxed); }
    static uint8_t GetAmbisonics() noexcept { return s_ambisonics.load(std::memory_order_relaxed); }
    static uint8_t GetConfirmationEnabled() noexcept { return s_confirmationEnabled.load(std::memory_order_relaxed); }
    static uint8_t GetDefaultColorsByType() noexcept { return s_defaultColorsByType.load(std::memory_order_relaxed); }
    static uint8_t GetAllowStyleChangeToFit() noexcept { return s_allowStyleChangeToFit.load(std::memory_order_relaxed); }

    /// The path of "GlobalConfiguration.xml": in the module's user data folder (the user data
    /// folder itself for a plug-in without a module), or with underSecondName in the user data
    /// folder named by the plug-in's second name form.
    static YString GetGlobalConfigurationPath(YAudioPluginBase& plugin, bool underSecondName);
    /// Loads the global configuration from the chosen location into target; failures as in
    /// LoadPluginConfiguration.
    static void LoadGlobalConfiguration(YAudioPluginBase& plugin, YXMLNode& target, bool underSecondName);
    /// Names node "Configuration", removes every "BandPluginDefaultSettings" child and writes it to
    /// the module's location. The old file is replaced only once the new one is complete, so a
    /// failure keeps it; the failure (`YException` of the file stream) passes on.
    static void SaveGlobalConfiguration(YAudioPluginBase& plugin, YXMLNode& node);

    /// The editor layout to build: the global configuration's "GUI" (0 when absent) modulo
    /// layoutCount (the description's "GUICount"; counts below 1 count as 1).
    static int32_t ReadLayoutIndex(YAudioPluginBase& plugin, int32_t layoutCount);
    /// The layout switch of the editor's menu: currentIndex + 1 is stored as "GUI" in the global
    /// configuration, which is written back; returns that index. Write failures pass on.
    static int32_t SwitchLayout(YAudioPluginBase& plugin, int32_t currentIndex);

private:
    static std::atomic<uint8_t> s_acm;
    static std::atomic<uint8_t> s_surround;
    static std::atomic<uint8_t> s_ambisonics;
    static std::atomic<uint8_t> s_confirmationEnabled;
    static std::atomic<uint8_t> s_defaultColorsByType;
    static std::atomic<uint8_t> s_allowStyleChangeToFit;
};
