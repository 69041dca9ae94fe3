#include "modules/product/YProductDocuments.h"

#include "runtime/xml/YXMLNode.h"
#include "tests/modules/detail/YStageHost.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace
{

/// The stored bytes inflated by the system's zlib, independently of the framework's streams.
std::vector<uint8_t> Inflate(std::span<const uint8_t> stored)
{
    z_stream z{};
    EXPECT_EQ(inflateInit(&z), Z_OK);
    z.next_in = const_cast<Bytef*>(stored.data());
    z.avail_in = static_cast<uInt>(stored.size());
    std::vector<uint8_t> out;
    int status = Z_OK;
    while (status == Z_OK)
    {
        uint8_t piece[4096];
        z.next_out = piece;
        z.avail_out = sizeof piece;
        status = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), piece, piece + (sizeof piece - z.avail_out));
    }
    EXPECT_EQ(status, Z_STREAM_END);
    inflateEnd(&z);
    return out;
}

std::string Text(YXMLNode& node, const char* key)
{
    const YXMLAttributeKey name{YString(key)};
    return node.HasAttribute(name) ? Narrow(node.GetAttribute().GetString()) : std::string("<absent>");
}

YXMLNode* Child(YXMLNode& node, const std::string& name)
{
    return node.FindSubItem(YString(name.c_str()).Ref());
}

std::vector<double> BankValues(YXMLNode& link)
{
    std::vector<double> values(3, -1.0);
    link.GetValueData(values.data(), static_cast<int32_t>(values.size() * sizeof(double)), false, 2);
    return values;
}

} // namespace

TEST(YProductDocumentsTest, BothAreZlibStreamsOfYBXDocuments)
{
    const struct
    {
        std::span<const uint8_t> stored;
        const char* root;
    } documents[] = {{YProductDocuments::Description(), "plugin"}, {YProductDocuments::ModuleChain(), "YXXXsettings"}};
    for (const auto& document : documents)
    {
        const std::vector<uint8_t> ybx = Inflate(document.stored);
        ASSERT_GE(ybx.size(), 4u) << document.root;
        EXPECT_EQ(std::memcmp(ybx.data(), "\0YBX", 4), 0) << document.root;
        // The root element's name follows the signature and its opening command.
        const std::string body(ybx.begin(), ybx.end());
        EXPECT_NE(body.find(document.root), std::string::npos) << document.root;
        YXMLNode node;
        YProductDocuments::Load(document.stored, node);
        EXPECT_EQ(Narrow(node.GetName()), document.root);
    }
}

TEST(YProductDocumentsTest, TheDescriptionHoldsTheProductsOptionsAsText)
{
    YXMLNode description;
    YProductDocuments::Load(YProductDocuments::Description(), description);
    EXPECT_EQ(Narrow(description.Value().GetString()).substr(0, 30), "PREAMP BALANCER COMPRESSOR OUT");
    const char* const expected[][2] = {
        {"name", "Brenvatica"},   {"multi", "21"},          {"publicmulti", "15"},       {"mod", "1"},
        {"midi", "0"},            {"sidechain", "0"},       {"maxoversampling", "8"},    {"smartinterpolation", "256"},
        {"presetfolders", "0"},   {"color0", "888888FF"},   {"color1", "171717FF"},      {"color2", "FFFFFFFF"},
        {"color3", "4D7F40FF"},   {"latencyreporting", "<absent>"}, {"CeilingParam", "<absent>"},
        {"resizable", "<absent>"}, {"ignoremultiparameters", "<absent>"}, {"resetonpreset", "<absent>"},
    };
    for (const auto& row : expected)
        EXPECT_EQ(Text(description, row[0]), row[1]) << row[0];
    // Every attribute is 8-bit text, and names match without regard to case.
    for (const YXMLAttribute* a = description.GetFirstAttribute(); a != nullptr; a = a->m_next)
        EXPECT_EQ(a->m_value.GetType(), YVariantType::String) << Narrow(a->m_key.Text());
    EXPECT_EQ(Text(description, "PUBLICMULTI"), "15");
    // The editor's controls: one menu, the macro controls by number and the fixed targets.
    int32_t menus = 0;
    std::vector<std::string> targets;
    for (YXMLNode* c = description.GetFirstChild(); c != nullptr; c = c->GetNextSibling())
    {
        menus += Narrow(c->GetName()) == "menu";
        if (Narrow(c->GetName()) == "control")
            targets.push_back(Text(*c, "target"));
    }
    EXPECT_EQ(menus, 1);
    for (const char* target : {"1", "15", "20", "bypass", "presets", "presetprev", "presetnext", "a", "b", "copyab",
                               "undo", "redo"})
        EXPECT_NE(std::find(targets.begin(), targets.end(), target), targets.end()) << target;
}

