#include "plugins/modular/YAudioPluginModular.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "foundation/core/YScopedLock.h"
#include "plugin/YParameterOrderDeferral.h"
#include "plugins/modular/YAudioPluginModularProcessor.h"
#include "runtime/module/YModule.h"
#include "runtime/xml/YStoreContext.h"

#include <string>

namespace
{

const YXMLAttributeKey kEnabledKey = YXMLAttributeKey::FromLiteral("Enabled");
const YXMLAttributeKey kXKey = YXMLAttributeKey::FromLiteral("X");
const YXMLAttributeKey kYKey = YXMLAttributeKey::FromLiteral("Y");
const YXMLAttributeKey kNameKey = YXMLAttributeKey::FromLiteral("Name");

YString OutputElementName(int32_t column)
{
    return YString((std::string("Output") + std::to_string(column)).c_str());
}

char16_t LowerAscii(char16_t c) noexcept
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

/// Removes every occurrence of word (ASCII letters compared without regard to case).
void RemoveEveryNoCase(std::u16string& text, std::u16string_view word)
{
    for (std::size_t at = 0; at + word.size() <= text.size();)
    {
        bool same = true;
        for (std::size_t i = 0; i < word.size() && same; ++i)
            same = LowerAscii(text[at + i]) == LowerAscii(word[i]);
        if (same)
            text.erase(at, word.size());
        else
            ++at;
    }
}

} // namespace

bool YAudioPluginModular::SameName(const YString& a, const YString& b) noexcept
{
    return a.Length() == b.Length() && a.CompareNoCase(0, b, 0, 2147483647) == 0;
}

void YAudioPluginModular::StoreOutputEnabled(uint8_t& enabled, const YStoreContext& context)
{
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        if (enabled == 0)
            node.SetAttribute(kEnabledKey, YVariant(static_cast<int8_t>(0)));
        return;
    }
    enabled = !node.HasAttribute(kEnabledKey) || node.GetAttribute().GetBool() ? 1 : 0;
}

void YAudioPluginModular::AppendMessage(const YString& text)
{
    YString& pending = GetTopPlugin()->m_loadProblems;
    if (!pending.IsEmpty())
        pending.Append(YString::FromLiteral("\n"));
    pending.Append(text);
}

void YAudioPluginModular::SaveChain(YXMLNode& node)
{
    const YStoreContext save{YStoreContext::kSave, &node};
    for (int32_t j = 0; j < m_columnCount; ++j)
    {
        YXMLNode* output = node.GetOrAddSubItem(OutputElementName(j));
        StoreOutputEnabled(m_columnOutputEnabled[static_cast<std::size_t>(j)], save.Nested(output));
        if (output->GetAttributeCount() == 0 && output->GetChildCount() == 0)
            output->Delete();
    }
    YXMLNode* plugins = node.GetOrAddSubItem(YString::FromLiteral("Plugins"));
    plugins->Clear();
    plugins->SetName(YString::FromLiteral("Plugins"));
    for (int32_t y = 0; y < m_rowCount; ++y)
        for (int32_t x = 0; x < m_columnCount; ++x)
            if (Processor* processor = GetCell(x, y))
            {
                YXMLNode* element = new YXMLNode(plugins, YString::FromLiteral("Plugin"));
                element->SetAttribute(kXKey, YVariant(x));
                element->SetAttribute(kYKey, YVariant(y));
                processor->Store(save.Nested(element));
            }
}

const YModuleTypeEntry* YAudioPluginModular::ReadPluginElement(YXMLNode& element, int32_t& x, int32_t& y)
{
    if (!YXMLNode::NameEquals(element.GetName().Ref(), YString::FromLiteral("Plugin").Ref()))
        return nullptr;
    x = element.GetRequiredAttribute(kXKey).GetInt();
    y = element.GetRequiredAttribute(kYKey).GetInt();
    const YString name = element.GetRequiredAttribute(kNameKey).GetString();
    const YModuleTypeEntry* type = FindModuleTypeWithAliases(name);
    if (type == nullptr)
        ShowErrorMessage(YString::FromLiteral("Module not found: ").Append(name));
    return type;
}

