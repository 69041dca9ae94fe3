// Hands arbitrary bytes to a plug-in as the host's state chunk: every input must be applied or
// refused, never crash. A refused chunk leaves the plug-in's settings exactly as they were; an
// applied one saves to a chunk that loads back and saves to the same bytes again.
#include "fuzz/FuzzHost.h"
#include "fuzz/FuzzSupport.h"
#include "foundation/containers/YMemoryBlock.h"
#include "parameters/classes/YParameterBool.h"
#include "parameters/classes/YParameterDouble.h"
#include "platform/system/YSystemMessageBox.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YAudioPluginInterface.h"

#include <string>

namespace
{

using QuietHost = FuzzHost;

class FuzzPlugin final : public YAudioPlugin
{
public:
    FuzzPlugin() : YAudioPlugin(Record())
    {
        gain.Init(this, YString("Gain"), YString(), YString());
        mix.Init(this, YString("Mix"), YString(), YString());
        active.Init(this, YString("Active"), YString(), YString(), true, 0, 0);
    }
    static YPluginCreationRecord Record()
    {
        YPluginCreationRecord record;
        record.name = YString("Fuzz Plugin");
        return record;
    }

    YParameterDouble gain;
    YParameterDouble mix;
    YParameterBool active;
};

void IgnoreMessage(std::u16string_view) {}

std::string Save(QuietHost& host)
{
    YMemoryStream stream;
    host.SaveState(stream);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()));
}

bool Load(QuietHost& host, const void* data, size_t size)
{
    YMemoryBlock chunk;
    chunk.Attach(const_cast<void*>(data), static_cast<int64_t>(size));
    return host.LoadState(chunk);
}

QuietHost& Host()
{
    static QuietHost* host = [] {
        YSystemMessageBox::SetReceiver(&IgnoreMessage);
        auto* made = new QuietHost;
        made->AttachPlugin(new FuzzPlugin, YString("Host"));
        made->SetSampleRate(48000.0);
        made->SetupPlugin(false);
        return made;
    }();
    return *host;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietHost& host = Host();
    const std::string before = Save(host);
    BRV_FUZZ_CHECK(!before.empty());
    if (!Load(host, data, size))
    {
        BRV_FUZZ_CHECK(Save(host) == before);
        return 0;
    }
    const std::string applied = Save(host);
    BRV_FUZZ_CHECK(!applied.empty());
    BRV_FUZZ_CHECK(Load(host, applied.data(), applied.size()));
    BRV_FUZZ_CHECK(Save(host) == applied);
    return 0;
}
