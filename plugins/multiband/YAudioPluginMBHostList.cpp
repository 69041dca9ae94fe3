/*
 * Builds the host's parameter list from the plug-in's own parameters, its optional master and its
 * bands, and tells which entries belong to bands in use. BandPrefix writes the band number into
 * the prefix while the list is built and IsParameterActive reads it back, so both must agree on
 * its form. A change in a linked band is copied to the other active bands, and release and
 * collection walk the same children. The parameter objects must exist before the list is built,
 * because it is given raw pointers to them.
 */
#include "plugins/multiband/YAudioPluginMB.h"

#include "plugin/config/YConfigurationFiles.h"

#include <algorithm>

namespace
{

// The index counts from 0 and the text from 1, so band 0 gives "Band 1".
YString BandPrefix(int32_t band)
{
    YString digits;
    digits.FromInteger(band + 1, 10, 0, u' ');
    YString prefix("Band ");
    prefix.Append(digits);
    return prefix;
}

} // namespace

void YAudioPluginMB::DefineHostParameters()
{
    AddPluginParameters();

    const YString none;
    if (m_mbFlags & kHasDryWet)
        AddParameter(&m_dryWetParameter, none);
    if (m_mbFlags & kHasDryWet2)
        AddParameter(&m_dryWet2Parameter, none);
    if (m_mbFlags & kHasInputGain)
        AddParameter(&m_inputGainParameter, none);
    if (m_mbFlags & kHasOutputGain)
        AddParameter(&m_outputGainParameter, none);
    if (m_mbFlags & kHasTempGain)
        AddParameter(&m_tempGainParameter, none);
    // Unlike the gains above, these are listed whatever m_mbFlags holds.
    for (YParameter* parameter :
         {static_cast<YParameter*>(&m_crossoverTypeParameter), static_cast<YParameter*>(&m_crossoverSlopeParameter),
          static_cast<YParameter*>(&m_levelSlopeParameter), static_cast<YParameter*>(&m_levelValueParameter),
          static_cast<YParameter*>(&m_crossoverToneParameter), static_cast<YParameter*>(&m_crossoverSmoothingParameter),
          static_cast<YParameter*>(&m_transientReleaseParameter),
          static_cast<YParameter*>(&m_transientResolutionParameter),
          static_cast<YParameter*>(&m_spectralResolutionParameter)})
        AddParameter(parameter, none);

    const bool bands = (m_mbFlags & kBandCountFollowsPlugins) == 0;
    // With the "ACM" switch on, the band panoramas stand at the end of the list.
    const bool pansLast = YConfigurationFiles::IsPluginConfigurationLoaded() && YConfigurationFiles::GetACM() != 0;
    if (bands)
    {
        for (auto& gain : m_bandGainParameters)
            AddParameter(gain.get(), none);
        for (auto& limit : m_crossoverParameters)
            AddParameter(limit.get(), none);
        if (!pansLast)
            for (auto& pan : m_bandPanoramaParameters)
                AddParameter(pan.get(), none);
        for (size_t b = 0; b < m_bandMuteParameters.size(); ++b)
        {
            AddParameter(m_bandMuteParameters[b].get(), none);
            AddParameter(m_bandBypassParameters[b].get(), none);
        }
    }
    if (m_masterPlugin)
        AddChildHostParameters(*m_masterPlugin, m_masterParameterPrefix, false);
    // Takes in every band plug-in and not just the first m_bandCount, so the list does not depend
    // on the band count; IsParameterActive sorts out the idle ones.
    if (bands)
        for (int32_t b = 0; b < GetBandPluginCount(); ++b)
            AddChildHostParameters(*m_bandPlugins[static_cast<size_t>(b)], BandPrefix(b), false);
    AddOwnHostParameters();
    if (bands && pansLast)
        for (auto& pan : m_bandPanoramaParameters)
            AddParameter(pan.get(), none);
}

// An entry is active unless its module name is "Band " followed by a number above m_bandCount:
// with 3 bands, "Band 3" is active and "Band 4" is not. A prefix without digits reads as 0 and so
// counts as active.
bool YAudioPluginMB::IsParameterActive(int32_t index)
{
    const YString name = GetParameterModuleName(index);
    const YString prefix = YString::FromLiteral("Band ");
    if (name.Length() < 5 || name.CompareNoCase(0, prefix, 0, 5) != 0)
        return true;
    int32_t i = 5;
    bool negative = false;
    if (i < name.Length() && name[i] == u'-')
    {
        negative = true;
        ++i;
    }
    int64_t number = 0;
    // The cap after each digit keeps a long run of digits from overflowing the 64-bit product.
    for (; i < name.Length() && name[i] >= u'0' && name[i] <= u'9'; ++i)
        number = std::min<int64_t>(number * 10 + (name[i] - u'0'), 1 << 30);
    return (negative ? -number : number) <= m_bandCount;
}

void YAudioPluginMB::OnBandParameterChanged(const YParameterEventArgs& args)
{
    if (!m_bandLink || args.parameter == nullptr)
        return;
    // This handler listens to the parameters of all bands, so writing to a sibling below can bring
    // control back here. The guard turns such a nested call away; a change that arrives while it
    // is held is dropped, not queued.
    int32_t expected = 0;
    if (!m_linkGuard.compare_exchange_strong(expected, 1))
        return;
    // The same parameter of another band stands at the same place of its band's list.
    const int32_t active = std::min(m_bandCount, GetBandPluginCount());
    // Stays -1 when the parameter belongs to an idle band, and then nothing is copied.
    int32_t from = -1;
    int32_t place = -1;
    for (int32_t b = 0; b < active && from < 0; ++b)
    {
        YAudioPlugin& band = *m_bandPlugins[static_cast<size_t>(b)];
        for (int32_t i = 0; i < band.GetParameterCount(); ++i)
            if (band.GetParameter(i) == args.parameter)
            {
                from = b;
                place = i;
                break;
            }
    }
    auto* source = dynamic_cast<YParameter*>(args.parameter);
    if (from >= 0 && source != nullptr)
    {
        const double value = source->GetNormalized();
        for (int32_t b = 0; b < active; ++b)
        {
            if (b == from)
                continue;
            YAudioPlugin& band = *m_bandPlugins[static_cast<size_t>(b)];
            // A band with a shorter list, or with another parameter type at this place, is passed
            // over.
            YParameter* target = place < band.GetParameterCount() ? band.GetParameter(place) : nullptr;
            if (target == nullptr || target->GetType() != source->GetType())
                continue;
            target->SetNormalized(value);
            target->ApplyChange(false, true, false);
        }
    }
    // Every path after the guard is taken must reach this line, or linking stays off.
    m_linkGuard.store(0);
}

void YAudioPluginMB::Release()
{
    YAudioPlugin::Release();
    if (m_masterPlugin)
        m_masterPlugin->Release();
    for (auto& band : m_bandPlugins)
        band->Release();
}

// The list receives plain pointers, this plug-in first; ownership stays with the members.
void YAudioPluginMB::CollectPlugins(std::vector<YAudioPlugin*>& list)
{
    list.push_back(this);
    if (m_masterPlugin)
        list.push_back(m_masterPlugin.get());
    for (auto& band : m_bandPlugins)
        list.push_back(band.get());
}
