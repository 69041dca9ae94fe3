/*
 * Checks that a modular plug-in's grid of processors survives being written to a state document
 * and read back, and what a load does with damaged, older or odd documents. Most tests save a host
 * to a chunk, parse it into a node tree, edit the tree, turn it back into a chunk and load that
 * into a host, then look at the grid, the messages shown and sometimes a second save. BuildChain
 * supplies the common starting grid, and the expected cells, counts and output levels in several
 * tests follow from its settings. Where messages are checked, the recorder is created just before
 * the load.
 */
#include "runtime/xml/YStoreContext.h"
#include "tests/plugin/state/detail/YStatePlugin.h"
#include "tests/plugins/modular/detail/YModularTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace YModularTestModules;
using Processor = YAudioPluginModular::Processor;

namespace
{

// Each UTF-16 unit is cut down to one char, so only ASCII text comes through unchanged. That is
// enough for the element names, keys and module names compared here.
template <int32_t M> std::string Narrow(const YBasicString<M>& text)
{
    const std::u16string units = text.ToStdU16();
    return std::string(units.begin(), units.end());
}

YXMLAttributeKey Key(const char* name)
{
    return YXMLAttributeKey(YString(name));
}

/// The document tree of a state chunk.
std::unique_ptr<YXMLNode> Tree(const std::string& chunk)
{
    auto root = std::make_unique<YXMLNode>();
    YMemoryStream stream;
    stream.Attach(chunk.data(), static_cast<int64_t>(chunk.size()));
    root->Load(stream);
    return root;
}

/// A tree written as a state chunk.
std::string Chunk(const YXMLNode& root)
{
    YMemoryStream stream;
    root.Save(stream, true);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()));
}

/// The path of the first node where the trees differ (names, attributes with their texts, values,
/// children in order), or empty when they are the same node by node.
std::string FirstDifference(const YXMLNode& a, const YXMLNode& b, const std::string& path = "")
{
    // The path grows with each level of the recursion, so a changed attribute is reported as, for
    // instance, "/Root/Plugins/Plugin@X". Siblings of the same name are not told apart in it.
    const std::string here = path + "/" + Narrow(a.GetName());
    if (Narrow(a.GetName()) != Narrow(b.GetName()))
        return here + " is named " + Narrow(b.GetName()) + " in the second";
    // The counts must be compared before the loops below: these test only x for the end of the
    // list and step y along with it, so a shorter second list would be followed past its end.
    if (a.GetAttributeCount() != b.GetAttributeCount() || a.GetChildCount() != b.GetChildCount())
        return here + ": attribute or child counts differ";
    // Attributes are paired by position, so the same keys in another order count as a difference.
    // Values are compared as text, which makes the number 1 and the text "1" equal.
    for (const YXMLAttribute* x = a.GetFirstAttribute(), *y = b.GetFirstAttribute(); x; x = x->m_next, y = y->m_next)
        if (Narrow(x->m_key.Text()) != Narrow(y->m_key.Text()) ||
            Narrow(x->m_value.GetString()) != Narrow(y->m_value.GetString()))
            return here + "@" + Narrow(x->m_key.Text());
    if (Narrow(a.Value().GetString()) != Narrow(b.Value().GetString()))
        return here + ": values differ";
    for (const YXMLNode* x = a.GetFirstChild(), *y = b.GetFirstChild(); x; x = x->GetNextSibling(), y = y->GetNextSibling())
    {
        const std::string difference = FirstDifference(*x, *y, here);
        if (!difference.empty())
            return difference;
    }
    return std::string();
}

// The tree must hold a "Plugins" element, as the pointer found is dereferenced at once. Tests that
// remove the element do not call this afterwards.
YXMLNode& Plugins(YXMLNode& root)
{
    return *root.FindSubItem(YString("Plugins").Ref());
}