void YAudioPluginModular::LoadChain(YXMLNode& node)
{
    const YStoreContext load{0, &node};
    for (int32_t j = 0; j < m_columnCount; ++j)
        StoreOutputEnabled(m_columnOutputEnabled[static_cast<std::size_t>(j)],
                           load.Nested(node.GetOrAddSubItem(OutputElementName(j))));
    YXMLNode* plugins = node.FindSubItem(YString::FromLiteral("Plugins").Ref());
    for (YXMLNode* element = plugins ? plugins->GetFirstChild() : nullptr; element; element = element->GetNextSibling())
    {
        int32_t x = 0;
        int32_t y = 0;
        const YModuleTypeEntry* type = ReadPluginElement(*element, x, y);
        if (type == nullptr)
            continue;
        // A cell outside the grid creates nothing.
        if (Processor* processor = AddProcessor(x, y, *type, false))
            processor->Store(load.Nested(element));
    }
}

const YModuleTypeEntry* YAudioPluginModular::FindSingleModuleType(YXMLNode& chainNode)
{
    const YXMLNode* root = &chainNode;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    std::u16string name = root->GetName().ToStdU16();
    if (name.empty())
        return nullptr;
    if (name.front() == u'Y')
        name.erase(0, 1);
    const YString ownName = GetName();
    if (ownName.Length() > 0 && SameName(YString(name), YString(ownName.ToStdU16().substr(1))))
        return nullptr;
    RemoveEveryNoCase(name, u"MultiBand");
    RemoveEveryNoCase(name, u"settings");
    if (name.size() > 2 && name.compare(name.size() - 2, 2, u"MB") == 0)
        name.erase(name.size() - 2);
    YString moduleName(name);
    if (const YString* replacement = m_legacyModuleNames.Find(moduleName))
        moduleName = *replacement;
    return FindModuleTypeWithAliases(moduleName);
}

