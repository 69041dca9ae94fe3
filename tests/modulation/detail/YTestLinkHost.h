/*
 * Stands in for the plug-in that parameter links talk to. Targets are addressed by their index in
 * one list, which mixes parameters the host owns with outside ones it just points to. Links find
 * them by name or index, while lock, publishing and notification calls are answered simply or
 * counted. Tests add targets first, then set the public fields to steer the answers and read the
 * records afterwards.
 */
#pragma once

#include "foundation/core/YCriticalSection.h"
#include "modulation/links/YParameterLinkHost.h"
#include "parameters/classes/YParameterDouble.h"

#include <memory>
#include <utility>
#include <vector>

/// A plug-in stand-in for link tests: a host list of real-valued parameters over 0..1 with
/// names, multiparameter values, and records of what the links asked for.
class YTestLinkHost : public YParameterLinkHost
{
public:
    /// Appends a parameter over 0..1 holding value under the host name; returns its index.
    int32_t AddTarget(const char* name, double value = 0.0)
    {
        // Held by pointer, so a parameter's address stays valid when later additions make the
        // vector grow.
        auto parameter = std::make_unique<YParameterDouble>(YValueReference<double>(value), 0.0, 1.0);
        m_parameters.push_back(std::move(parameter));
        m_names.push_back(YString(name));
        return static_cast<int32_t>(m_parameters.size()) - 1;
    }
    /// Appends an outside parameter (not owned) under the host name.
    int32_t AddExternal(YParameter& parameter, const char* name)
    {
        // The caller must keep the parameter alive for as long as this host may return it.
        m_external.push_back(&parameter);
        // An empty slot keeps m_parameters and m_names in step, so one index fits both.
        m_parameters.push_back(nullptr);
        m_names.push_back(YString(name));
        m_externalIndex.push_back(static_cast<int32_t>(m_parameters.size()) - 1);
        return m_externalIndex.back();
    }
    // Valid for indices from AddTarget; an outside parameter has an empty slot here and must be
    // reached through GetLinkTarget.
    YParameterDouble& Target(int32_t i) { return *m_parameters[static_cast<size_t>(i)]; }
    // Works for owned and outside parameters alike, but the index must exist, as the result of
    // GetLinkTarget is used without a null test.
    double Normalized(int32_t i) { return GetLinkTarget(i)->GetNormalized(); }

    int32_t GetLinkTargetCount() override { return static_cast<int32_t>(m_parameters.size()); }
    YParameter* GetLinkTarget(int32_t index) override
    {
        if (index < 0 || index >= GetLinkTargetCount())
            return nullptr;
        // Outside parameters are looked up first, because their slot in m_parameters is null.
        // After two AddTarget calls, AddExternal returns 2, and index 2 is found here.
        for (size_t k = 0; k < m_externalIndex.size(); ++k)
            if (m_externalIndex[k] == index)
                return m_external[k];
        return m_parameters[static_cast<size_t>(index)].get();
    }
    YString GetLinkTargetName(int32_t index) override
    {
        return index >= 0 && index < GetLinkTargetCount() ? m_names[static_cast<size_t>(index)] : YString();
    }
    int32_t FindParameterByName(const YString& name, YString* foundName) override
    {
        // Counts failed lookups too, so a test can tell whether a link searched again.
        ++m_lookups;
        // Exact names come first and leave foundName untouched; it is written just for a renamed
        // parameter.
        for (size_t i = 0; i < m_names.size(); ++i)
            if (m_names[i] == name)
                return static_cast<int32_t>(i);
        // A renamed parameter: "Old" resolves to "New" with the new name handed back.
        for (size_t i = 0; i < m_names.size(); ++i)
            if (name == "Old" && m_names[i] == "New")
            {
                // The caller may pass null when it doesn't need the new name.
                if (foundName != nullptr)
                    *foundName = m_names[i];
                return static_cast<int32_t>(i);
            }
        return -1;
    }
    void ReportUnresolvedParameter(const YString& name) override { m_unresolved.push_back(name); }

    int32_t GetMultiParameterCount() override { return static_cast<int32_t>(m_multiValues.size()); }
    // Null even when values exist: tests get at multiparameters through GetMultiParameterValue.
    YMultiParameter* GetMultiParameter(int32_t) override { return nullptr; }
    double GetMultiParameterValue(int32_t index) override
    {
        return index >= 0 && index < GetMultiParameterCount() ? m_multiValues[static_cast<size_t>(index)] : 0.0;
    }
    bool AddMultiParameterDependent(int32_t index, int32_t dependent) override
    {
        // A pair is recorded once; repeating it returns false and leaves the list unchanged.
        for (const auto& entry : m_dependents)
            if (entry.first == index && entry.second == dependent)
                return false;
        m_dependents.emplace_back(index, dependent);
        return true;
    }
    YLock& GetLinkLock() override { return m_lock; }
    bool AreRangeParametersRequested() override { return m_rangeParameters; }
    bool PublishLinkParameter(YParameter& parameter) override
    {
        // A refused parameter isn't recorded, so m_published lists the accepted ones.
        if (m_refusePublishing)
            return false;
        m_published.push_back(&parameter);
        return true;
    }
    void ClearParameterReplacementLog() override { ++m_replacementLogCleared; }
    void ShowParameterReplacementLog() override { ++m_replacementLogShown; }
    void NotifyLinkedParametersChanged() override { ++m_changeNotifications; }

    std::vector<double> m_multiValues;
    std::vector<std::pair<int32_t, int32_t>> m_dependents;
    std::vector<YString> m_unresolved;
    std::vector<YParameter*> m_published;
    bool m_rangeParameters = false;
    bool m_refusePublishing = false;
    int32_t m_replacementLogCleared = 0;
    int32_t m_replacementLogShown = 0;
    int32_t m_changeNotifications = 0;
    int32_t m_lookups = 0;
    YCriticalSection m_lock;

private:
    std::vector<std::unique_ptr<YParameterDouble>> m_parameters;
    std::vector<YString> m_names;
    std::vector<YParameter*> m_external;
    // Runs parallel to m_external: entry k is the list index of outside parameter k.
    std::vector<int32_t> m_externalIndex;
};