// Lists the children in document order, which the tests index by number: for BuildChain 0 is the
// Gain, 1 the Sum and 2 the Delay 16. The pointers go on belonging to the tree and are good only
// while it lives.
std::vector<YXMLNode*> PluginElements(YXMLNode& root)
{
    std::vector<YXMLNode*> elements;
    for (YXMLNode* e = Plugins(root).GetFirstChild(); e; e = e->GetNextSibling())
        elements.push_back(e);
    return elements;
}

/// The types, in processor order, of the cells of a grid ("Gain@0,1").
std::vector<std::string> Cells(YAudioPluginModular& plugin)
{
    // Rows form the outer loop, so the cell at column 2 of row 0 comes before the one at column 0
    // of row 1. Empty cells are left out.
    std::vector<std::string> cells;
    for (int32_t y = 0; y < plugin.GetRowCount(); ++y)
        for (int32_t x = 0; x < plugin.GetColumnCount(); ++x)
            if (Processor* p = plugin.GetCell(x, y))
                cells.push_back(Narrow(p->m_name) + "@" + std::to_string(x) + "," + std::to_string(y));
    return cells;
}

/// A chain of three processors with settings away from their defaults.
void BuildChain(YTestModular& m)
{
    Processor& first = m.Put(2, 0, "Gain");
    YTestModular::ModuleOf<Gain>(first).m_factor.SetBoth(3.0);
    // With its column muted, this gain of 3 adds nothing to the output, which the level expected
    // at the end of the round-trip test relies on.
    first.m_mute = 1;
    // Three banks are numbered 0 to 2, so "Bank2" is the last one a save writes.
    first.m_bankCount = 3;
    first.m_notes = YString("left side");
    first.m_feedbackChannel = 4;
    // Far enough from the default of 1 to be stored; a difference below 1e-10 would be left out of
    // the document.
    first.m_feedbackGain = 1.001;
    // Held as an index but stored as a name: 2 is written as "Length".
    first.m_tVOBy = 2;
    first.m_tNoteOn = 0;
    Processor& sum = m.Put(0, 1, "Sum");
    sum.m_inputIndex[1] = 3;
    // Switched off, the delay keeps its cell and is saved, but it is not routed: three cells give
    // two running processors.
    m.Put(0, 2, "Delay 16").m_enabled.Reference().Set(0);
    m.m_columnOutputEnabled[3] = 0;
}

} // namespace

