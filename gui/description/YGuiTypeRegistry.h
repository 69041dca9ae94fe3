#pragma once

#include "foundation/containers/YPtrArray.h"
#include "foundation/text/YString.h"
#include "gui/description/YGuiElementFactory.h"
#include "gui/description/YGuiTypeFactory.h"
#include "gui/description/YGuiValueFactory.h"
#include "runtime/xml/YXMLNode.h"

#include <cstdint>
#include <memory>

/// The registry of the GUI description language: a table of element factories found by an
/// element's tag and a table of value factories found by a "type" attribute, both owning their
/// factories.
///
/// Names match ignoring ASCII case (and accents within a bucket). A table is split into buckets
/// by the low bits of the name hash (32 for elements, 8 for value types); each bucket is kept
/// sorted by `YString::CompareNoCase` and searched by bisection. Built once on the GUI thread by
/// `YGUIResources::EnsureTypeRegistry` and read-only afterwards; it takes no lock.
///
/// A name of the language whose element or value type this build does not provide is refused
/// with a `YException` naming it, so that a description using it fails clearly instead of
/// losing part of its tree; any other unknown name is simply not found.
class YGuiTypeRegistry
{
public:
    /// Buckets of the element table.
    static constexpr int32_t kElementBuckets = 32;
    /// Buckets of the value-type table.
    static constexpr int32_t kValueBuckets = 8;

    YGuiTypeRegistry() noexcept = default;
    /// Deletes every factory of both tables.
    ~YGuiTypeRegistry();
    YGuiTypeRegistry(const YGuiTypeRegistry&) = delete;
    YGuiTypeRegistry& operator=(const YGuiTypeRegistry&) = delete;

    /// Fills the empty registry with the factories of the description language known to this
    /// build and returns it.
    YGuiTypeRegistry& Build();

    /// Deepest nesting of elements that `CreateChildren` builds; a description nested deeper is
    /// refused.
    static constexpr int32_t kMaxNesting = 100;

    /// Takes over an element factory and files it under its name; returns its index in its bucket.
    int32_t RegisterElement(YGuiElementFactory* factory);
    /// Takes over a value factory and files it under its name; returns its index in its bucket.
    int32_t RegisterValueType(YGuiValueFactory* factory);

    /// The element factory registered under the element's tag, or null for a tag the language
    /// does not know (the caller skips that element with its subtree). Throws `YException` "GUI
    /// element type ({0}) is not available." for a tag of the language that has no factory here.
    YGuiElementFactory* Find(const YXMLNode& element) const;

    /// Creates every child element of element under parent, in document order, by the factory of
    /// its tag (`Find`); children with unknown tags are skipped with their subtrees. Throws
    /// `YException` "GUI description nested deeper than {0} elements." when the calls of the
    /// factories nest beyond `kMaxNesting`. GUI thread.
    void CreateChildren(YControl& parent, YXMLNode& element, bool addToLayout) const;

    /// A new value object built by the value factory that the element's "type" attribute names,
    /// or null when no value type has that name. Throws `YException` "Could not find required
    /// attribute (type)." without a "type".
    std::unique_ptr<YValue> CreateValue(YXMLNode& element) const;

    /// The element factory of a tag, or null.
    YGuiElementFactory* FindElement(YStringRef tag) const noexcept;
    /// The value factory of a type name, or null.
    YGuiValueFactory* FindValueType(YStringRef type) const noexcept;

    /// True for an element tag of the language that this build has no factory for (case ignored).
    static bool IsUnavailableElement(YStringRef tag) noexcept;

    /// Registrations made into the element table.
    int32_t GetElementCount() const noexcept { return m_elementCount; }
    /// Registrations made into the value-type table.
    int32_t GetValueTypeCount() const noexcept { return m_valueCount; }

    /// The element bucket (0..31) of a name; the value-type bucket is its low three bits.
    static int32_t ElementBucketOf(YStringRef name) noexcept;

    using Bucket = YPtrArray<YGuiTypeFactory>;

    /// Inserts the factory into a sorted bucket: before the first name that compares greater or
    /// equal; in a bucket of eight or more, a name not below the last is appended and the others
    /// placed by `FindInsertPosition`. Returns the index at which the factory now stands.
    static int32_t InsertSorted(Bucket& bucket, YGuiTypeFactory* factory);

    /// An insertion index for the factory's name between first and last of a sorted bucket; -1
    /// when last < first.
    static int32_t FindInsertPosition(int32_t first, int32_t last, const Bucket& bucket, const YGuiTypeFactory* factory, bool preferLast) noexcept;

    /// The shared registry, built now when it does not exist yet (through the builder the GUI
    /// layer installs; this one when none is installed). GUI thread.
    static YGuiTypeRegistry& EnsureShared();

    /// The registry the shared framework state holds (built on first use), or null before.
    static YGuiTypeRegistry* GetShared() noexcept;

    /// Builds a registry for the shared framework state; frees one. The GUI layer installs them.
    static void* BuildShared();
    static void DestroyShared(void* registry) noexcept;

private:
    static YGuiTypeFactory* Lookup(const Bucket& bucket, YStringRef key) noexcept;

    Bucket m_elements[kElementBuckets];
    int32_t m_elementCount = 0;
    Bucket m_values[kValueBuckets];
    int32_t m_valueCount = 0;
};
