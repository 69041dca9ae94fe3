#pragma once

#include "foundation/core/YException.h"
#include "gui/styles/textured/YTexturedStyle.h"
#include "tests/graphics/text/FontTestSupport.h"
#include "tests/gui/detail/YStyleDocument.h"

#include <gtest/gtest.h>

#include <memory>

/// A textured style for caption-bar tests: windows on a dark blue fill under a black caption band
/// 24 pixels high, caption buttons filled red. The document holds the style's pictures and lives
/// as long as the style. A style that fails to load is a test failure.
struct YCaptionBandStyle
{
    YCaptionBandStyle()
        : document(std::make_unique<YStyleDocument>(StyleXML("", R"(
            <window><image color="203040" gradient="0" cornertype="Normal"/>
              <normalcaption captionheight="24" contentleftborder="4" contentrightborder="4" contenttopborder="2"
                             contentbottomborder="2" color="000000" gradient="0" cornertype="Normal"/></window>
            <captionbutton><image color="C02010" gradient="0" cornertype="Normal"/></captionbutton>)" + kTestCheckIcons))),
          style(std::make_unique<YTexturedStyle>())
    {
        try
        {
            document->LoadInto(*style);
            style->Initialize(nullptr);
        }
        catch (const YException& e)
        {
            ADD_FAILURE() << Utf8(e.Context()) << ": " << Utf8(e.Message());
        }
    }

    std::unique_ptr<YStyleDocument> document;
    std::unique_ptr<YTexturedStyle> style;
};