TEST(YAudioPluginModularStoreTest, ChainSavesLoadsAndSavesBackToTheSameTree)
{
    YModularTestHost source(BuildChain);
    const std::string chunk = SaveChunk(source.adapter);
    std::unique_ptr<YXMLNode> saved = Tree(chunk);

    // Only the switched-off column leaves an "Output" element, and "Plugins" is row-major.
    EXPECT_EQ(saved->FindSubItem(YString("Output0").Ref()), nullptr);
    YXMLNode* output3 = saved->FindSubItem(YString("Output3").Ref());
    ASSERT_NE(output3, nullptr);
    EXPECT_EQ(output3->GetAttributeCount(), 1);
    EXPECT_EQ(output3->GetRequiredAttribute(Key("Enabled")).GetInt(), 0);
    // The order shows that rows come first: the Gain at column 2, row 0 leads the Sum at column 0,
    // row 1. Written column by column, the Sum would be element 0 and the X expected below would
    // be 0.
    std::vector<YXMLNode*> plugins = PluginElements(*saved);
    ASSERT_EQ(plugins.size(), 3u);
    EXPECT_EQ(plugins[0]->GetRequiredAttribute(Key("X")).GetInt(), 2);
    EXPECT_EQ(plugins[1]->GetRequiredAttribute(Key("Y")).GetInt(), 1);
    EXPECT_EQ(Narrow(plugins[0]->GetRequiredAttribute(Key("TVOBy")).GetString()), "Length");
    EXPECT_EQ(plugins[0]->GetRequiredAttribute(Key("TNoteOn")).GetInt(), 0);
    EXPECT_TRUE(plugins[0]->HasSubItem(YString("Bank2").Ref())) << "every bank is written, empty or not";
    EXPECT_TRUE(plugins[0]->HasSubItem(YString("PluginSettings").Ref()));
    EXPECT_EQ(plugins[2]->GetRequiredAttribute(Key("OutputIndex0")).GetInt(), -1) << "-1 is not the stored default";
    // The Sum's first input was left at its default, so no key is written for it. Its second input
    // was set to 3 and must come back from the document below.
    EXPECT_FALSE(plugins[1]->HasAttribute(Key("InputIndex0")));

    YModularTestHost target(nullptr);
    ASSERT_TRUE(LoadChunk(target.adapter, chunk));
    EXPECT_EQ(Cells(*target.plugin), (std::vector<std::string>{"Gain@2,0", "Sum@0,1", "Delay 16@0,2"}));
    Processor& gain = *target.plugin->GetCell(2, 0);
    EXPECT_DOUBLE_EQ(YTestModular::ModuleOf<Gain>(gain).m_factor.Value().Get(), 3.0);
    EXPECT_EQ(Narrow(gain.m_fullName), "Gain 1");
    EXPECT_EQ(target.plugin->GetCell(0, 1)->m_inputIndex[1], 3);
    EXPECT_FALSE(target.plugin->GetCell(0, 2)->m_enabled.IsOn());
    EXPECT_EQ(target.plugin->m_columnOutputEnabled[3], 0);
    EXPECT_EQ(target.plugin->GetProcessorCount(), 2) << "the switched-off delay is not routed";
    // The parameter's name is the processor's full name followed by the setting: "Delay 16" is the
    // module, the 1 after it the number that keeps instances apart.
    EXPECT_GE(target.plugin->FindParameter(YString("Delay 16 1 - Enabled")), 0) << "the host list holds the new chain";

    // Comparing a second save with the first also catches settings that have no check of their own
    // above: one lost or altered by the load shows up as the path of its node.
    std::unique_ptr<YXMLNode> again = Tree(SaveChunk(target.adapter));
    EXPECT_EQ(FirstDifference(*saved, *again), "");

    // The loaded chain runs: the side chain (0.5) plus the main input (0.25) through the sum.
    target.Level(0.25f);
    // Only the left side channel is raised, so only the left output is checked.
    target.side[0].assign(256, 0.5f);
    target.Run();
    EXPECT_FLOAT_EQ(target.out[0][100], 0.75f);
}

TEST(YAudioPluginModularStoreTest, UnknownModuleIsReportedAndTheOthersLoad)
{
    YModularTestHost source(BuildChain);
    std::unique_ptr<YXMLNode> document = Tree(SaveChunk(source.adapter));
    // Element 1 is the Sum at cell 0,1. Its cell must stay empty after the load while the elements
    // around it are still built.
    PluginElements(*document)[1]->SetAttribute(Key("Name"), YVariant(YString("Vanished")));
    // Two elements for one cell: the later replaces the earlier; a cell outside the grid is none.
    YXMLNode* again = new YXMLNode(&Plugins(*document), YString("Plugin"));
    // Appended behind the Delay 16 element that already names cell 0,2. Both are valid, so the
    // result depends on their order: the cell ends up as a Gain.
    again->SetAttribute(Key("X"), YVariant(int32_t{0}));
    again->SetAttribute(Key("Y"), YVariant(int32_t{2}));
    again->SetAttribute(Key("Name"), YVariant(YString("Gain")));
    again->SetAttribute(Key("FullName"), YVariant(YString("Gain 1")));
    YXMLNode* outside = new YXMLNode(&Plugins(*document), YString("Plugin"));
    // Columns run from 0 to 5, so 6 is the first one past the grid. The element is dropped without
    // a message, as the single text expected below shows.
    outside->SetAttribute(Key("X"), YVariant(int32_t{6}));
    outside->SetAttribute(Key("Y"), YVariant(int32_t{0}));
    outside->SetAttribute(Key("Name"), YVariant(YString("Gain")));

    YModularTestHost target(nullptr);
    YMessageRecorder messages;
    ASSERT_TRUE(LoadChunk(target.adapter, Chunk(*document)));
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"Module not found: Vanished"}));
    EXPECT_EQ(Cells(*target.plugin), (std::vector<std::string>{"Gain@2,0", "Gain@0,2"}));
    // The new element asks for "Gain 1", which the Gain at 2,0 already took when it was loaded, so
    // this one gets the next free number.
    EXPECT_EQ(Narrow(target.plugin->GetCell(0, 2)->m_fullName), "Gain 2") << "the first loaded name wins";
    // A module that is not found is reported but leaves no load problem behind, unlike the refused
    // chain in the next test.
    EXPECT_TRUE(target.plugin->m_loadProblems.IsEmpty());
}

