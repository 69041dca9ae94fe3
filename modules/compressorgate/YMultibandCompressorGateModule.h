#pragma once

#include "plugin/YPluginCreationRecord.h"
#include "plugins/multiband/YAudioPluginMB.h"

#include <cstdint>

/// The multiband form of the compressor/gate ("DynamicsMB"): six compressor/gate band modules
/// behind the multiband split, with the temporary gain, latency compensation between the bands,
/// and the temporary gain taken back on the output by the bands' mean ratio, as a single
/// compressor/gate takes back temp gain / ratio.
class YMultibandCompressorGateModule : public YAudioPluginMB
{
public:
    /// The plug-in's name, by which its bands know they run inside it.
    static const char* const kPluginName;

    explicit YMultibandCompressorGateModule(const YPluginCreationRecord& record);

    /// The registry's factory: a module with sections of its own.
    static YAudioPlugin* Create(const YPluginCreationRecord& record);

    /// Appends count compressor/gate band modules, created with this module's creation record.
    void CreateBandModule(int32_t count);

    /// The multiband preparation, then the share of the temporary gain taken back on the output:
    /// 1 for a negative temporary gain or without a band whose processor 1 is on, else 1 over the
    /// mean "ratio1" of those bands (at least 1). Audio thread; never allocates, never waits.
    void PrepareBlock() override;

    /// The share computed by the last PrepareBlock.
    double GetCompensationExponent() const noexcept { return m_tempGainOutputFactor; }

private:
    YPluginCreationRecord m_record;
};