TEST(YProductDocumentsTest, TheChainHoldsEightModulesInRowOrder)
{
    YXMLNode chain;
    YProductDocuments::Load(YProductDocuments::ModuleChain(), chain);
    EXPECT_EQ(Text(chain, "Version"), "1048832");
    EXPECT_EQ(Text(chain, "MaxLFOBlockSizeOffline"), "256");
    EXPECT_EQ(Text(chain, "ControllersEnabled"), "0");
    EXPECT_EQ(Text(chain, "#"), "1");
    YXMLNode& root = chain;
    ASSERT_TRUE(root.HasAttribute(YXMLAttributeKey::FromLiteral("Version")));
    EXPECT_EQ(root.GetAttribute().GetType(), YVariantType::Int32) << "numbers carry their own types";
    std::vector<std::string> order;
    for (YXMLNode* c = chain.GetFirstChild(); c != nullptr; c = c->GetNextSibling())
        order.push_back(Narrow(c->GetName()));
    EXPECT_EQ(order, (std::vector<std::string>{"Plugins", "MultiParameters", "LFOs", "ActivePreset", "Arp", "Meters2"}));

    const char* const modules[8][2] = {
        {"VolPan", "Volume & Panorama 1"}, {"Utility", "Utility 1"},       {"VolPan", "Volume & Panorama 2"},
        {"Dynamics", "Dynamics 1"},        {"Saturator", "Saturator 1"},   {"Glissomare", "Glissomare 1"},
        {"Ferrolune", "Ferrolune 1"},      {"Utility", "Utility 2"},
    };
    int32_t row = 0;
    for (YXMLNode* p = Child(chain, "Plugins")->GetFirstChild(); p != nullptr; p = p->GetNextSibling(), ++row)
    {
        ASSERT_LT(row, 8);
        EXPECT_EQ(Text(*p, "X"), "0");
        EXPECT_EQ(Text(*p, "Y"), std::to_string(row));
        EXPECT_EQ(Text(*p, "Name"), modules[row][0]);
        EXPECT_EQ(Text(*p, "FullName"), modules[row][1]);
        EXPECT_NE(Child(*p, "PluginSettings"), nullptr) << row;
    }
    EXPECT_EQ(row, 8);

    // The telling initial values of the modules' settings.
    YXMLNode* plugins = Child(chain, "Plugins");
    const auto settings = [&](int32_t y) {
        YXMLNode* p = plugins->GetFirstChild();
        for (int32_t i = 0; i < y; ++i)
            p = p->GetNextSibling();
        return Child(*p, "PluginSettings");
    };
    const char* const values[][3] = {
        {"3", "#depth", "0.5"},       {"3", "#threshold1", "0.33472"}, {"3", "#ratio1", "1.2"},
        {"3", "TrueHold", "1"},       {"3", "ReleaseMode", "Fast"},    {"4", "#depth", "0.5"},
        {"4", "#evenharmonics", "0.3"}, {"4", "#mode", "Soft 2"},      {"5", "#LookAhead", "0.5"},
        {"6", "#SubGain", "-4"},      {"6", "#Depth", "1"},            {"6", "#ShapeMode", "Logarithmic"},
        {"6", "#Maximize", "1"},      {"6", "#Saturator0", "1"},       {"6", "#SDryWet0", "0.1"},
        {"6", "#SGainIn0", "9"},      {"6", "#SGainOut0", "-0.9"},
    };
    for (const auto& v : values)
    {
        YXMLNode& node = *settings(std::stoi(v[0]));
        const YXMLAttributeKey key{YString(v[1])};
        ASSERT_TRUE(node.HasAttribute(key)) << v[1];
        const YVariant& value = node.GetAttribute();
        if (value.GetType() == YVariantType::String)
            EXPECT_EQ(Narrow(value.GetString()), v[2]) << v[1];
        else
            EXPECT_NEAR(value.GetDouble(), std::stod(v[2]), 1e-12) << v[1];
    }
    EXPECT_EQ(Child(*settings(3), "graph")->GetChildCount(), 3) << "the three-point transfer graph";
    for (const char* follower : {"Follower1", "Follower2", "Follower3", "Follower4"})
        EXPECT_NE(Child(*settings(6), follower), nullptr) << follower;
}