TEST(YAudioPluginModularStoreTest, DamagedChainIsRefusedAndTheChainThereStays)
{
    YModularTestHost host(BuildChain);
    const std::string before = SaveChunk(host.adapter);
    std::unique_ptr<YXMLNode> document = Tree(before);
    // The damage sits in the last element, behind two sound ones. The grid can only stay whole if
    // the chain is checked before the first cell is replaced.
    PluginElements(*document)[2]->RemoveAttribute(Key("Y"));
    // A valid change beside the damaged chain. Column 1 must still be on afterwards, so a refusal
    // covers the output switches as well as the processors.
    document->GetOrAddSubItem(YString("Output1"))->SetAttribute(Key("Enabled"), YVariant(int8_t{0}));

    YMessageRecorder messages;
    LoadChunk(host.adapter, Chunk(*document));
    ASSERT_EQ(messages.Texts().size(), 1u) << "shown once";
    EXPECT_FALSE(host.plugin->m_loadProblems.IsEmpty()) << "and kept for the pending message";
    EXPECT_EQ(Cells(*host.plugin), (std::vector<std::string>{"Gain@2,0", "Sum@0,1", "Delay 16@0,2"}));
    EXPECT_EQ(host.plugin->m_columnOutputEnabled[1], 1);
    EXPECT_EQ(FirstDifference(*Tree(before), *Tree(SaveChunk(host.adapter))), "");
}

TEST(YAudioPluginModularStoreTest, DocumentWithoutChainKeepsTheChainThere)
{
    YModularTestHost host(BuildChain);
    std::unique_ptr<YXMLNode> document = Tree(SaveChunk(host.adapter));
    // A document with no "Plugins" element is not the same as one whose element is empty: the
    // first keeps the grid and shows a message, the second clears the grid silently.
    document->RemoveSubItems(YString("Plugins").Ref());
    YMessageRecorder messages;
    ASSERT_TRUE(LoadChunk(host.adapter, Chunk(*document)));
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"Modular with incorrect settings."}));
    EXPECT_EQ(Cells(*host.plugin), (std::vector<std::string>{"Gain@2,0", "Sum@0,1", "Delay 16@0,2"}));
}

