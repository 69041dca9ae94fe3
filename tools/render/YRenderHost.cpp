/*
 * Drives one plug-in instance through its controller for names, texts and values, its component
 * for state, and its processor for audio. The constructor gathers the parameter list once, and the
 * lookups work on that list. Start must come before Apply and Process, since it sets the channel
 * count and sizes the pointer arrays they use. Failures found here leave through ThrowRenderError.
 */
#include "tools/render/YRenderHost.h"

#include "platform/text/YUtf8.h"
#include "tools/render/YRenderError.h"
#include "tools/render/YReplacementFile.h"
#include "tools/render/YValueText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

using namespace YVst3;

namespace
{

using Text = YValueText;

/// The name after a title's last group separator (" - " or " -> "), or the whole title.
std::string LastPart(const std::string& title)
{
    // The later separator wins: "EQ -> Band 1 - Gain" gives "Gain", while "Main - EQ -> Gain" is
    // cut after the arrow, whose separator is four characters long.
    const std::size_t dash = title.rfind(" - ");
    const std::size_t arrow = title.rfind(" -> ");
    if (arrow != std::string::npos && (dash == std::string::npos || arrow > dash))
        return title.substr(arrow + 4);
    return dash == std::string::npos ? title : title.substr(dash + 3);
}

} // namespace

YRenderHost::YRenderHost(const std::string& bundle)
{
    m_instance = std::make_unique<YVst3HostInstance>(bundle, true, u"Brenvatica Render");
    if (!m_instance->Error().empty())
        ThrowRenderError("cannot load the plug-in \"" + bundle + "\": " + m_instance->Error());
    IEditController& controller = *m_instance->Controller();
    controller.setComponentHandler(&m_handler);
    const int32_t count = controller.getParameterCount();
    for (int32_t i = 0; i < count; ++i)
    {
        ParameterInfo info{};
        // Parameters that are neither automatable nor the bypass are left out, so a position in
        // m_parameters need not be the plug-in's own index.
        if (controller.getParameterInfo(i, info) != kResultOk || !(info.flags & (kCanAutomate | kIsBypass)))
            continue;
        YRenderParameter parameter;
        parameter.id = info.id;
        parameter.title = YUtf8::Encode(std::u16string(info.title));
        parameter.stepCount = info.stepCount;
        parameter.flags = info.flags;
        m_parameters.push_back(parameter);
    }
}

YRenderHost::~YRenderHost()
{
    // m_handler is destroyed before m_instance, as it is declared after it, so the controller must
    // let go of the handler here or it would keep a dangling pointer.
    if (m_instance && m_instance->Controller())
        m_instance->Controller()->setComponentHandler(nullptr);
}

const YRenderParameter& YRenderHost::Find(const std::string& name) const
{
    // Full titles are tried first, so a parameter titled just "Gain" is found even when others end
    // in " - Gain". The reference returned points into m_parameters, which does not change after
    // construction, so callers may keep its address as long as the host lives.
    const std::string wanted = Text::Lower(Text::Trim(name));
    for (const YRenderParameter& parameter : m_parameters)
        if (Text::Lower(parameter.title) == wanted)
            return parameter;
    std::vector<const YRenderParameter*> found;
    for (const YRenderParameter& parameter : m_parameters)
        if (Text::Lower(LastPart(parameter.title)) == wanted)
            found.push_back(&parameter);
    if (found.size() == 1)
        return *found[0];
    if (found.empty())
        ThrowRenderError("the plug-in has no parameter named \"" + name + "\" (--list shows them)");
    std::string names;
    for (const YRenderParameter* parameter : found)
        names += (names.empty() ? "\"" : ", \"") + parameter->title + "\"";
    ThrowRenderError("several parameters are named \"" + name + "\": " + names);
}

const YRenderParameter* YRenderHost::Bypass() const noexcept
{
    for (const YRenderParameter& parameter : m_parameters)
        if (parameter.flags & kIsBypass)
            return &parameter;
    return nullptr;
}

double YRenderHost::Resolve(const YRenderParameter& parameter, const std::string& value) const
{
    const std::string text = Text::Trim(value);
    double number = 0.0;
    // The whole text must be a number to count as one: "0.5" is a position, "5" is refused, and "5
    // Hz" stops early and goes on as the parameter's text. "nan" also parses as a number, and
    // fails the range test below.
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (!text.empty() && error == std::errc() && stop == text.data() + text.size())
    {
        // A plain number is a normalised position; a value of the parameter's own scale is
        // given as its text, with its unit.
        if (number >= 0.0 && number <= 1.0)
            return number;
        ThrowRenderError("\"" + parameter.title + "\" cannot take the value \"" + value +
                         "\": a plain number is a normalised position from 0 to 1 (give other values as the "
                         "parameter's text, with its unit)");
    }
    if (parameter.flags & kIsBypass)
    {
        const std::string word = Text::Lower(text);
        if (word == "on")
            return 1.0;
        if (word == "off")
            return 0.0;
        ThrowRenderError("\"" + parameter.title + "\" takes on, off, 0 or 1, not \"" + value + "\"");
    }
    std::u16string units = YUtf8::Decode(text);
    // A String128 holds 128 units; stopping at 127 leaves the last one zero as the terminator.
    units.resize(std::min<std::size_t>(units.size(), 127));
    String128 buffer = {};
    std::copy(units.begin(), units.end(), buffer);
    double normalized = 0.0;
    const bool read = !text.empty() &&
                      m_instance->Controller()->getParamValueByString(parameter.id, buffer, normalized) == kResultOk &&
                      std::isfinite(normalized) && normalized >= 0.0 && normalized <= 1.0;
    // A plug-in may clamp or round a text and still report success, so the value is turned back
    // into text and compared with the request. If "30 dB" came back as "24 dB", the request would
    // be refused and the message would name "24 dB" as the nearest.
    const std::string shown = read ? TextOf(parameter, normalized) : std::string();
    if (!read || !YValueText::Means(text, shown))
        ThrowRenderError("\"" + parameter.title + "\" cannot take the value \"" + value + "\"" +
                         (read ? " (the nearest it takes is \"" + shown + "\")" : ""));
    return normalized;
}

