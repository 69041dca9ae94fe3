/*
 * Checks what modules share in the process once YWindowsModule::Install has run: the font library,
 * the YWindows object with its window system, and the styles. The tests get modules by name, watch
 * the user counts rise and fall, and give the modules back with AddRef followed by YModuleDecRef.
 * A shared object has to outlive the first module that goes and end with the last. The factory and
 * the font hooks are static, so a test clears them at its end and the next one installs them
 * again.
 */
#include "gui/windows/YWindowsModule.h"

#include "foundation/core/YException.h"
#include "foundation/core/YGlobalLock.h"
#include "graphics/text/YFont.h"
#include "gui/controls/YControl.h"
#include "gui/windows/YWindows.h"
#include "gui/styles/textured/YTexturedStyle.h"
#include "tests/gui/detail/YStyleDocument.h"
#include "tests/gui/detail/YTableStyle.h"
#include "tests/gui/detail/YTestWindowSystem.h"

#include <gtest/gtest.h>

TEST(YWindowsModuleTest, TheProductModuleIsTheWindowSystemModule)
{
    YWindowsModule::Install();
    YModule* const module = YModuleGet(YString("Brenvatica"));
    EXPECT_NE(dynamic_cast<YWindowsModule*>(module), nullptr);
    EXPECT_EQ(module->GetName(), YString("Brenvatica"));
    // The lookup ignores case for this name: the lower-case spelling finds the same object and
    // makes no second module.
    EXPECT_EQ(YModuleGet(YString("brenvatica")), module);
    // The pair takes a reference and gives it back. Giving back the last one ends the module, so
    // the lookup below finds nothing and the pointer must not be used after it.
    module->AddRef();
    YModuleDecRef(module);
    EXPECT_EQ(YModuleFind(YString("Brenvatica")), nullptr);
    EXPECT_FALSE(IsGlobalLockActive());
    // Cleared only after the last module has gone, because the font library's user count still has
    // to fall while a module ends.
    YModule::SetFactory(nullptr);
    YModule::SetFontLibraryHooks(nullptr, nullptr);
}

TEST(YWindowsModuleTest, EveryModuleStartsTheFontLibraryOnce)
{
    YWindowsModule::Install();
    // Holds only if earlier tests gave all their modules back; one left behind would still count
    // as a user here.
    EXPECT_EQ(YFont::GetLibraryUsers(), 0);
    YModule* const first = YModuleGet(YString("first"));
    EXPECT_EQ(YFont::GetLibraryUsers(), 1);
    EXPECT_NE(YFont::GetLibrary(), nullptr);
    YModule* const second = YModuleGet(YString("second"));
    EXPECT_EQ(YFont::GetLibraryUsers(), 2);
    first->AddRef();
    YModuleDecRef(first);
    // The first release only lowers the count from 2 to 1. The library pointer is null again when
    // the second release brings it to 0.
    EXPECT_EQ(YFont::GetLibraryUsers(), 1);
    second->AddRef();
    YModuleDecRef(second);
    EXPECT_EQ(YFont::GetLibraryUsers(), 0);
    EXPECT_EQ(YFont::GetLibrary(), nullptr);
    YModule::SetFactory(nullptr);
    YModule::SetFontLibraryHooks(nullptr, nullptr);
}

TEST(YWindowsModuleTest, ModulesShareOneYWindowsThatTheLastOneDeletes)
{
    YWindowsModule::Install();
    YModule* const first = YModuleGet(YString("first"));
    YWindows* const windows = YWindows::Get();
    ASSERT_NE(windows, nullptr);
    // The count follows the modules, not the calls of Get: one module makes it 1, although Get has
    // been called already.
    EXPECT_EQ(windows->userCount.load(), 1);
    YModule* const second = YModuleGet(YString("second"));
    EXPECT_EQ(YWindows::Get(), windows);
    EXPECT_EQ(windows->userCount.load(), 2);
    first->AddRef();
    YModuleDecRef(first);
    // The same object survives the end of the module that was there first, so no module may treat
    // YWindows as its own.
    EXPECT_EQ(YWindows::Get(), windows);
    EXPECT_EQ(windows->userCount.load(), 1);
    second->AddRef();
    YModuleDecRef(second);
    EXPECT_EQ(YWindows::Get(), nullptr);
    YModule::SetFactory(nullptr);
    YModule::SetFontLibraryHooks(nullptr, nullptr);
}

