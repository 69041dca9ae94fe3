#pragma once

#include "graphics/text/YFont.h"
#include "gui/styles/YBuiltInResources.h"
#include "gui/styles/textured/YTexturedStyle.h"
#include "runtime/resources/YResource.h"
#include "runtime/resources/YResourceLibrary.h"
#include "runtime/streams/YMemoryStream.h"

#include <memory>

/// The font library for the style's fonts, started once for the benchmarks.
inline void StartBenchFonts()
{
    static const bool started = [] {
        YFont::StartLibrary();
        return true;
    }();
    (void)started;
}

/// The built-in style as the GUI module makes it: the "ystyle" resource of the library's resource
/// image handed to a textured style, which reads the whole document.
inline std::unique_ptr<YTexturedStyle> LoadBuiltInStyle()
{
    const std::span<const uint8_t> image = YBuiltInResources::Image();
    YMemoryStream bytes;
    bytes.Attach(image.data(), static_cast<int64_t>(image.size()));
    YResourceLibrary resources;
    resources.Load(bytes);
    auto* library = new YResourceLibrary();
    library->Load(resources.Find(YString("ystyle").Ref()).GetStream());
    auto style = std::make_unique<YTexturedStyle>();
    style->SetResources(library);
    style->Initialize(nullptr);
    return style;
}
