#pragma once

#include "foundation/containers/YMemoryBlock.h"
#include "foundation/core/YException.h"
#include "parameters/classes/YParameterBool.h"
#include "parameters/classes/YParameterDouble.h"
#include "platform/system/YSystemMessageBox.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <string>
#include <vector>

/// A plug-in of the state tests: two real-valued parameters and a switch of its own, all stored,
/// and a settings load that can be made to fail after the parameters were applied.
class YStatePlugin : public YTestPlugin
{
public:
    YStatePlugin()
    {
        gain.Init(this, YString("Gain"), YString(), YString());
        mix.Init(this, YString("Mix"), YString(), YString());
        active.Init(this, YString("Active"), YString(), YString(), true, 0, 0);
    }

    void StoreGlobal(const YStoreContext& context) override
    {
        if (failGlobalLoad && !context.IsSaving())
            throw YException(YString::FromLiteral("YStatePlugin::StoreGlobal"), YString("broken section"), 0);
        YAudioPlugin::StoreGlobal(context);
    }

    YParameterDouble gain;
    YParameterDouble mix;
    YParameterBool active;
    bool failGlobalLoad = false;
};

/// Collects the texts of the system message boxes shown while it lives.
class YMessageRecorder
{
public:
    YMessageRecorder()
    {
        s_texts.clear();
        YSystemMessageBox::SetReceiver(&Receive);
    }
    ~YMessageRecorder() { YSystemMessageBox::SetReceiver(nullptr); }
    YMessageRecorder(const YMessageRecorder&) = delete;
    YMessageRecorder& operator=(const YMessageRecorder&) = delete;

    /// The texts shown so far (characters beyond ASCII as '?').
    const std::vector<std::string>& Texts() const { return s_texts; }

    /// Called with every text shown; tests may add their own check.
    static inline void (*s_onShow)() = nullptr;

private:
    static void Receive(std::u16string_view text)
    {
        std::string narrow;
        for (const char16_t c : text)
            narrow.push_back(c < 128 ? static_cast<char>(c) : '?');
        s_texts.push_back(narrow);
        if (s_onShow != nullptr)
            s_onShow();
    }
    static inline std::vector<std::string> s_texts;
};

/// Sets the process-wide text-XML setting for a scope.
class YTextXMLScope
{
public:
    explicit YTextXMLScope(bool on) : m_old(YXMLNode::GetTextXMLSetting()) { YXMLNode::SetTextXMLSetting(on); }
    ~YTextXMLScope() { YXMLNode::SetTextXMLSetting(m_old); }
    YTextXMLScope(const YTextXMLScope&) = delete;
    YTextXMLScope& operator=(const YTextXMLScope&) = delete;

private:
    bool m_old;
};

/// The chunk the interface writes, as bytes.
inline std::string SaveChunk(YAudioPluginInterface& adapter)
{
    YMemoryStream stream;
    adapter.SaveState(stream);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()));
}

/// Hands bytes to the interface as the host does.
inline bool LoadChunk(YAudioPluginInterface& adapter, const std::string& bytes)
{
    YMemoryBlock block;
    block.Attach(const_cast<char*>(bytes.data()), static_cast<int64_t>(bytes.size()));
    return adapter.LoadState(block);
}
