#pragma once

#include "foundation/core/YNameTable.h"
#include "parameters/values/YValueChoice.h"

#include <cstdint>

/// One enumerated value type of the description language: the "type" name of its value elements,
/// its name table and its built-in default index.
struct YValueEnumType
{
    const char* tag;
    const YNameTable& (*table)() noexcept;
    int32_t defaultIndex;
};

/// A value whose number is an index into a fixed table of names ("stdicon", "language",
/// "controltype" and the other enumerated types of GUI descriptions). It reads its default and
/// value by name from its description element, shows and stores the name at the index, steps
/// through the names (clamped at both ends) and maps index i to i / (N - 1) on the 0..1 scale.
///
/// A name is looked up through the table's one `YStringSwitch`, ignoring the case of A-Z; an
/// empty or unknown name gives the type's default, never an error. Display texts refer to the
/// table's literals. GUI thread.
class YValueEnum : public YValueChoice
{
public:
    /// The fourteen types, in the order the description language registers them.
    static constexpr int32_t kTypeCount = 14;
    static const YValueEnumType kTypes[kTypeCount];
    /// The type registered under a tag (case ignored), or null.
    static const YValueEnumType* FindType(YStringRef tag) noexcept;

    /// A value of the type: named "value", index 0 in its own storage, the type's default.
    explicit YValueEnum(const YValueEnumType& type);

    /// "id" names the value; "default" sets the default and the index; "value" sets the index,
    /// and the default too when there is no "default"; then clamps.
    void LoadDescription(YXMLNode& element) override;
    /// The index of the name (the default for an empty or unknown one); changed := 1; true when
    /// the index changed. Not clamped.
    bool ParseDisplayText(const YString& text) override;
    /// True: `ParseDisplayText` reads every text, an unknown one as the default.
    bool AcceptsDisplayText(const YString& text) const override;
    /// A stored or set name by the type's rule (`ParseDisplayText`), then clamped.
    void SetText(const YString& text) override;
    /// The index of the name as a number (not scaled to 0..1).
    double ParseNormalized(const YString& text) const override;

    /// The index of a name by the type's rule: the default for an empty or unknown name.
    int32_t Lookup(YStringRef text) const;
    const YValueEnumType& GetType() const noexcept { return m_type; }

private:
    const YValueEnumType& m_type;
};