TEST(YWindowsModuleTest, TheGUIStartKeepsTheFirstWindowSystemAndChangesNothingTheSecondTime)
{
    YWindowsModule::Install();
    auto* module = dynamic_cast<YWindowsModule*>(YModuleGet(YString("editor")));
    ASSERT_NE(module, nullptr);
    // Handed over raw in InitializeGUI and not deleted here; the pointer is kept to compare
    // addresses after the second start.
    auto* const system = new YTestWindowSystem;
    // Without a style of its own the module takes the built-in one.
    const YBuiltInStyle builtIn(YStyleDocument(StyleXML("", kTestCheckIcons)));
    module->InitializeGUI(nullptr, nullptr, system);
    EXPECT_NE(dynamic_cast<YTexturedStyle*>(module->GetStyle()), nullptr);
    YControl* const host = module->GetWindowHost();
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->HasFlag(YControlFlag::WindowHost));
    EXPECT_EQ(host->GetModule(), module);
    EXPECT_EQ(YWindows::Get()->GetWindowSystem(), system);
    module->InitializeGUI(nullptr, nullptr, new YTestWindowSystem); // kept out and deleted
    EXPECT_EQ(module->GetWindowHost(), host);
    EXPECT_EQ(YWindows::Get()->GetWindowSystem(), system);
    // A window under the host is a root of the module.
    YControl window(host, YString("window"));
    EXPECT_TRUE(window.IsRoot());
    EXPECT_EQ(window.GetModule(), module);
    // Closing takes the window host away at once, while the module itself lives on until its
    // reference is given back below.
    module->CloseYWindows();
    EXPECT_EQ(module->GetWindowHost(), nullptr);
    module->AddRef();
    YModuleDecRef(module);
    EXPECT_EQ(YWindows::Get(), nullptr);
    YModule::SetFactory(nullptr);
    YModule::SetFontLibraryHooks(nullptr, nullptr);
}

namespace
{

/// A style that counts its deletions.
class CountedStyle : public YTableStyle
{
public:
    // The counter belongs to the caller and must outlive the style, as the destructor writes
    // through the pointer.
    explicit CountedStyle(int* deletions) : YTableStyle(1.0), m_deletions(deletions) {}
    ~CountedStyle() override { ++*m_deletions; }

private:
    int* m_deletions;
};

} // namespace

TEST(YWindowsModuleTest, ModulesShareAGivenStyleThatTheLastUserDeletes)
{
    YWindowsModule::Install();
    auto* first = dynamic_cast<YWindowsModule*>(YModuleGet(YString("first")));
    auto* second = dynamic_cast<YWindowsModule*>(YModuleGet(YString("second")));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    int deletions = 0;
    // One raw style goes to two modules, and each InitializeGUI adds a user. The test must not
    // delete it, nor touch it after the second CloseYWindows.
    auto* style = new CountedStyle(&deletions);
    first->InitializeGUI(nullptr, style, new YTestWindowSystem);
    // No window system is passed here: the first call has already given one to the YWindows that
    // both modules share.
    second->InitializeGUI(nullptr, style, nullptr);
    YWindows* const windows = YWindows::Get();
    EXPECT_EQ(first->GetStyle(), style);
    EXPECT_EQ(second->GetStyle(), style);
    EXPECT_EQ(style->userCount.load(), 2);
    EXPECT_EQ(windows->GetStyleCount(), 1); // listed once
    // A window of the module takes the module's style.
    YControl window(first->GetWindowHost(), YString("window"));
    EXPECT_EQ(window.GetStyle(), style);
    // A shared style is cloned before a module changes it; one that cannot be cloned says so and
    // stays as it was.
    EXPECT_THROW(windows->UnshareStyle(*style), YException);
    EXPECT_EQ(style->userCount.load(), 2);
    EXPECT_EQ(windows->GetStyleCount(), 1);
    // Closing takes the count from 2 to 1, so nothing is deleted yet. The second module's closing
    // takes it to 0, which deletes the style and removes it from the list of YWindows.
    first->CloseYWindows();
    EXPECT_EQ(first->GetStyle(), nullptr);
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(style->userCount.load(), 1);
    second->CloseYWindows();
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(windows->GetStyleCount(), 0);
    // The modules go last because the windows pointer is read until just above, and the last
    // release deletes that object.
    first->AddRef();
    YModuleDecRef(first);
    second->AddRef();
    YModuleDecRef(second);
    EXPECT_EQ(YWindows::Get(), nullptr);
    YModule::SetFactory(nullptr);
    YModule::SetFontLibraryHooks(nullptr, nullptr);
}
