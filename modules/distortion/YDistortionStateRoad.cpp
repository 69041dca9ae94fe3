#include "modules/distortion/YDistortionModule.h"

#include "modules/contract/YModuleParameters.h"
#include "plugins/modular/YModuleStateSnapshot.h"

#include <cstddef>
#include <new>

namespace
{

/// The processing state follows the head of the sub-record, which starts on 8 bytes.
constexpr std::size_t kStateOffset = sizeof(YStateSubRecord);
static_assert(kStateOffset % alignof(YDistortionState) == 0, "the state starts aligned behind the head");
constexpr std::size_t kRecordBytes = (kStateOffset + sizeof(YDistortionState) + 7) & ~std::size_t{7};

YDistortionState* StateAt(void* record) noexcept
{
    return std::launder(reinterpret_cast<YDistortionState*>(static_cast<std::byte*>(record) + kStateOffset));
}

/// A distortion's sub-record ends with its state; the module may be gone by then.
void ReleaseRecord(YStateSubRecord& record) noexcept
{
    StateAt(&record)->~YDistortionState();
}

constexpr YStateRecordKind kRecordKind{&ReleaseRecord};

} // namespace

YDistortionState& YDistortionModule::StateOf(YStateSubRecord& record) noexcept
{
    return *StateAt(&record);
}

int32_t YDistortionModule::StateSize(void* record)
{
    if (record)
    {
        new (record) YStateSubRecord{&kRecordKind, {0, 0}, nullptr, 0};
        YDistortionState* state = new (StateAt(record)) YDistortionState();
        // Sized now, so that a run's start only resets it; laid out beside the blocks, it takes
        // the detector's settings at its first block.
        PrepareState(*state, false);
    }
    return static_cast<int32_t>(kRecordBytes);
}

bool YDistortionModule::StateBegin(const YMIDINoteEvent&, void* record)
{
    if (record)
        PrepareState(StateOf(*static_cast<YStateSubRecord*>(record)));
    return true;
}

void YDistortionModule::RampFromLastBlock(double (&lastValues)[3], bool stateRoad) noexcept
{
    YModuleParameters::RampFromLastBlock(stateRoad ? this : nullptr, lastValues, m_inputGain, m_dryWet, m_outputGain);
}

void YDistortionModule::UpdateIfChanged()
{
    YAudioPlugin::UpdateIfChanged();
    RampFromLastBlock(m_stateValues, true);
}

bool YDistortionModule::IsUpdateIdle() const noexcept
{
    return YAudioPlugin::IsUpdateIdle() && YModuleParameters::AreUnmodulated(m_inputGain, m_dryWet, m_outputGain);
}
