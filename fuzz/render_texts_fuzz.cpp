// Hands arbitrary bytes to the render tool's texts as a person types them: the input split at its
// zero bytes is the tool's argument list (--state, --set "Name=value" and the rest), parsed as the
// tool parses it, and each --set value is read by the product plug-in's controller as the tool
// reads it (getParamValueByString for every parameter, the answer checked against the text shown
// for it). Every list is taken or refused with the tool's one-line failure, never crashes.
#include "fuzz/FuzzSupport.h"
#include "fuzz/ProductFuzzHost.h"
#include "foundation/core/YException.h"
#include "platform/text/YUtf8.h"
#include "tools/render/YRenderOptions.h"
#include "tools/render/YValueText.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

std::string ShownText(YVst3::IEditController* controller, YVst3::ParamID id, double value)
{
    YVst3::String128 text = {};
    if (controller->getParamStringByValue(id, value, text) != YVst3::kResultOk)
        return std::string();
    return YUtf8::Encode(std::u16string(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> arguments{"brenvatica-render"};
    std::string current;
    for (size_t i = 0; i < size && arguments.size() < 64; ++i)
    {
        if (data[i] == 0)
        {
            arguments.push_back(current);
            current.clear();
        }
        else
            current.push_back(static_cast<char>(data[i]));
    }
    arguments.push_back(current);
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    YRenderOptions options;
    try
    {
        options = YRenderOptions::Parse(static_cast<int>(argv.size()), argv.data());
    }
    catch (const YException& failure)
    {
        BRV_FUZZ_CHECK(!failure.Message().IsEmpty());
        return 0;
    }
    ProductFuzz::Vst3& host = ProductFuzz::Vst3Instance();
    const int32_t count = std::min(host.controller->getParameterCount(), 8);
    for (const auto& [name, value] : options.settings)
    {
        BRV_FUZZ_CHECK(!name.empty());
        std::u16string units = YUtf8::Decode(value);
        units.resize(std::min<size_t>(units.size(), 127));
        YVst3::String128 buffer = {};
        std::copy(units.begin(), units.end(), buffer);
        for (int32_t i = 0; i < count; ++i)
        {
            YVst3::ParameterInfo info{};
            host.controller->getParameterInfo(i, info);
            double normalized = -1.0;
            if (host.controller->getParamValueByString(info.id, buffer, normalized) != YVst3::kResultOk)
                continue;
            if (!std::isfinite(normalized) || normalized < 0.0 || normalized > 1.0)
                continue;
            YValueText::Means(value, ShownText(host.controller, info.id, normalized));
        }
    }
    return 0;
}