TEST(YAudioPluginModularStoreTest, OlderSingleModuleRootsNameTheirModule)
{
    struct Case
    {
        const char* root;
        const char* cell; ///< the only processor afterwards, empty for the chain kept
    };
    // The root name yields the module once a leading "Y", the multiband marks and a trailing
    // "settings" are set aside, without regard to case: "YGainMBsettings",
    // "YMultiBandGainsettings" and "gainsettings" all lead to Gain. The last case matches no
    // module.
    const Case cases[] = {
        {"YGainMBsettings", "Gain@0,1"},   {"YMultiBandGainsettings", "Gain@0,1"},
        {"YGain", "Gain@0,1"},             {"gainsettings", "Gain@0,1"},
        {"YOldDelaysettings", "Delay 16@0,1"}, {"YSumsettings", "Sum@0,1"},
        {"YNothingKnownsettings", ""},
    };
    for (const Case& c : cases)
    {
        YModularTestHost host([](YTestModular& m) { m.Put(3, 3, "Delay 64"); });
        // "YOldDelaysettings" is looked up here as "OldDelay" and leads to a module whose present
        // name has nothing of the old one but "Delay".
        host.plugin->m_legacyModuleNames.Set(YString("OldDelay"), YString("Delay 16"));
        // Switched off beforehand so that the check further down can tell a reset from a value
        // that was simply left alone: loading a single module turns the column on again.
        host.plugin->m_columnOutputEnabled[2] = 0;
        YXMLNode document(nullptr, YString(c.root));
        document.SetAttribute(Key("#"), YVariant(int8_t{1}));
        document.SetAttribute(Key("#Factor"), YVariant(2.5));
        YMessageRecorder messages;
        LoadChunk(host.adapter, Chunk(document));
        const std::vector<std::string> cells = Cells(*host.plugin);
        if (*c.cell == 0)
        {
            EXPECT_EQ(cells, (std::vector<std::string>{"Delay 64@3,3"})) << c.root;
            continue;
        }
        // The exact list also proves that the Delay 64 placed at 3,3 is gone: the single module
        // replaces the grid and does not join it.
        EXPECT_EQ(cells, (std::vector<std::string>{c.cell})) << c.root;
        EXPECT_EQ(host.plugin->m_columnOutputEnabled[2], 1) << c.root;
        Processor& p = *host.plugin->GetCell(0, 1);
        if (std::string(c.cell) == "Gain@0,1")
        {
            EXPECT_DOUBLE_EQ(YTestModular::ModuleOf<Gain>(p).m_factor.Value().Get(), 2.5)
                << c.root << ": the module reads the document as its own";
        }
        if (std::string(c.cell) == "Sum@0,1")
        {
            EXPECT_EQ(p.m_inputIndex[1], 5) << "a two-input module's side chain is the last column";
        }
    }
}

TEST(YAudioPluginModularStoreTest, MultibandDocumentLoadsTheFirstBandsChain)
{
    YModularTestHost source(BuildChain);
    std::unique_ptr<YXMLNode> chain = Tree(SaveChunk(source.adapter));
    YXMLNode document(nullptr, chain->GetName());
    YXMLNode* band = new YXMLNode(&document, YString("band0"));
    band->CopyFrom(*chain);
    // The name is set after the copy, so the node is called "band0" even where copying takes over
    // the source's name. The loader finds the band by it.
    band->SetName(YString("band0"));
    YModularTestHost target(nullptr);
    ASSERT_TRUE(LoadChunk(target.adapter, Chunk(document)));
    EXPECT_EQ(Cells(*target.plugin).size(), 3u);
    // The root has no output elements of its own here, so a 0 can only come from the "Output3"
    // element inside the band.
    EXPECT_EQ(target.plugin->m_columnOutputEnabled[3], 0) << "band 0's output elements";
}

