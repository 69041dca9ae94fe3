#pragma once

#include "gui/windows/YGPUSettings.h"

#include <gtest/gtest.h>

/// Every test of a program that registers it starts with GPU drawing off, so that the windows it
/// opens paint into their software back buffers, whose pixels the tests read exactly. The tests of
/// OpenGL windows switch it on themselves.
class YSoftwareDrawing : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo&) override { YGPUSettings::Get().enable = 0; }

    /// Registers the listener once; a static of the test program calls it.
    static bool Register()
    {
        ::testing::UnitTest::GetInstance()->listeners().Append(new YSoftwareDrawing);
        return true;
    }
};