TEST(YProductDocumentsTest, TheChainHoldsTheMacroControlsAndTheModulator)
{
    YXMLNode chain;
    YProductDocuments::Load(YProductDocuments::ModuleChain(), chain);
    YXMLNode& multis = *Child(chain, "MultiParameters");
    struct Row
    {
        const char* name;
        const char* group;
        const char* mode;
        const char* valueMode;
        const char* editor;
        const char* targets; // "; " between links
    };
    const Row rows[20] = {
        {"Gain", "Preamp", "Normal", "By first parameter", "Normal", "Utility 1 - Basic - Gain"},
        {"Mojo", "Preamp", "Normal", "Percents", "Normal", "Saturator 1 - Dry/Wet; Dynamics 1 - General parameters - Dry/Wet"},
        {"Style", "Preamp", "Banks", "By bank names with percents", "Selector",
         "Saturator 1 - Mode; Saturator 1 - Even harmonics; Dynamics 1 - Processor 1 - Threshold; Dynamics 1 - Processor 1 - Ratio"},
        {"Bypass Preamp", "Preamp", "Switch", "By first parameter", "Button",
         "Utility 1 - Bypass; Dynamics 1 - Bypass; Saturator 1 - Bypass"},
        {"Leveller", "Balancer", "Normal", "Percents", "Normal", "Glissomare 1 - General - Sensitivity"},
        {"Seer", "Balancer", "Normal", "By first parameter", "Normal", "Glissomare 1 - General - Look-ahead"},
        {"Balancer Bypass", "Balancer", "Switch", "By first parameter", "Button", "Glissomare 1 - Bypass"},
        {"Gain", "Compressor", "Normal", "By first parameter", "Normal", "Ferrolune 1 - General parameters - Input gain"},
        {"Squash", "Compressor", "Normal", "Percents", "Normal", "Ferrolune 1 - MultiParameters - Param 4"},
        {"Time", "Compressor", "Normal", "Percents", "Normal", "Ferrolune 1 - MultiParameters - Param 14"},
        {"Ratio", "Compressor", "Normal", "Percents", "Normal", "Ferrolune 1 - MultiParameters - Param 10"},
        {"Mix", "Compressor", "Normal", "Percents", "Normal", "Ferrolune 1 - MultiParameters - Param 3"},
        {"Compression Bypass", "Compressor", "Switch", "By first parameter", "Button", "Ferrolune 1 - Bypass"},
        {"Output", "<absent>", "Normal", "By first parameter", "Normal", "Utility 2 - Basic - Gain"},
        {"GT", "Balancer", "Normal", "By first parameter", "Button", "Glissomare 1 - Advanced - Noise gate"},
        {"MeterIn global", "<absent>", "Meter", "By first parameter", "Meter up horizontal", "Volume & Panorama 1 - Meters - Out dB"},
        {"Preamp Out Meter", "<absent>", "Meter", "By first parameter", "Meter up horizontal", "Volume & Panorama 2 - Meters - Out dB"},
        {"Levelling", "<absent>", "Meter", "By first parameter", "Meter down horizontal", "Glissomare 1 - Meters - Gain reduction"},
        {"Compressor GR", "<absent>", "Meter", "By first parameter", "Meter down horizontal", "Ferrolune 1 - Meters - Gain reduction"},
        {"Output Meter", "<absent>", "Meter", "By first parameter", "Meter up horizontal", "Utility 2 - Meters - Out dB"},
    };
    EXPECT_EQ(multis.GetChildCount(), 20) << "the twenty-first keeps its defaults";
    EXPECT_EQ(Child(multis, "MultiParameter20"), nullptr);
    for (int32_t i = 0; i < 20; ++i)
    {
        YXMLNode* m = Child(multis, "MultiParameter" + std::to_string(i));
        ASSERT_NE(m, nullptr) << i;
        const Row& r = rows[i];
        EXPECT_EQ(Text(*m, "Name"), r.name) << i;
        EXPECT_EQ(Text(*m, "Group"), r.group) << i;
        EXPECT_EQ(Text(*m, "Mode"), r.mode) << i;
        EXPECT_EQ(Text(*m, "ValueMode"), r.valueMode) << i;
        EXPECT_EQ(Text(*m, "GUIEditorMode2"), r.editor) << i;
        EXPECT_EQ(Text(*m, "Info") != "<absent>", i < 15) << i;
        std::string targets;
        for (YXMLNode* l = m->GetFirstChild(); l != nullptr; l = l->GetNextSibling())
        {
            targets += (targets.empty() ? "" : "; ") + Text(*l, "ParameterName");
            EXPECT_EQ(Text(*l, "FullRange"), "4") << i;
        }
        EXPECT_EQ(targets, r.targets) << i;
    }
    // Defaults and ranges the document gives.
    const auto link = [&](int32_t i, int32_t k) {
        YXMLNode* l = Child(multis, "MultiParameter" + std::to_string(i))->GetFirstChild();
        for (int32_t j = 0; j < k; ++j)
            l = l->GetNextSibling();
        return l;
    };
    const auto number = [](YXMLNode& node, const char* key) {
        const YXMLAttributeKey name{YString(key)};
        return node.HasAttribute(name) ? node.GetAttribute().GetDouble() : std::nan("");
    };
    EXPECT_DOUBLE_EQ(number(*Child(multis, "MultiParameter8"), "DefaultValue"), 0.3);
    EXPECT_DOUBLE_EQ(number(*Child(multis, "MultiParameter10"), "DefaultValue"), 0.3);
    EXPECT_DOUBLE_EQ(number(*Child(multis, "MultiParameter14"), "DefaultValue"), 1.0);
    EXPECT_DOUBLE_EQ(number(*Child(multis, "MultiParameter14"), "Origin"), 1.0);
    for (const int32_t i : {3, 6, 12})
        EXPECT_DOUBLE_EQ(number(*Child(multis, "MultiParameter" + std::to_string(i)), "DefaultValue"), 0.0) << i;
    const struct
    {
        int32_t multi;
        double from, to;
    } ranges[] = {{4, 0.0, 0.232}, {8, 0.0, 0.416}, {9, 0.104, 0.94}, {14, 0.0, 0.508}};
    for (const auto& r : ranges)
    {
        EXPECT_DOUBLE_EQ(number(*link(r.multi, 0), "Value"), r.from) << r.multi;
        EXPECT_DOUBLE_EQ(number(*link(r.multi, 0), "MaxValue"), r.to) << r.multi;
    }
    // The three banks of "Style" and their values per link.
    YXMLNode& style = *Child(multis, "MultiParameter2");
    EXPECT_EQ(Text(style, "BankCount"), "3");
    EXPECT_EQ(Text(style, "BankName0"), "British");
    EXPECT_EQ(Text(style, "BankName1"), "American");
    EXPECT_EQ(Text(style, "BankName2"), "German");
    const double banks[4][3] = {{0.0, 0.18, 0.332}, {0.048, 0.06, 0.096}, {0.364, 0.328, 0.284},
                                {0.316228, 0.323669, 0.330944}};
    for (int32_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ(Text(*link(2, k), "ExtRes"), "1");
        const std::vector<double> stored = BankValues(*link(2, k));
        for (int32_t b = 0; b < 3; ++b)
            EXPECT_NEAR(stored[static_cast<std::size_t>(b)], banks[k][b], 5e-7) << k << " " << b;
    }

    // The modulator.
    YXMLNode& lfo = *Child(*Child(chain, "LFOs"), "LFO0");
    EXPECT_EQ(Text(lfo, "Mode"), "Random");
    EXPECT_DOUBLE_EQ(number(lfo, "Frequency"), 1.0);
    EXPECT_EQ(Text(lfo, "Enabled"), "1");
    YXMLNode& random = *Child(lfo, "Random");
    EXPECT_DOUBLE_EQ(number(random, "Speed"), -3.92);
    EXPECT_EQ(Text(random, "Mode"), "Smooth");
    EXPECT_EQ(Text(random, "TrueRandom"), "1");
    YXMLNode& target = *Child(lfo, "Parameter");
    EXPECT_EQ(Text(target, "ParameterName"), "Saturator 1 - Threshold");
    EXPECT_DOUBLE_EQ(number(target, "Value"), 0.0);
    EXPECT_DOUBLE_EQ(number(target, "MaxValue"), 0.1);
    EXPECT_DOUBLE_EQ(number(target, "Range"), 0.116);
    EXPECT_EQ(Text(*Child(chain, "Arp"), "Rate"), "2");
}
