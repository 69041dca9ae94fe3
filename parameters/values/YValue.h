#pragma once

#include "foundation/text/YCharFilter.h"
#include "foundation/text/YString.h"
#include "parameters/values/YAttachment.h"

#include <cstdint>
#include <memory>

class YXMLNode;
struct YStoreContext;

/// Abstract base of the value objects: a named number bound to a variable, with its range,
/// increments, default, display format, a normalised 0..1 view shaped by a curve, display text
/// and parsing, stepping, its popup editor and its stored form. The name is the attribute key under
/// which the value is stored; it starts as "value".
///
/// Value objects take no lock; their owners decide which thread writes them. Numbers that arrive
/// from text, stored attributes or the normalised view are clamped to the range, and a number
/// that is not finite never reaches the variable: not-a-number gives the default, infinities the
/// nearest end of the range.
class YValue
{
public:
    /// Popup editors of the value kinds (`GetEditorPopup`): none, the tempo-sync popup, the
    /// note-to-frequency popup, the note keyboard.
    static constexpr int32_t kNoPopup = 0;
    static constexpr int32_t kSyncPopup = 1;
    static constexpr int32_t kNoteToFrequencyPopup = 2;
    static constexpr int32_t kNotePopup = 3;

    YValue();
    /// Destroys the carried object when the value owns it, then the name.
    virtual ~YValue();

    YValue(const YValue&) = delete;
    YValue& operator=(const YValue&) = delete;

    /// The storage text of the number.
    virtual YString GetText() const;
    /// Reads the storage text into the number (without setting the changed byte), then clamps.
    virtual void SetText(const YString& text);
    /// Number := default; changed := 1; clamps. True when the number changed.
    virtual bool Reset() = 0;
    /// True when the number stands at its default.
    virtual bool IsDefault() const;
    /// Saves or loads the number as the attribute named after the value (see `StoreAttribute`).
    virtual void Store(const YStoreContext& context);

    /// Reads a description element: "id", "min", "max", "default", "value", "inc", "maxinc",
    /// "format"; ends with the range update.
    virtual void LoadDescription(YXMLNode& element) = 0;
    /// The character filter of the value's text entry.
    virtual const YCharFilter& GetTextFilter() const = 0;
    /// The text shown for the number (`FormatDisplayText`).
    virtual YString GetDisplayText() const = 0;
    /// The display text of the number.
    virtual YString FormatDisplayText() const = 0;
    /// Reads a typed text into the number (changed := 1, clamped). True when the number changed;
    /// false, with nothing written, when the text does not fit the value's format.
    virtual bool ParseDisplayText(const YString& text) = 0;
    /// Whether `ParseDisplayText` would read text (its number and unit fit the value's typed form);
    /// writes nothing. Base: true.
    virtual bool AcceptsDisplayText(const YString& text) const;
    /// The kind's popup editor (`kNoPopup`, `kSyncPopup`, `kNoteToFrequencyPopup`, `kNotePopup`),
    /// which the GUI opens over the control that edits the value. Base: none.
    virtual int32_t GetEditorPopup() const;
    /// Brings the number into the range (the upper end tested first); changed := 1 when it moved.
    virtual void Clamp() = 0;
    /// Steps the number n increments with a power-of-two acceleration 2^shift capped at the
    /// largest increment. True when the number changed.
    virtual bool Step(int32_t n, int32_t shift) = 0;
    /// Steps the number n fine increments. True when the number changed.
    virtual bool StepFine(int32_t n) = 0;
    /// Takes a tapped time interval in seconds; true when it set the number. Base: false.
    virtual bool SetFromInterval(double seconds);
    /// The kind's curve from a linear fraction of the range to a normalised position.
    virtual double CurveToNormalized(double fraction) const = 0;
    /// The inverse of the curve.
    virtual double CurveFromNormalized(double normalized) const = 0;
    /// The inverse curve over a block, in place. Audio thread; never allocates, never waits.
    virtual void CurveFromNormalizedDoubles(double* values, int32_t count) const = 0;
    /// As `CurveFromNormalizedDoubles` over floats.
    virtual void CurveFromNormalizedFloats(float* values, int32_t count) const = 0;
    /// The normalised position of a number (positions outside the range are held to its ends,
    /// except where a kind says otherwise).
    virtual double ToNormalized(double number) const = 0;
    /// The normalised position of the number; 0 for an empty range.
    virtual double GetNormalized() const = 0;
    /// `GetNormalized` rounded to the value's positions when it has them.
    virtual double GetNormalizedQuantized() const = 0;
    /// Sets the number from a normalised position (changed := 1, clamped). True when the number
    /// computed from the position differed from the old number.
    virtual bool SetNormalized(double normalized) = 0;
    /// The display text of the number at a normalised position.
    virtual YString FormatNormalized(double normalized) const = 0;
    /// The normalised position of a typed text, without storing it; 0 when the text does not fit.
    virtual double ParseNormalized(const YString& text) const = 0;
    /// The normalised position of the origin (the centre of a bipolar value).
    virtual double GetNormalizedOrigin() const = 0;
    /// Number of discrete steps offered in menus; 0 for a continuous value.
    virtual int32_t GetStepCount() const = 0;
    /// The text of menu step i: the display text of its position i / (count - 1).
    virtual YString GetStepText(int32_t i) const;
    /// Selects menu step i. True when the number changed.
    virtual bool SelectStep(int32_t i);
    /// Items per column of a step menu; 0 lays the steps out as one plain list.
    virtual int32_t GetMenuColumnSize() const;

    /// The value's name, the attribute key of its stored form.
    const YCompactString& GetName() const noexcept { return m_name; }
    /// Replaces the name.
    void SetName(const YString& name) { m_name = name; }
    /// Replaces the name by the element's "id" attribute when it has one.
    void LoadId(YXMLNode& element);

    /// The flag byte; a double kind holds 1 while its constructor runs, an integer value made from
    /// a description keeps 1; bit 4 asks an integer parameter to take part in randomizing.
    uint8_t GetFlags() const noexcept { return m_flags; }
    void SetFlags(uint8_t flags) noexcept { m_flags = flags; }

    /// Gives the value an object to carry; with owned set the value destroys it with itself.
    /// A previous owned object is destroyed first.
    void SetCarriedObject(YAttachment* object, bool owned) noexcept;
    /// The carried object, or null.
    YAttachment* GetCarriedObject() const noexcept { return m_carried.m_object; }

protected:
    /// The common stored form: the save pass writes `GetText` under the value's name unless the
    /// value is at its default; the load pass gives the attribute's text to `SetText`, or runs
    /// `Reset` when the attribute is absent.
    void StoreAttribute(const YStoreContext& context);

    YCompactString m_name;
    YAttachmentSlot m_carried;
    uint8_t m_flags = 0;
};
