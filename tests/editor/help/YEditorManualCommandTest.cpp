/*
 * Runs the whole command through a real editor window: a small skin is opened, its button clicked,
 * the desktop's messages pumped, and the resulting page read back from disk as raw bytes. The
 * checks go from the state the run must leave behind to the page's head, its controls section and
 * one picture file. A second click in the same window then shows that the page is overwritten
 * rather than appended to.
 */
#include "editor/help/YHelpManual.h"

#include "runtime/files/YFile.h"
#include "runtime/streams/YFileStream.h"
#include "tests/editor/detail/YEditorBench.h"

#include <gtest/gtest.h>

#include <string>

// The editor's "manual" command, clicked as a user clicks it: the page in the user's data folder
// holds the knob's help and the block of its kind, with the pictures beside it.

namespace
{

// Returns the file's bytes unchanged. The string gets its full size first, so if reading stops
// early the tail stays zero bytes.
std::string ReadAll(const YString& path)
{
    YFileStream file(path, YFileStream::kRead);
    std::string bytes(static_cast<size_t>(file.GetSize()), '\0');
    int64_t got = 0;
    while (got < static_cast<int64_t>(bytes.size()))
    {
        const int64_t n = file.Read(bytes.data() + got, static_cast<int64_t>(bytes.size()) - got);
        // A read that gives nothing or fails ends the loop, which would otherwise never advance.
        if (n <= 0)
            break;
        got += n;
    }
    return bytes;
}

class EditorManualCommandTest : public YEditorBench
{
};

TEST_F(EditorManualCommandTest, TheManualCommandWritesThePageWithTheControlsAndTheirKinds)
{
    YProductHost& host = MakeHost("", R"(<GUI0 Background="bg">
        <control target="1" pos="0,0" image="strip" count="10"/>
        <control target="manual" pos="700,0" image="button" count="2"/></GUI0>)");
    host.Macro(0).m_info = YString("Drive amount");
    YPluginEditorWindow* window = Open(host);
    ASSERT_NE(window, nullptr);
    // Taken before the click, because a run can resize the window it writes to fit its content.
    const int32_t width = window->GetEffectiveWidth(), height = window->GetEffectiveHeight();
    Click(*window, 360, 10);
    YHeadlessDesktop::Pump();
    EXPECT_EQ(YHelpManual::RunMode, 0) << "the run is over";
    EXPECT_EQ(window->GetEffectiveWidth(), width) << "the editor keeps its size";
    EXPECT_EQ(window->GetEffectiveHeight(), height);

    const YString folder = YFile::JoinPath(YFile::JoinPath(YFile::GetSystemPath(YFile::kUserData), YString("MANUAL")),
                                           YString("Brenvatica"));
    const YString page = YFile::JoinPath(folder, YString("manual.html"));
    ASSERT_TRUE(YFile::Exists(page));
    const std::string html = ReadAll(page);
    // rfind with position 0 matches only at the very start, so this is a prefix test.
    EXPECT_EQ(html.rfind("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Brenvatica</title>", 0), 0u)
        << html.substr(0, 200);
    EXPECT_NE(html.find("Drive amount"), std::string::npos) << html;
    const size_t controls = html.find("<h2>Controls</h2>");
    ASSERT_NE(controls, std::string::npos) << html;
    // Searching from the heading's offset keeps matches earlier in the page from counting.
    EXPECT_NE(html.find("<h3>", controls), std::string::npos);
    EXPECT_NE(html.find("<div class=\"controltypeinfo\">", controls), std::string::npos);
    EXPECT_NE(html.find("<li>", controls), std::string::npos) << "the kind's usage items";
    EXPECT_NE(html.rfind("</body>\n</html>"), std::string::npos);
    // The window's picture and the kinds' pictures are in the images folder.
    const YString images = YFile::JoinPath(folder, YString("images"));
    const size_t src = html.find("src=\"images/");
    ASSERT_NE(src, std::string::npos);
    const size_t end = html.find('"', src + 12);
    // The prefix src="images/ is 12 characters long, so src="images/Main.png" yields Main.png, the
    // 8 characters before the closing quote.
    const std::string file = html.substr(src + 12, end - src - 12);
    EXPECT_TRUE(YFile::Exists(YFile::JoinPath(images, YString(file.c_str())))) << file;

    // A second run replaces the page (its pictures take the next free names).
    Click(*window, 360, 10);
    YHeadlessDesktop::Pump();
    const std::string again = ReadAll(page);
    EXPECT_EQ(again.rfind("<!DOCTYPE html>", 0), 0u);
    // Starting at 1 skips the doctype at offset 0, so a hit would mean a second page in the file.
    EXPECT_EQ(again.find("<!DOCTYPE html>", 1), std::string::npos) << "one page, not two";
    EXPECT_NE(again.find("Drive amount"), std::string::npos);
}

} // namespace
