// Hands arbitrary bytes to a modular plug-in as the host's state chunk: a damaged chain document is
// refused or loaded in part, never crashes, and never loses the chain that was there. A refused
// chunk leaves the settings exactly as they were; after an applied one the plug-in still holds a
// chain (the one there before when the document named none or could not be applied), and what it
// saves loads back to the same bytes.
#include "fuzz/FuzzSupport.h"
#include "fuzz/ModularFuzzPlugin.h"
#include "foundation/containers/YMemoryBlock.h"
#include "platform/system/YSystemMessageBox.h"

#include <string>

namespace
{

void IgnoreMessage(std::u16string_view) {}

std::string Save(ModularFuzz::QuietHost& host)
{
    YMemoryStream stream;
    host.SaveState(stream);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()));
}

bool Load(ModularFuzz::QuietHost& host, const void* data, size_t size)
{
    YMemoryBlock chunk;
    chunk.Attach(const_cast<void*>(data), static_cast<int64_t>(size));
    return host.LoadState(chunk);
}

struct Fixture
{
    ModularFuzz::QuietHost host;
    ModularFuzz::Plugin* plugin = nullptr;
    std::string defaults;
};

Fixture& Get()
{
    static Fixture* fixture = [] {
        YSystemMessageBox::SetReceiver(&IgnoreMessage);
        auto* made = new Fixture;
        made->plugin = new ModularFuzz::Plugin;
        made->host.AttachPlugin(made->plugin, YString("Host"));
        made->host.SetSampleRate(48000.0);
        made->host.SetupPlugin(false);
        made->defaults = Save(made->host);
        return made;
    }();
    return *fixture;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fixture& f = Get();
    // Every input starts from the default chain.
    BRV_FUZZ_CHECK(Load(f.host, f.defaults.data(), f.defaults.size()));
    BRV_FUZZ_CHECK(f.plugin->GetCell(0, 0) != nullptr);
    const std::string before = Save(f.host);
    if (!Load(f.host, data, size))
    {
        BRV_FUZZ_CHECK(Save(f.host) == before);
        return 0;
    }
    const std::string applied = Save(f.host);
    BRV_FUZZ_CHECK(!applied.empty());
    BRV_FUZZ_CHECK(Load(f.host, applied.data(), applied.size()));
    BRV_FUZZ_CHECK(Save(f.host) == applied);
    return 0;
}
