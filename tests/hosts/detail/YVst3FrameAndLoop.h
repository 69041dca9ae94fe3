#pragma once

#include "platform/vst3/YVst3Abi.h"

#include <cstdint>

/// What every test host's frame of a VST3 view shares: one object that answers for the frame and
/// for the run loop it lends, owned by the host (it outlives the view, so counting is a no-op).
/// The frame's own answers (resizes, handlers, timers) are the subclass's.
class YVst3FrameAndLoop : public YVst3::IPlugFrame, public YVst3::IRunLoop
{
public:
    YVst3::tresult queryInterface(const YVst3::TUID iid, void** obj) override
    {
        *obj = nullptr;
        if (YVst3::kFUnknownId.Is(iid) || YVst3::kIPlugFrameId.Is(iid))
            *obj = static_cast<YVst3::IPlugFrame*>(this);
        else if (YVst3::kIRunLoopId.Is(iid))
            *obj = static_cast<YVst3::IRunLoop*>(this);
        else
            return YVst3::kNoInterface;
        return YVst3::kResultOk;
    }
    uint32_t addRef() override { return 2; }
    uint32_t release() override { return 1; }
};