TEST(YAudioPluginModularStoreTest, ProcessorKeysLoadWithTheirRules)
{
    struct Case
    {
        std::vector<std::pair<const char*, YVariant>> keys;
        std::function<void(Processor&)> check;
        const char* what;
    };
    // Bank counts are held within 1 to 64, and the current bank within 0 to the count less one, so
    // bank 9 of 4 becomes 3. "BankUpdateRoot" overrides a stored level of 3 either way: true gives
    // the largest int32_t, false gives 0. Names are matched without regard to case, and an unknown
    // one falls back to 0.
    const Case cases[] = {
        {{{"BankCount", int32_t{0}}}, [](Processor& p) { EXPECT_EQ(p.m_bankCount, 1); }, "0 banks"},
        {{{"BankCount", int32_t{-3}}}, [](Processor& p) { EXPECT_EQ(p.m_bankCount, 1); }, "-3 banks"},
        {{{"BankCount", int32_t{1000}}}, [](Processor& p) { EXPECT_EQ(p.m_bankCount, 64); }, "1000 banks"},
        {{{"BankCount", int32_t{5}}}, [](Processor& p) { EXPECT_EQ(p.m_banks.size(), 5u); }, "5 banks"},
        {{{"BankCount", int32_t{4}}, {"CurrentBank", int32_t{9}}}, [](Processor& p) { EXPECT_EQ(p.m_currentBank, 3); }, "bank 9 of 4"},
        {{{"BankCount", int32_t{4}}, {"CurrentBank", int32_t{-2}}}, [](Processor& p) { EXPECT_EQ(p.m_currentBank, 0); }, "bank -2"},
        {{{"BankUpdateLevel", int32_t{3}}, {"BankUpdateRoot", int8_t{1}}},
         [](Processor& p) { EXPECT_EQ(p.m_bankUpdateLevel, 2147483647); }, "root true"},
        {{{"BankUpdateLevel", int32_t{3}}, {"BankUpdateRoot", int8_t{0}}},
         [](Processor& p) { EXPECT_EQ(p.m_bankUpdateLevel, 0); }, "root false"},
        {{{"TVOBy", YString("constant")}}, [](Processor& p) { EXPECT_EQ(p.m_tVOBy, 1); }, "lower-case name"},
        {{{"TVOBy", YString("Sideways")}}, [](Processor& p) { EXPECT_EQ(p.m_tVOBy, 0); }, "unknown name"},
        {{{"InputCount", int32_t{4}}, {"OutputIndex1", int32_t{3}}},
         [](Processor& p) {
             // A Gain has one input whatever the document says, so the stored 4 is ignored, and
             // the index stored for a second output is not taken over either.
             EXPECT_EQ(p.m_inputCount, 1);
             EXPECT_EQ(p.m_outputIndex[1], -1);
         },
         "fixed counts ignore stored ones"},
        {{{"TVelocityOn", int32_t{40}}}, [](Processor& p) { EXPECT_EQ(p.m_tVelocityOn, 0); }, "acceptance key, not nested"},
        {{{"Bypass", int8_t{1}}}, [](Processor& p) { EXPECT_TRUE(p.m_plugin->m_bypass.IsOn()); }, "older bypass"},
        {{{"MaskIn", YString("12")}, {"NoteMax", YString("90")}},
         [](Processor& p) { EXPECT_EQ(p.m_noteMax, 90); }, "numbers as text"},
    };
    for (const Case& c : cases)
    {
        // The smallest chain that loads: one element with a cell and a module name. Whatever else
        // the processor holds afterwards is a default or comes from the case's own keys.
        YXMLNode document(nullptr, YString("ModularTestsettings"));
        YXMLNode* element = new YXMLNode(document.GetOrAddSubItem(YString("Plugins")), YString("Plugin"));
        element->SetAttribute(Key("X"), YVariant(int32_t{0}));
        element->SetAttribute(Key("Y"), YVariant(int32_t{0}));
        element->SetAttribute(Key("Name"), YVariant(YString("Gain")));
        for (const auto& [key, value] : c.keys)
            element->SetAttribute(Key(key), value);
        YModularTestHost host(nullptr);
        ASSERT_TRUE(LoadChunk(host.adapter, Chunk(document))) << c.what;
        Processor* p = host.plugin->GetCell(0, 0);
        ASSERT_NE(p, nullptr) << c.what;
        // The checks in the table carry no label of their own, so the trace is what names the case
        // when one of them fails.
        SCOPED_TRACE(c.what);
        c.check(*p);
        // What was read saves without the keys that are load-only.
        std::unique_ptr<YXMLNode> saved = Tree(SaveChunk(host.adapter));
        EXPECT_FALSE(PluginElements(*saved)[0]->HasAttribute(Key("Bypass")));
        EXPECT_FALSE(PluginElements(*saved)[0]->HasAttribute(Key("BankUpdateRoot")));
    }
}

