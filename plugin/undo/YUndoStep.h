#pragma once

#include "foundation/containers/YArray.h"
#include "runtime/xml/YXMLNode.h"

#include <cstdint>

/// One step of the plug-in's undo history: either the normalised values of a few host parameters
/// or a snapshot of the plug-in's whole settings tree.
class YUndoStep
{
public:
    /// Kinds of a step.
    static constexpr int32_t kSettings = 0;   ///< a snapshot of the settings document
    static constexpr int32_t kParameters = 1; ///< host parameter values

    /// One parameter value of a parameter step: a host parameter index and a normalised value.
    struct Entry
    {
        int32_t index;
        double value;
    };

    /// A step of the kind; its document is an empty element named "Undo".
    explicit YUndoStep(int32_t kind) : m_kind(kind), m_document(nullptr, YString::FromLiteral("Undo")) {}
    virtual ~YUndoStep() = default;
    YUndoStep(const YUndoStep&) = delete;
    YUndoStep& operator=(const YUndoStep&) = delete;

    int32_t GetKind() const noexcept { return m_kind; }
    /// The settings snapshot of a settings step (empty for a parameter step).
    YXMLNode& GetDocument() noexcept { return m_document; }
    const YXMLNode& GetDocument() const noexcept { return m_document; }

    /// The entries of a parameter step, in the order they were added.
    const YArray<Entry>& GetEntries() const noexcept { return m_entries; }
    /// Appends an entry.
    void Add(int32_t index, double value) { m_entries.Add({index, value}); }
    /// Whether an entry for the index exists.
    bool Holds(int32_t index) const noexcept
    {
        for (const Entry& entry : m_entries)
            if (entry.index == index)
                return true;
        return false;
    }

private:
    int32_t m_kind;
    YXMLNode m_document;
    YArray<Entry> m_entries;
};
