/*
 * Checks that a control taking files flags itself and its parents, and that a drop reaches its
 * event. The result of AcceptFiles is compared with what the receiver recorded, which tells a drop
 * that was refused by a handler from one that never reached it.
 */
#include "gui/controls/YControlAcceptFilesT.h"

#include "foundation/core/YException.h"
#include "runtime/events/YEventListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class Receiver : public YEventListener
{
public:
    void OnFiles(YDroppedFilesArgs& args)
    {
        // Records before it may throw, so a refused drop still leaves its trace in both lists.
        controls.push_back(args.control);
        for (const YString& file : *args.files)
            files.push_back(file.ToStdU16());
        if (fail)
            throw YException("refused");
    }
    std::vector<YControl*> controls;
    std::vector<std::u16string> files;
    bool fail = false;
};

} // namespace

TEST(YControlAcceptFilesTest, AControlTakingFilesMarksItsWindowAndHandsTheDropToItsEvent)
{
    YControl window;
    YControl panel(&window, YString("panel"));
    YControlAcceptFilesT<YControl> target(&panel, YString("target"));
    EXPECT_TRUE(target.HasFlag(YControlFlag::AcceptsFiles));
    EXPECT_TRUE(panel.HasFlag(YControlFlag::AcceptsFiles));
    EXPECT_TRUE(window.HasFlag(YControlFlag::AcceptsFiles));

    Receiver receiver;
    target.droppedFiles.AddListener(&receiver, &Receiver::OnFiles);
    YStringArray files;
    // Nothing dropped: no handler runs.
    EXPECT_FALSE(target.AcceptFiles(files));
    EXPECT_TRUE(receiver.controls.empty());
    files.Add(YString("C:/a.wav"));
    files.Add(YString("C:/b.wav"));
    EXPECT_TRUE(target.AcceptFiles(files));
    ASSERT_EQ(receiver.controls.size(), 1u);
    EXPECT_EQ(receiver.controls[0], &target);
    EXPECT_EQ(receiver.files, (std::vector<std::u16string>{u"C:/a.wav", u"C:/b.wav"}));
    // A handler that refuses them: not taken.
    receiver.fail = true;
    // The exception does not reach the caller; it turns into a result of false.
    EXPECT_FALSE(target.AcceptFiles(files));
    receiver.fail = false;
    // A disabled control (or one inside a disabled parent) takes nothing.
    panel.SetEnabled(false);
    EXPECT_FALSE(target.AcceptFiles(files));
    // Two calls in all: the accepted drop and the refused one. The drop on the disabled panel adds
    // none.
    EXPECT_EQ(receiver.controls.size(), 2u);
}
