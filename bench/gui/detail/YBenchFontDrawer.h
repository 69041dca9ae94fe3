#pragma once

#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/text/YFont.h"
#include "runtime/streams/YFileStream.h"
#include "runtime/streams/YMemoryStream.h"

#include <cstdint>

/// The font library, started for one benchmark's run.
struct YBenchFontLibrary
{
    YBenchFontLibrary() { YFont::StartLibrary(); }
    ~YBenchFontLibrary() { YFont::StopLibrary(); }
};

/// A drawer whose style is one font of the system's Roboto at a pixel height, a dark text colour
/// and one value for every metric.
class YBenchFontDrawer : public YDrawerToYBitmap
{
public:
    YBenchFontDrawer(YBitmap* target, int32_t pixelHeight, int32_t metric) : YDrawerToYBitmap(target), m_metric(metric)
    {
        YFileStream file(YString::FromLiteral("C:/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf"),
                         YFileStream::kRead);
        YMemoryStream bytes;
        CopyStream(file, bytes, INT64_MAX);
        bytes.Seek(0, 0);
        m_font.LoadFromStream(bytes, false, false, -pixelHeight, 0);
    }
    YFont* GetStyleFont(int32_t) override { return &m_font; }
    YColor* GetStyleColor(YColor& out, int32_t) override
    {
        out = YColor(0xFF202020u);
        return &out;
    }
    int32_t GetStyleMetric(int32_t) override { return m_metric; }

private:
    YFont m_font;
    int32_t m_metric;
};