std::string YRenderHost::TextOf(const YRenderParameter& parameter, double normalized) const
{
    String128 text = {};
    if (m_instance->Controller()->getParamStringByValue(parameter.id, normalized, text) != kResultOk)
        return "?";
    return YUtf8::Encode(std::u16string(text));
}

std::string YRenderHost::Text(const YRenderParameter& parameter) const
{
    return TextOf(parameter, Value(parameter));
}

double YRenderHost::Value(const YRenderParameter& parameter) const
{
    return m_instance->Controller()->getParamNormalized(parameter.id);
}

void YRenderHost::LoadState(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        ThrowRenderError("cannot read the state file \"" + path + "\"");
    YVst3Host::Stream stream;
    stream.data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad())
        ThrowRenderError("cannot read the state file \"" + path + "\"");
    // An empty file is refused before the plug-in sees it.
    if (stream.data.empty() || m_instance->Component()->setState(&stream) != kResultOk)
        ThrowRenderError("the plug-in refused the state in \"" + path + "\"");
    // The component's read has moved the position, so the stream is rewound before the controller
    // gets the same bytes; without this step the controller would go on showing its earlier
    // values.
    stream.position = 0;
    m_instance->Controller()->setComponentState(&stream);
}

void YRenderHost::SaveState(YReplacementFile& file, const std::string& path)
{
    YVst3Host::Stream stream;
    // An empty chunk counts as a failure too, since LoadState would refuse it later.
    if (m_instance->Component()->getState(&stream) != kResultOk || stream.data.empty())
        ThrowRenderError("the plug-in could not save its state");
    if (std::fwrite(stream.data.data(), 1, stream.data.size(), file.File()) != stream.data.size())
        ThrowRenderError("cannot write the state file \"" + path + "\"");
}

// Each channel sets one speaker bit: 2 channels give 0x3 and 6 give 0x3F. Mono has an arrangement
// of its own, and from 64 channels on all bits are set, because shifting a 64-bit number by 64 is
// undefined. The layout is settled before the instance starts, as VST3 allows bus changes only
// while a plug-in is inactive.
void YRenderHost::Start(double rate, int32_t channels, int32_t maxBlock)
{
    // Wider buses than stereo take the first speakers in their order.
    SpeakerArrangement layout = channels == 1 ? kMono : (channels >= 64 ? ~0ull : (1ull << channels) - 1);
    if (channels < 1 || m_instance->Processor()->setBusArrangements(&layout, 1, &layout, 1) != kResultOk)
        ThrowRenderError("the plug-in cannot process " + std::to_string(channels) + " channels");
    m_channels = channels;
    m_rate = rate;
    m_inPointers.assign(static_cast<std::size_t>(channels), nullptr);
    m_outPointers.assign(static_cast<std::size_t>(channels), nullptr);
    // A refused set-up would leave the plug-in at another rate than the file's: nothing is rendered.
    if (m_instance->Start(rate, maxBlock, kOffline) != kResultOk)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.0f", rate);
        ThrowRenderError(std::string("the plug-in cannot process at ") + text + " Hz");
    }
}

void YRenderHost::Apply(const std::vector<std::pair<ParamID, double>>& values)
{
    if (values.empty())
        return;
    YVst3Host::Changes changes;
    // Each parameter gets a single point at sample offset 0, the one offset that suits a block
    // without frames.
    for (const auto& [id, value] : values)
        changes.Add(id, {{0, value}});
    m_instance->Process(0, m_channels, nullptr, nullptr, &changes, nullptr, nullptr, nullptr, kOffline);
}

int32_t YRenderHost::Latency() const
{
    // The cap of 2^30 keeps the unsigned count positive as an int32_t and leaves room for small
    // sums.
    return static_cast<int32_t>(std::min<uint32_t>(m_instance->Processor()->getLatencySamples(), 1u << 30));
}

void YRenderHost::Process(float* const* inputs, float* const* outputs, int32_t frames, int64_t position)
{
    // Both arrays must hold at least m_channels pointers. The vectors already have that size from
    // Start, so no block allocates for them.
    std::copy(inputs, inputs + m_channels, m_inPointers.begin());
    std::copy(outputs, outputs + m_channels, m_outPointers.begin());
    ProcessContext context{};
    context.sampleRate = m_rate;
    context.projectTimeSamples = position;
    context.continousTimeSamples = position;
    m_instance->Process(frames, m_channels, m_inPointers.data(), m_outPointers.data(), nullptr, nullptr,
                        &m_outputEvents, &context, kOffline);
    // The plug-in's output events are not used; cleared after each block, they cannot pile up over
    // a long render.
    m_outputEvents.events.clear();
    m_outputEvents.dataBytes.clear();
}

void YRenderHost::Stop()
{
    m_instance->Stop();
}
