#include "gui/windows/YWindowsModule.h"

#include "foundation/core/YGlobalLock.h"
#include "graphics/text/YFont.h"

#include <gtest/gtest.h>

TEST(YWindowsModuleTest, TheProductModuleIsTheWindowSystemModule)
{
    YWindowsModule::Install();
    YModule* const module = YModuleGet(YString("Brenvatica"));
    EXPECT_NE(dynamic_cast<YWindowsModule*>(module), nullptr);
    EXPECT_EQ(module->GetName(), YString("Brenvatica"));
    EXPECT_EQ(YModuleGet(YString("brenvatica")), module);
    module->AddRef();
    YModuleDecRef(module);
    EXPECT_EQ(YModuleFind(YString("Brenvatica")), nullptr);
    EXPECT_FALSE(IsGlobalLockActive());
    YModule::SetFactory(nullptr);
    YModule::SetFontLibraryHooks(nullptr, nullptr);
}

TEST(YWindowsModuleTest, EveryModuleStartsTheFontLibraryOnce)
{
    YWindowsModule::Install();
    EXPECT_EQ(YFont::GetLibraryUsers(), 0);
    YModule* const first = YModuleGet(YString("first"));
    EXPECT_EQ(YFont::GetLibraryUsers(), 1);
    EXPECT_NE(YFont::GetLibrary(), nullptr);
    YModule* const second = YModuleGet(YString("second"));
    EXPECT_EQ(YFont::GetLibraryUsers(), 2);
    first->AddRef();
    YModuleDecRef(first);
    EXPECT_EQ(YFont::GetLibraryUsers(), 1);
    second->AddRef();
    YModuleDecRef(second);
    EXPECT_EQ(YFont::GetLibraryUsers(), 0);
    EXPECT_EQ(YFont::GetLibrary(), nullptr);
    YModule::SetFactory(nullptr);
    YModule::SetFontLibraryHooks(nullptr, nullptr);
}