TEST(YAudioPluginModularStoreTest, NestedModeStoresTheAcceptanceKeys)
{
    YModularTestHost host([](YTestModular& m) {
        Processor& p = m.Put(0, 0, "Gain");
        p.m_acceptSustainOn = 0;
        p.m_tVelocityOn = 20;
        p.m_tNoteOn = 0;
        p.m_feedbackGain = 1.0 + 1e-11;
    });
    // This mode decides which keys a save writes, so it must be set before SaveChunk. The
    // acceptance keys are stored only with it on, and "TNoteOn", which the round-trip test finds
    // in the document, is left out.
    host.plugin->m_nestedMode = true;
    std::unique_ptr<YXMLNode> saved = Tree(SaveChunk(host.adapter));
    YXMLNode* element = PluginElements(*saved)[0];
    EXPECT_EQ(element->GetRequiredAttribute(Key("TSustainOn")).GetInt(), 0);
    EXPECT_EQ(element->GetRequiredAttribute(Key("TVelocityOn")).GetInt(), 20);
    EXPECT_FALSE(element->HasAttribute(Key("TNoteOn")));
    EXPECT_FALSE(element->HasAttribute(Key("FeedbackGain"))) << "closer than 1e-10 to its default";
}

TEST(YAudioPluginModularStoreTest, EveryLoadIsAnnouncedOnceAndRoutedAgain)
{
    struct Announcements : YEventListener
    {
        void Before(const YPluginEventArgs&) { ++before; }
        void After(const YPluginEventArgs&) { ++after; }
        int32_t before = 0;
        int32_t after = 0;
    };
    YModularTestHost source(BuildChain);
    const std::string chain = SaveChunk(source.adapter);
    std::unique_ptr<YXMLNode> damaged = Tree(chain);
    PluginElements(*damaged)[1]->RemoveAttribute(Key("X"));
    std::unique_ptr<YXMLNode> unchained = Tree(chain);
    unchained->RemoveSubItems(YString("Plugins").Ref());
    std::unique_ptr<YXMLNode> empty = Tree(chain);
    Plugins(*empty).Clear();
    // Clear is followed by setting the name again, so that the node is still found as "Plugins"
    // whatever clearing does to its name.
    Plugins(*empty).SetName(YString("Plugins"));

    const std::pair<const char*, std::string> documents[] = {
        {"chain", chain}, {"damaged", Chunk(*damaged)}, {"without a chain", Chunk(*unchained)}, {"empty", Chunk(*empty)}};
    // The four documents end differently: a chain replaced, a chain refused, a chain kept and a
    // grid emptied. Each load must still raise one event before and one after, so that a
    // listener's pairs stay balanced even when nothing was changed.
    for (const auto& [what, chunk] : documents)
    {
        YModularTestHost host([](YTestModular& m) { m.Put(1, 1, "Gain"); });
        Announcements announcements;
        host.plugin->m_beforeChangeEvent.AddListener(&announcements, &Announcements::Before);
        host.plugin->m_afterChangeEvent.AddListener(&announcements, &Announcements::After);
        // Read after the grid was built, so that only routing done by the load counts. The check
        // below asks for a higher number and not for an exact one.
        const int32_t generation = host.plugin->GetRoutingGeneration();
        YMessageRecorder messages;
        LoadChunk(host.adapter, chunk);
        EXPECT_EQ(announcements.before, 1) << what;
        EXPECT_EQ(announcements.after, 1) << what;
        EXPECT_GT(host.plugin->GetRoutingGeneration(), generation) << what << ": routed again";
    }
}

