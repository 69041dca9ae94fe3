/*
 * Exercises the life of named modules: creation on the first request, sharing by name, deletion
 * when a release brings the count to zero, and the process-wide services held meanwhile. The
 * fixture installs a factory that makes counting modules, so a test can compare creations,
 * initializations and deletions after calls to YModuleGet and YModuleDecRef. The global lock is
 * active while a module exists, which is why TearDown can use it to detect a module that was not
 * released.
 */
#include "runtime/module/YModule.h"

#include "foundation/core/YGlobalLock.h"
#include "platform/system/YFloatingPointControl.h"
#include "platform/system/YSystemMessageBox.h"
#include "platform/system/YSystemServices.h"
#include "platform/threads/YThisThread.h"
#include "runtime/module/YEmbeddedResources.h"
#include "runtime/module/YGUIResources.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <cerrno>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Atomic because the threaded test creates and deletes modules on several threads at once. SetUp
// sets them back to zero, so the numbers a test sees are its own.
std::atomic<int32_t> s_created{0};
std::atomic<int32_t> s_destroyed{0};
std::atomic<int32_t> s_initialized{0};

/// A module that counts its life and keeps a base name of its own when asked to.
class YCountingModule : public YModule
{
public:
    YCountingModule() { ++s_created; }
    ~YCountingModule() override { ++s_destroyed; }
    void Initialize() override
    {
        // Counts the call before the base class does the real work of taking over the library path
        // and, where none was given, the base name.
        ++s_initialized;
        YModule::Initialize();
    }
    static YModule* Create(const YString& name)
    {
        auto* module = new YCountingModule();
        // The base name is set before the module is handed back, and Create does not call
        // Initialize itself. That lets a test see that Initialize keeps a name it finds.
        if (name == YString("named"))
            module->SetBaseName(YString("MyPlugin"));
        module->SetName(name);
        return module;
    }
};

std::vector<std::u16string> s_boxes;
// Holds the value of SystemMessageBoxShowing during the last box, which cannot be observed after
// ShowErrorMessage has returned.
uint8_t s_flagWhileShowing = 0;

void ReceiveBox(std::u16string_view text)
{
    s_boxes.emplace_back(text);
    s_flagWhileShowing = SystemMessageBoxShowing.load();
}

class YModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_created = 0;
        s_destroyed = 0;
        s_initialized = 0;
        YModule::SetFactory(&YCountingModule::Create);
    }
    void TearDown() override
    {
        // Removes the counting factory so that later tests of the process do not get modules from
        // it.
        YModule::SetFactory(nullptr);
        EXPECT_FALSE(IsGlobalLockActive());
    }
};

} // namespace

TEST_F(YModuleTest, TheFirstRequestCreatesTheModuleAndLaterOnesFindIt)
{
    EXPECT_EQ(YModuleFind(YString("a")), nullptr);
    YModule* const first = YModuleGet(YString("a"));
    // Names match without regard to case: "A" finds the module made as "a", which keeps its first
    // spelling.
    YModule* const second = YModuleGet(YString("A"));
    EXPECT_EQ(first, second);
    EXPECT_EQ(YModuleFind(YString("a")), first);
    EXPECT_EQ(s_created.load(), 1);
    EXPECT_EQ(s_initialized.load(), 1);
    EXPECT_EQ(first->GetName(), YString("a"));
    // Without the second argument YModuleGet takes no reference, so the count is still 0 after two
    // requests.
    EXPECT_EQ(first->GetRefCount(), 0);
    EXPECT_EQ(first->GetDocumentWord(), YString("Doc"));
    EXPECT_EQ(first->GetMainThreadId(), YThisThread::Id());
    EXPECT_EQ(first->GetExtension(), nullptr);
    EXPECT_TRUE(IsGlobalLockActive());
    // Taking no reference, the module stays until a release brings its count to zero.
    YModuleDecRef(first);
    EXPECT_EQ(s_destroyed.load(), 1);
    EXPECT_EQ(YModuleFind(YString("a")), nullptr);
}

TEST_F(YModuleTest, EachZeroDeletesAndTheNextRequestBuildsAgain)
{
    YModule* module = YModuleGet(YString("m"));
    // The count goes 0, 1, 2 here. The first release leaves 1 and the module lives, the second
    // reaches 0 and deletes it.
    module->AddRef();
    module->AddRef();
    YModuleDecRef(module);
    EXPECT_EQ(s_destroyed.load(), 0);
    YModuleDecRef(module);
    EXPECT_EQ(s_destroyed.load(), 1);
    EXPECT_FALSE(IsGlobalLockActive());
    module = YModuleGet(YString("m"));
    EXPECT_EQ(s_created.load(), 2);
    EXPECT_TRUE(IsGlobalLockActive());
    module->AddRef();
    YModuleDecRef(module);
    EXPECT_EQ(s_destroyed.load(), 2);
}

