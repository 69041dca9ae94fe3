/*
 * Turns the command line into a YRenderOptions value and holds the usage text. Parse walks argv
 * once, storing options as it meets them and gathering bare words as file names; after the walk it
 * checks that the number of names suits the options. Refusals leave through ThrowRenderError. No
 * file is opened here, so a path that does not exist still passes.
 */
#include "tools/render/YRenderOptions.h"

#include "tools/render/YRenderError.h"

#include <charconv>
#include <cstring>

namespace
{

// 65536. The usage text and the --block message spell the number out, so all three must change
// together.
constexpr int32_t kMaxBlock = 1 << 16;

} // namespace

const char* YRenderOptions::Usage() noexcept
{
    return "usage: brenvatica-render [options] INPUT OUTPUT\n"
           "Renders a WAV, AIFF or FLAC file through the Brenvatica VST3 plug-in, as a host does,\n"
           "at the file's sample rate; OUTPUT (.wav, .aif, .aiff or .flac) is aligned with INPUT.\n"
           "\n"
           "  --plugin PATH        the VST3 bundle (default: the bundle of this build)\n"
           "  --block N            frames per block, 1 to 65536 (default 512)\n"
           "  --state FILE         load a saved state chunk first\n"
           "  --set \"Name=value\"   set a parameter: a plain number is a normalised position\n"
           "                       from 0 to 1 (any other number is refused); anything else is\n"
           "                       the parameter's text, with its unit (\"60%\", \"-6 dB\")\n"
           "  --bypass             render with the plug-in bypassed\n"
           "  --list               print the parameters with their current texts\n"
           "  --save-state FILE    save the state chunk after the settings\n"
           "  --demo-signal FILE   write the demo signal (noise bursts at stepped levels) and stop\n"
           "  --help               print this text\n"
           "\n"
           "INPUT and OUTPUT may be left out with --list or --save-state.\n";
}

YRenderOptions YRenderOptions::Parse(int argc, const char* const* argv)
{
    YRenderOptions options;
    std::vector<std::string> files;
    // Taking i by reference steps the loop past the value, so it is not read again as an argument.
    // The next word is taken whatever it looks like: "--state --list" sets state to "--list".
    const auto valueOf = [&](int& i, const char* option) -> std::string {
        if (i + 1 >= argc)
            ThrowRenderError(std::string(option) + " needs a value");
        return argv[++i];
    };
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--plugin")
            options.plugin = valueOf(i, "--plugin");
        else if (argument == "--block")
        {
            const std::string text = valueOf(i, "--block");
            int32_t block = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), block);
            // from_chars stops at the first character it cannot use, so "512x" gives 512 but
            // leaves end short of the text's end. "99999999999" overflows int32_t and sets error;
            // "0" and "65537" parse but miss the range.
            if (error != std::errc() || end != text.data() + text.size() || block < 1 || block > kMaxBlock)
                ThrowRenderError("--block takes a frame count from 1 to 65536, not \"" + text + "\"");
            options.block = block;
        }
        else if (argument == "--state")
            options.state = valueOf(i, "--state");
        else if (argument == "--save-state")
            options.saveState = valueOf(i, "--save-state");
        else if (argument == "--set")
        {
            const std::string setting = valueOf(i, "--set");
            const std::size_t equals = setting.find('=');
            if (equals == std::string::npos || equals == 0)
                ThrowRenderError("--set takes \"Name=value\", not \"" + setting + "\"");
            // Split at the first '=', so "Mode=a=b" gives "Mode" and "a=b". An empty value passes,
            // and a repeated name keeps both entries.
            options.settings.emplace_back(setting.substr(0, equals), setting.substr(equals + 1));
        }
        else if (argument == "--bypass")
            options.bypass = true;
        else if (argument == "--list")
            options.list = true;
        else if (argument == "--demo-signal")
            options.demoSignal = valueOf(i, "--demo-signal");
        else if (argument == "--help" || argument == "-h")
            options.help = true;
        else if (argument == "--")
        {
            // Words after "--" are file names even with a leading dash. This loop uses up argv,
            // which ends the outer one too.
            for (++i; i < argc; ++i)
                files.emplace_back(argv[i]);
        }
        else if (argument.size() > 1 && argument[0] == '-')
            ThrowRenderError("unknown option \"" + argument + "\" (--help lists them)");
        else
            files.push_back(argument);
    }
    // Help comes before the file checks, so "--help" alone is accepted; a bad option anywhere has
    // already thrown in the walk.
    if (options.help)
        return options;
    if (!options.demoSignal.empty())
    {
        if (!files.empty())
            ThrowRenderError("--demo-signal takes no INPUT or OUTPUT");
        return options;
    }
    // Two names ask for a render. None is accepted with --list or --save-state and leaves
    // Renders() false; one or three are refused regardless.
    if (files.size() == 2)
    {
        options.input = files[0];
        options.output = files[1];
    }
    else if (!files.empty() || (!options.list && options.saveState.empty()))
        ThrowRenderError("give an INPUT and an OUTPUT file (--help shows the usage)");
    return options;
}