TEST(YAudioPluginModularStoreTest, AnEmptyChainEmptiesTheGridAndStillLoadsTheSections)
{
    YModularTestHost host(BuildChain);
    std::unique_ptr<YXMLNode> document = Tree(SaveChunk(host.adapter));
    Plugins(*document).Clear();
    Plugins(*document).SetName(YString("Plugins"));
    // A section apart from the chain. Its name arriving in the plug-in shows that the load goes on
    // after it has emptied the grid.
    YXMLNode* multi = document->GetOrAddSubItem(YString("MultiParameters"))->GetOrAddSubItem(YString("MultiParameter0"));
    multi->SetAttribute(Key("Name"), YVariant(YString("Width")));
    YMessageRecorder messages;
    ASSERT_TRUE(LoadChunk(host.adapter, Chunk(*document)));
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_TRUE(Cells(*host.plugin).empty());
    EXPECT_EQ(host.plugin->GetProcessorCount(), 0);
    EXPECT_EQ(Narrow(host.plugin->GetMultiParameter(0)->m_name), "Width");
}

TEST(YAudioPluginModularStoreTest, SavingReplacesTheChainTheNodeHeld)
{
    YModularTestHost host([](YTestModular& m) { m.Put(0, 0, "Gain"); });
    YXMLNode node(nullptr, YString("ModularTestsettings"));
    YXMLNode* plugins = node.GetOrAddSubItem(YString("Plugins"));
    // The node starts with an attribute and three elements that a save must clear away. Adding to
    // them would give four elements, and the attribute would still be counted below.
    plugins->SetAttribute(Key("Stale"), YVariant(int8_t{1}));
    for (int32_t i = 0; i < 3; ++i)
        new YXMLNode(plugins, YString("Plugin"));
    // Store is called directly because the node has to hold content before the save.
    host.plugin->Store(YStoreContext{YStoreContext::kSave, &node});
    std::vector<YXMLNode*> elements = PluginElements(node);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(Narrow(elements[0]->GetRequiredAttribute(Key("Name")).GetString()), "Gain");
    EXPECT_EQ(Plugins(node).GetAttributeCount(), 0);
    // "X" and "Y" come before the processor's own keys.
    EXPECT_EQ(Narrow(elements[0]->GetFirstAttribute()->m_key.Text()), "X");
    EXPECT_EQ(Narrow(elements[0]->GetFirstAttribute()->m_next->m_key.Text()), "Y");
}

TEST(YAudioPluginModularStoreTest, ProcessorsLoadedSwitchedOffAreRoutedWithTheWholeChain)
{
    // The same chain, once with every processor on and once with two of them stored off: loading
    // either routes the grid as often, once the chain stands.
    int32_t rebuilds[2] = {0, 0};
    for (const bool off : {false, true})
    {
        YModularTestHost source([&](YTestModular& m) {
            m.Put(0, 0, "Gain").m_enabled.Reference().Set(off ? 0 : 1);
            m.Put(0, 1, "Delay 16").m_enabled.Reference().Set(off ? 0 : 1);
            m.Put(0, 2, "Gain");
        });
        const std::string chunk = SaveChunk(source.adapter);
        YModularTestHost target(nullptr);
        const int32_t generation = target.plugin->GetRoutingGeneration();
        ASSERT_TRUE(LoadChunk(target.adapter, chunk));
        // The difference leaves out the routing done while the empty target was set up. The flag
        // serves as the index: 0 for all on, 1 for two off.
        rebuilds[off] = target.plugin->GetRoutingGeneration() - generation;
        EXPECT_EQ(target.plugin->GetProcessorCount(), off ? 1 : 3);
        EXPECT_EQ(target.plugin->GetCell(0, 0)->m_enabled.IsOn(), !off);
    }
    // If each stored "off" rerouted the grid as it was read, the second count would be higher than
    // the first.
    EXPECT_EQ(rebuilds[1], rebuilds[0]);
}
