#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/// The command line of brenvatica-render: brenvatica-render [options] INPUT OUTPUT.
struct YRenderOptions
{
    std::string input;
    std::string output;
    /// The VST3 bundle; empty for the bundle of the tool's own build.
    std::string plugin;
    int32_t block = 512;
    /// A saved state chunk to load before the settings.
    std::string state;
    /// Where to save the state chunk after the settings (and the render).
    std::string saveState;
    /// "Name=value" settings in command-line order.
    std::vector<std::pair<std::string, std::string>> settings;
    bool bypass = false;
    bool list = false;
    bool help = false;
    /// Where to write the tool's own demo signal instead of rendering.
    std::string demoSignal;

    /// Whether a render is asked for (both files given).
    bool Renders() const noexcept { return !input.empty(); }

    /// Reads the arguments; throws a YException with a one-line message on a bad command line.
    static YRenderOptions Parse(int argc, const char* const* argv);
    /// The usage text.
    static const char* Usage() noexcept;
};