TEST_F(YModuleTest, ModulesOfOtherNamesShareTheServices)
{
    YModule* const a = YModuleGet(YString("a"));
    YModule* const b = YModuleGet(YString("b"));
    EXPECT_NE(a, b);
    a->AddRef();
    b->AddRef();
    // Sampled while both modules live and compared relatively: one release takes away one user,
    // the second another, giving sockets - 2.
    const int32_t sockets = YSystemServices::GetSocketUsers();
    YModuleDecRef(a);
    EXPECT_EQ(YSystemServices::GetSocketUsers(), sockets - 1);
    // The shared state stays while a module is left.
    EXPECT_TRUE(IsGlobalLockActive());
    YModuleDecRef(b);
    EXPECT_FALSE(IsGlobalLockActive());
    EXPECT_EQ(YSystemServices::GetSocketUsers(), sockets - 2);
    EXPECT_EQ(YSystemServices::GetComponentUsers(), 0);
}

TEST_F(YModuleTest, InitializeTakesTheLibraryPathAndKeepsAGivenBaseName)
{
    YModule* const plain = YModuleGet(YString("plain"));
    YModule* const named = YModuleGet(YString("named"));
    const std::u16string path = plain->GetFilePath().ToStdU16();
    // rfind with start position 0 can match only at the beginning, so this tests for a prefix.
    EXPECT_EQ(path.rfind(u"C:/", 0), 0u);
    // The test program's own name (the layer's program, or the threaded tests' one).
    const std::string program = program_invocation_short_name;
    EXPECT_NE(path.find(std::u16string(program.begin(), program.end())), std::u16string::npos);
    EXPECT_EQ(plain->GetBaseName(), YString(program.c_str()));
    EXPECT_EQ(named->GetBaseName(), YString("MyPlugin"));
    YModuleDecRef(plain);
    YModuleDecRef(named);
}

TEST_F(YModuleTest, TheConstructingThreadFlushesDenormalsToZero)
{
    // Floating-point control state belongs to a thread, so the word is read on the thread that
    // made the module. Comparing with the whole mask requires both bits to be set.
    std::thread([] {
        YModule* const module = YModuleGet(YString("ftz"));
        EXPECT_EQ(YFloatingPointControl::GetControlWord() & 0x8040u, 0x8040u);
        YModuleDecRef(module);
    }).join();
}

TEST_F(YModuleTest, ModulesMadeAndReleasedFromSeveralThreadsAreShared)
{
    constexpr int32_t kThreads = 8;
    constexpr int32_t kRounds = 40;
    std::barrier held(kThreads);
    // One slot per thread, written before the first wait of a round and read by the others after
    // it.
    std::atomic<YModule*> seen[kThreads] = {};
    std::atomic<int32_t> mismatches{0};
    std::vector<std::thread> threads;
    for (int32_t t = 0; t < kThreads; ++t)
    {
        // The thread number is captured by value because the loop goes on changing t while the
        // threads run.
        threads.emplace_back([&, t] {
            for (int32_t round = 0; round < kRounds; ++round)
            {
                YModule* const module = YModuleGet(YString("shared"), true);
                seen[t].store(module);
                // Every thread holds its reference here, so all hold the one module.
                held.arrive_and_wait();
                for (int32_t other = 0; other < kThreads; ++other)
                {
                    if (seen[other].load() != module)
                        ++mismatches;
                }
                // Keeps all references until the comparisons are done, then lets the 8 releases
                // start together.
                held.arrive_and_wait();
                YModuleDecRef(module);
                // Free-for-all: creations and releases of other threads interleave with these.
                YModule* const again = YModuleGet(YString("shared"), true);
                YModuleDecRef(again);
                // Past this wait both references of each thread are gone, so the count has reached
                // zero and the module is deleted. The next round must therefore create one, which
                // gives the lower bound of 40 creations below.
                held.arrive_and_wait();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(YModuleFind(YString("shared")), nullptr);
    // How many extra modules the free-for-all makes depends on timing, so only the balance and the
    // lower bound are checked.
    EXPECT_EQ(s_created.load(), s_destroyed.load());
    EXPECT_GE(s_created.load(), kRounds);
    EXPECT_FALSE(IsGlobalLockActive());
}

TEST_F(YModuleTest, AnErrorMessageIsShownAsASystemBox)
{
    s_boxes.clear();
    YSystemMessageBox::SetReceiver(&ReceiveBox);
    ShowErrorMessage(YString::FromLiteral("Could not create plugin X."));
    // The receiver is taken out before the checks, so no later box reaches ReceiveBox.
    YSystemMessageBox::SetReceiver(nullptr);
    EXPECT_EQ(s_boxes, (std::vector<std::u16string>{u"Could not create plugin X."}));
    EXPECT_EQ(s_flagWhileShowing, 1);
    EXPECT_EQ(SystemMessageBoxShowing.load(), 0);
}
