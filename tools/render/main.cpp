// brenvatica-render: renders audio files through the built VST3 plug-in, as a host does.
#include "tools/render/YDemoSignal.h"
#include "tools/render/YRenderError.h"
#include "tools/render/YRenderJob.h"
#include "tools/render/YRenderOptions.h"
#include "tools/render/YReplacementFile.h"

#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace
{

/// The bundle of the tool's own build: BRV_RENDER_BUNDLE is its path relative to the folder of
/// the program.
std::string OwnBundle()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return BRV_RENDER_BUNDLE;
    std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.find_last_of('/') + 1) + BRV_RENDER_BUNDLE;
}

} // namespace

int main(int argc, char** argv)
{
    YReplacementFile::RemoveTemporariesOnSignals();
    try
    {
        const YRenderOptions options = YRenderOptions::Parse(argc, argv);
        if (options.help)
        {
            std::fputs(YRenderOptions::Usage(), stdout);
            return 0;
        }
        if (!options.demoSignal.empty())
        {
            YDemoSignal::Write(options.demoSignal);
            std::printf("demo signal    %s\n", options.demoSignal.c_str());
            return 0;
        }
        YRenderJob job(options, options.plugin.empty() ? OwnBundle() : options.plugin, stdout);
        job.Run();
        return 0;
    }
    catch (const YException& error)
    {
        std::fflush(stdout);
        std::fprintf(stderr, "brenvatica-render: %s\n", RenderErrorText(error).c_str());
        return 1;
    }
}