bool YAudioPluginModular::PrepareLoadAside(const YStoreContext& context)
{
    if (context.m_node == nullptr || context.IsSaving() || m_parent != nullptr || !MayRouteAside() ||
        m_columnBuffers.empty())
        return false;
    YXMLNode* chainNode = context.m_node;
    const YString pluginsName = YString::FromLiteral("Plugins");
    if (!chainNode->HasSubItem(pluginsName.Ref()))
        if (YXMLNode* band = chainNode->FindSubItem(YString::FromLiteral("band0").Ref()))
            if (band->HasSubItem(pluginsName.Ref()))
                chainNode = band;
    // An older single-module document goes the pass's own road.
    YXMLNode* plugins = chainNode->FindSubItem(pluginsName.Ref());
    if (plugins == nullptr)
        return false;

    // Other changes of the chain wait meanwhile (a load holds this lock already).
    YScopedLock settings(GetHostCallLock());
    const YStoreContext load{0, chainNode};
    std::vector<uint8_t> outputs = m_columnOutputEnabled;
    for (int32_t j = 0; j < m_columnCount; ++j)
        StoreOutputEnabled(outputs[static_cast<std::size_t>(j)],
                           load.Nested(chainNode->GetOrAddSubItem(OutputElementName(j))));
    // The chain in document order, each processor in its cell; a later one in a cell replaces
    // the earlier (as adding it to the grid does).
    std::vector<std::unique_ptr<Processor>> built;
    std::vector<std::vector<Processor*>> grid(m_grid.size());
    for (std::vector<Processor*>& column : grid)
        column.assign(static_cast<std::size_t>(m_rowCount), nullptr);
    const auto uniqueName = [&](const YString& base) {
        for (int32_t n = 1;; ++n)
        {
            YString number;
            number.FromInteger(n, 10, 0, u' ');
            YString candidate = base;
            candidate.Append(YString::FromLiteral(" "));
            candidate.Append(number);
            bool taken = false;
            for (const std::unique_ptr<Processor>& other : built)
                taken = taken || SameName(other->m_fullName, candidate);
            if (!taken)
                return candidate;
        }
    };
    try
    {
        for (YXMLNode* element = plugins->GetFirstChild(); element; element = element->GetNextSibling())
        {
            int32_t x = 0;
            int32_t y = 0;
            const YModuleTypeEntry* type = ReadPluginElement(*element, x, y);
            if (type == nullptr)
                continue;
            if (x < 0 || x >= static_cast<int32_t>(grid.size()) || y < 0 || y >= m_rowCount)
                continue;
            Processor*& cell = grid[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            if (cell)
                for (std::size_t i = 0; i < built.size(); ++i)
                    if (built[i].get() == cell)
                    {
                        built.erase(built.begin() + static_cast<std::ptrdiff_t>(i));
                        break;
                    }
            built.push_back(MakeProcessorAside(*type, uniqueName(type->GetDisplayName())));
            Processor& processor = *built.back();
            cell = &processor;
            processor.m_aside = true;
            if (processor.m_plugin)
                processor.m_plugin->m_builtAside = true;
            processor.Store(load.Nested(element));
        }
    }
    catch (const YException&)
    {
        // Nothing of it is in force: the pass under the locks loads the document and reports.
        return false;
    }
    // Loaded names win in document order; a later equal name gets a fresh one.
    for (std::size_t i = 0; i < built.size(); ++i)
        for (std::size_t k = i + 1; k < built.size(); ++k)
            if (built[k]->m_type && SameName(built[i]->m_fullName, built[k]->m_fullName))
            {
                built[k]->m_fullName = YString();
                built[k]->m_fullName = uniqueName(built[k]->m_type->GetDisplayName());
            }
    // Set up for the rate and block size in force, in the order of the list they join; no block
    // reaches them before the plan with them comes into force.
    for (std::size_t i = 0; i < built.size(); ++i)
    {
        Processor& processor = *built[i];
        if (processor.m_plugin)
            processor.m_plugin->m_childIndex = static_cast<int64_t>(i);
        processor.SetupPlugin();
        // The pass's set-ups leave it as it is while the configuration holds.
        processor.m_keepSetup = true;
        if (processor.m_plugin)
            processor.m_plugin->SetEnabled(false);
    }

    YPluginEventArgs args;
    args.plugin = this;
    m_beforeChangeEvent.ExecuteImmediately(args);
    std::vector<Processor*> joining;
    for (const std::unique_ptr<Processor>& processor : built)
        joining.push_back(processor.get());
    const int64_t installs = PostRouting([&](RoutingPlan& plan) {
        std::vector<YChildPlugin*> leaving;
        for (int32_t i = 0; i < GetChildHolderCount(); ++i)
            leaving.push_back(GetChildHolder(i));
        ChangeMIDIChildren(plan, leaving, joining);
        while (GetChildHolderCount() > 0)
            m_leavingHolders.push_back(DetachChildAt(GetChildHolderCount() - 1));
        for (std::unique_ptr<Processor>& processor : built)
            AppendChild(processor.release());
        m_grid = grid;
        m_columnOutputEnabled = outputs;
        // The reports of the blocks find their holders by these (they only try this lock).
        for (int32_t i = 0; i < GetChildHolderCount(); ++i)
            if (YChildPlugin* holder = GetChildHolder(i); holder && holder->m_plugin)
                holder->m_plugin->m_childIndex = i;
    });
    for (Processor* processor : joining)
    {
        processor->m_aside = false;
        if (processor->m_plugin)
            processor->m_plugin->m_builtAside = false;
    }
    m_chainLoadedAside = true;
    m_afterChangeEvent.ExecuteImmediately(args);
    WaitForPostedPlan(installs);
    // The host list is built again against the chain in force here, under its own and the event
    // lock only, so the blocks go on meanwhile; the pass under the locks builds it once more only
    // when its sections change the parameters the list holds (their range blocks). Links keep
    // their targets until the pass loads them anew.
    ClearParameters();
    UpdateParameterOrder(false);
    return true;
}

void YAudioPluginModular::FinishLoadAside()
{
    // No block reaches them since the plan that left them was put out of force, and the host
    // list and the links were built again without them under the pass's locks.
    m_leavingHolders.clear();
}

void YAudioPluginModular::Store(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    if (context.IsSaving())
    {
        SaveChain(*context.m_node);
        YAudioPlugin::Store(context);
        return;
    }

    YXMLNode* chainNode = context.m_node;
    const YString pluginsName = YString::FromLiteral("Plugins");
    if (!chainNode->HasSubItem(pluginsName.Ref()))
        if (YXMLNode* band = chainNode->FindSubItem(YString::FromLiteral("band0").Ref()))
            if (band->HasSubItem(pluginsName.Ref()))
                chainNode = band;

    // The host list is built once, when the whole chain is in place and the macro controls'
    // links resolve their stored names against it: the modules' own store passes and list
    // notices leave it alone until then (whatever road the load takes: the host's state, the
    // settings store, undo).
    const YParameterOrderDeferral deferral(this);
    YPluginEventArgs args;
    args.plugin = this;
    if (m_chainLoadedAside)
    {
        // The chain is in force already; what it replaced goes once the links and the host list
        // no longer name it, after the pass (FinishLoadAside), while the blocks run.
        // A pass that fails puts its settings back on the pass's own road, and they go with the
        // plug-in or the next load.
        m_chainLoadedAside = false;
        YAudioPlugin::Store(context);
        return;
    }
    m_beforeChangeEvent.ExecuteImmediately(args);

    // The chain held before the load comes back when the document cannot be applied.
    YXMLNode previous(nullptr, YString::FromLiteral("Chain"));
    bool replaced = false;
    bool failed = false;
    YString failure;
    try
    {
        if (chainNode->HasSubItem(pluginsName.Ref()))
        {
            SaveChain(previous);
            replaced = true;
            RemoveAllProcessors();
            LoadChain(*chainNode);
        }
        else
        {
            ShowErrorMessage(YString::FromLiteral("Modular with incorrect settings."));
            // A document naming no module this plug-in knows keeps the chain there is.
            if (const YModuleTypeEntry* type = FindSingleModuleType(*chainNode))
            {
                SaveChain(previous);
                replaced = true;
                RemoveAllProcessors();
                std::fill(m_columnOutputEnabled.begin(), m_columnOutputEnabled.end(), uint8_t{1});
                if (Processor* processor = AddProcessor(0, 1, *type, false))
                {
                    if (processor->m_plugin)
                        processor->m_plugin->StoreDispatch(YStoreContext{0, chainNode});
                    if (type->inputCount == 2 && processor->m_inputIndex.size() > 1)
                        processor->m_inputIndex[1] = m_columnCount - 1;
                }
            }
        }
    }
    catch (const YException& e)
    {
        failed = true;
        failure = e.Context();
        if (!failure.IsEmpty())
            failure.Append(YString::FromLiteral(": "));
        failure.Append(e.Message());
        ShowErrorMessage(e.Message());
        RemoveAllProcessors();
        if (replaced)
            YCatchAll::Run("YAudioPluginModular::Store restore", [&] { LoadChain(previous); });
    }

    // Loaded names win in document order; a later equal name gets a fresh one.
    for (int32_t i = 0; i < GetChildHolderCount(); ++i)
        for (int32_t k = i + 1; k < GetChildHolderCount(); ++k)
        {
            auto* later = dynamic_cast<Processor*>(GetChildHolder(k));
            if (later && later->m_type && SameName(GetChildHolder(i)->m_fullName, later->m_fullName))
                later->m_fullName = MakeUniqueName(later->m_type->GetDisplayName());
        }
    m_afterChangeEvent.ExecuteImmediately(args);
    RebuildRoutingLocked();
    if (failed)
        AppendMessage(failure);
    YAudioPlugin::Store(context);
}
