#pragma once

#include <cstdint>
#include <limits>

/// The counts and feature bits of a plug-in class, set by each derived constructor before the
/// plug-in is initialised. Fields that no operation of the core reads keep the values given here;
/// the host adapters and the editor read them.
struct YPluginConfiguration
{
    // Bits of featureFlags1.
    static constexpr uint8_t kBareModule = 0x01;     ///< Initialize skips the base part, no sections
    static constexpr uint8_t kReceivesMIDI = 0x02;
    static constexpr uint8_t kHasArpeggiator = 0x04;
    static constexpr uint8_t kNoOversamplingParameters = 0x80;
    // Bits of featureFlags2.
    static constexpr uint8_t kInitialized = 0x01;
    static constexpr uint8_t kStoreInProgress = 0x02; ///< a settings store pass is running
    // Bits of featureFlags3.
    static constexpr uint8_t kManyMultiParameters = 0x01; ///< 32 or more
    static constexpr uint8_t kOver15MultiParameters = 0x02;
    static constexpr uint8_t kDefinedAsModule = 0x08;
    // Bits of hostListFlags.
    static constexpr uint8_t kBypassIsHostParameter = 0x10;
    static constexpr uint8_t kHostListBit5 = 0x20;
    // Bits of sectionSwitches.
    static constexpr uint8_t kSectionSwitchBit3 = 0x08;
    static constexpr uint8_t kCreateArpeggiator = 0x20;
    static constexpr uint8_t kCreateLinkSection = 0x80;
    // Bits of hostListFlags2.
    static constexpr uint8_t kOversamplingHostParameters = 0x01;
    static constexpr uint8_t kOversamplingOffered = 0x08;
    // Bits of flags5.
    static constexpr uint8_t kSurroundCapable = 0x02;
    static constexpr uint8_t kChildSideChainInput = 0x04;
    static constexpr uint8_t kMarkHostParameters = 0x08;
    static constexpr uint8_t kResizableEditor = 0x40; ///< the description's "resizable"
    static constexpr uint8_t kResetOnPreset = 0x80;   ///< the description's "resetonpreset"
    // Bits of processingSwitches.
    static constexpr uint8_t kReplacementLogShown = 0x02; ///< the editor shows the replacement log
    static constexpr uint8_t kSleepOnSilenceEnabled = 0x04;
    static constexpr uint8_t kSilenceDetectorActive = 0x08;
    static constexpr uint8_t kOutputCeilingEnabled = 0x20;

    int32_t minimumChannelCount = 1;
    int32_t maximumChannelCount = 8;
    uint8_t featureFlags1 = 0x08;
    uint8_t featureFlags2 = 0x30;
    uint8_t featureFlags3 = 0x30;
    uint8_t featureFlags4 = 5; ///< low 3 bits used
    int32_t reservedWords[9] = {-1, 0, 2, 16, 2, 600, 200, 110000, 0};
    int32_t multiParameterCount = 4;
    int32_t fourCounts[4] = {0, 0, 0, 0}; ///< the first, when positive, replaces multiParameterCount
    int32_t limit = std::numeric_limits<int32_t>::max();
    int32_t modulatorCount = 0;
    int32_t modulatorIdThreshold = std::numeric_limits<int32_t>::max();
    /// What the modulators analyse of the audio: 0 nothing, 1 the main input, 2 the main input and
    /// a side-chain input (when the plug-in has one).
    int32_t modulatorAudioLevel = 0;
    int32_t controllerCount = 32;
    uint8_t sectionFlags[4] = {0x14, 0x1E, 0x28, 0x15};
    uint8_t flagWord[2] = {0x1E, 0x04};
    int32_t levelRange[2] = {-48, 48};
    int32_t twoCounts[2] = {12, 8}; ///< the second: extra output channels
    uint8_t hostListFlags = 0x78;
    uint8_t sectionSwitches = 0x9D;
    uint8_t hostListFlags2 = 0x2B;
    uint8_t flags5 = 0x37;
    uint8_t processingSwitches = 0x0E;
    int32_t oversamplingFactor = 1;
    int32_t maximumBlockSize = 1024;
};
