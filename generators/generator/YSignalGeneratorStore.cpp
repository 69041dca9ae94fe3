/*
 * Saves and loads a generator's settings through one set of methods, in which the context's
 * direction decides whether a field is written or read. Store handles the common settings and then
 * only those of the current mode, handing the larger groups to the three other methods. Loaded
 * values go into the edited blocks, are copied to the active blocks under the generator's lock and
 * are rendered at the end by Update. The three partial stores also make their own block active,
 * because each serves as a preset store without Store around it, but they render nothing. Counts
 * are read and limited before the arrays whose length they give.
 */
#include "generators/generator/YSignalGenerator.h"

#include "foundation/core/YException.h"
#include "foundation/core/YScopedLock.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YStoreFields.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace YStoreFields;

namespace
{

constexpr double kTolerance = 1e-10;
constexpr int32_t kN = YSignalGenerator::kTableSize;
constexpr int32_t kHarmonics = YGeneratorHarmonicsBlock::kHarmonics;

// The position of a name is the value of Mode, so the order must follow kModeNormal (0) and
// kModeHarmonics (1).
const char* const kModeNames[] = {"Normal", "Harmonics"};
const char* const kDetectionNames[] = {"Quick", "Accurate by detection", "Accurate by pitch"};

YXMLAttributeKey Key(const char* text)
{
    return YXMLAttributeKey::FromLiteral(text);
}

// Adds the child when it is absent, on loads too. A caller that may end up with nothing in it
// removes it again after an IsEmptyElement test.
YStoreContext Sub(const YStoreContext& context, const char* name)
{
    return context.Nested(context.m_node->GetOrAddSubItem(YString::FromLiteral(name)));
}

bool IsEmptyElement(const YXMLNode& node) noexcept
{
    return node.GetAttributeCount() == 0 && node.GetChildCount() == 0;
}

/// The default step pattern: 1 at even indices, -1 at odd ones.
double DefaultItem(int32_t i) noexcept
{
    return (i & 1) == 0 ? 1.0 : -1.0;
}

// Compares all kItems entries, not just the first StepItemCount, because loading the preset mark
// refills the whole array with the pattern.
bool ItemsAtDefaultPattern(const double* items) noexcept
{
    for (int32_t i = 0; i < YGeneratorShapeBlock::kItems; ++i)
        if (std::fabs(items[i] - DefaultItem(i)) >= kTolerance)
            return false;
    return true;
}

/// Whether the envelope holds exactly the four points of the default generator shape.
bool IsDefaultGeneratorShape(const YEnvelope& envelope) noexcept
{
    // These must stay the points ResetGeneratorEnvelope sets: a save leaves out the "Envelope"
    // element for this shape, and a load without the element calls that method to restore it.
    static constexpr double kPoints[4][2] = {{0.0, 0.0}, {0.25, 1.0}, {0.75, -1.0}, {1.0, 0.0}};
    if (envelope.PointCount() != 4)
        return false;
    for (int32_t i = 0; i < 4; ++i)
    {
        const YEnvelopePoint& p = envelope.Point(i);
        if (std::fabs(p.x - kPoints[i][0]) >= kTolerance || std::fabs(p.y - kPoints[i][1]) >= kTolerance)
            return false;
    }
    return true;
}

/// A float array as the compressed value of the child element name (count floats, little-endian).
void SaveFloats(YXMLNode& node, const char* name, const float* values, int32_t count)
{
    YXMLNode& child = *node.GetOrAddSubItem(YString::FromLiteral(name));
    // The size is in bytes: 32 harmonics make 128. The product is formed in 64 bits, and a count
    // of 0 or less stores empty data.
    child.SetValueData(values, count > 0 ? int64_t{count} * 4 : 0, true);
}

/// Reads count floats from the child element's value: short data completed with 0, data that
/// cannot be decoded gives all 0. Never fails the load.
void LoadFloats(YXMLNode& child, float* values, int32_t count)
{
    // With nothing to read, the array keeps its values; it is not cleared.
    if (count <= 0)
        return;
    try
    {
        child.GetValueData(values, count * 4, true, 2);
    }
    catch (const YException&)
    {
        std::fill(values, values + count, 0.0f);
    }
}

} // namespace

void YSignalGenerator::Store(const YStoreContext& context)
{
    YXMLNode& node = *context.m_node;
    const bool saving = context.IsSaving();
    // Defaults come first because a load reads only one mode's settings and may find fields
    // missing; whatever is not read would otherwise keep its earlier value. The false leaves the
    // active settings and the table alone until the end of the load.
    if (!saving)
        Reset(false);

    StoreName(context, Key("Mode"), Mode, kModeNames, 2, false);
    StoreBool(context, Key("Normalize"), Normalize, true);
    StoreBool(context, Key("Invert"), Invert, false);
    StoreBool(context, Key("InterpolateShapeChanges"), InterpolateShapeChanges, true);
    // The switch is atomic, so a plain copy is handed to StoreBool and written back; on a save the
    // write returns the value just read.
    bool highlight = ShowHighlightPosition.load(std::memory_order_relaxed);
    StoreBool(context, Key("ShowHighlightPosition"), highlight, true);
    ShowHighlightPosition.store(highlight, std::memory_order_relaxed);
    StoreBool(context, Key("Interpolate10"), Interpolate10, true);
    StoreBool(context, Key("Assignable"), Assignable, true);

    // Mode has been read by now, so on a load this branch follows the stored mode. The other
    // mode's settings are not saved.
    if (Mode == kModeHarmonics)
    {
        const YStoreContext harmonics = Sub(context, "Harmonics");
        StoreHarmonics(harmonics);
        StoreSampleHarmonics(harmonics);
    }
    else
    {
        YGeneratorShapeBlock& block = EditedBlock;
        StoreDouble(context, Key("value"), block.Shape, 5.0);
        StoreDouble(context, Key("Smoothness"), block.Smoothness, 0.0);
        if (!saving)
            block.Smoothness = std::clamp(block.Smoothness, 0.0, 1.0);
        StoreDouble(context, Key("EnvelopeDepth"), block.EnvelopeDepth, 0.0);

        static const YString kEnvelope = YString::FromLiteral("Envelope");
        if (saving)
        {
            if (!IsDefaultGeneratorShape(Envelope))
                Envelope.Store(Sub(context, "Envelope"), true);
        }
        else if (YXMLNode* envelope = node.FindSubItem(kEnvelope.Ref()))
            Envelope.Store(context.Nested(envelope), true);
        else
            ResetGeneratorEnvelope(Envelope);

        const YStoreContext step = Sub(context, "Step");
        StoreInt(step, Key("StepItemCount"), StepItemCount, 8);
        // Has to come before the array stores below, which use the count as their length: a stored
        // 0 becomes 1, and anything above kMaxStepItems would run past Items and StepTypes.
        if (!saving)
            StepItemCount = std::clamp(StepItemCount, 1, kMaxStepItems);
        StoreDouble(step, Key("StepDepth"), block.StepDepth, 0.0);
        StoreBool(step, Key("StepBaseLowest"), StepBaseLowest, true);
        StoreInt(step, Key("StepQuantization"), StepQuantization, 1);
        // This mark sits on the generator element, not in "Step", and replaces the item list when
        // the items are the alternating default pattern. A load tests only that the attribute
        // exists; its value is not read.
        const YXMLAttributeKey presetKey = Key("STEPPRESET");
        if (saving && ItemsAtDefaultPattern(block.Items))
            node.SetAttribute(presetKey, YVariant(int32_t{0}));
        else if (!saving && node.HasAttribute(presetKey))
        {
            for (int32_t i = 0; i < kMaxStepItems; ++i)
                block.Items[i] = DefaultItem(i);
        }
        else
            StoreDoubleArray(step, block.Items, StepItemCount, "Item", 0, 1.0);
        StoreIntArray(step, StepTypes, StepItemCount, "Types", 0, 0);
        if (!saving)
        {
            // Keeps each type within the existing step curves: a stored 40 becomes 36, a negative
            // one 0.
            for (int32_t& type : StepTypes)
                type = std::clamp(type, 0, kMaxStepType);
        }
        // Possible only after the last store into "Step"; step must not be used below this point.
        if (IsEmptyElement(*step.m_node))
            step.m_node->Delete();
        StoreShapeSettings(context);
    }

    m_presetManager.StoreCurrentPreset(context);

    if (!saving)
    {
        // The audio held for the previous settings no longer belongs to the loaded path. The file
        // itself is not opened here; ReloadSampleFile does that. Pending requests are dropped as
        // well, since the Update below renders anyway.
        SampleBuffer.Free();
        CycleBuffer.Free();
        RenderPending = false;
        ReanalysisPending = false;
        {
            // The inner scope releases the lock before Update, which takes it itself.
            YScopedLock lock(m_lock, true, YLock::kExclusive);
            ApplyPendingSettings();
        }
        Update();
    }
}

void YSignalGenerator::StoreShapeSettings(const YStoreContext& context)
{
    YXMLNode& node = *context.m_node;
    const bool saving = context.IsSaving();
    YGeneratorShapeBlock& block = EditedBlock;
    const YStoreContext operations = Sub(context, "Operations");

    StoreDouble(operations, Key("Phase"), block.Phase, 0.0);
    StoreDouble(operations, Key("Skew"), block.Skew, 0.0);
    StoreDouble(operations, Key("FullSkew"), block.FullSkew, 0.0);
    StoreDouble(operations, Key("Halve"), block.Halve, 0.0);
    StoreBool(operations, Key("PostEnable"), block.PostEnable, false);
    StoreBool(operations, Key("PostWrap"), block.PostWrap, false);
    StoreDouble(operations, Key("PostScale"), block.PostScale, 1.0);
    StoreDouble(operations, Key("PostAdd"), block.PostAdd, 0.0);
    StoreBool(operations, Key("TransformEnable"), TransformEnable, false);
    StoreBool(operations, Key("AmplitudeTransformEnable"), AmplitudeTransformEnable, false);
    // Entry n belongs to harmonic n + 2, so both key lists need kHarmonicLevels names in that
    // order.
    static const char* const kLevelKeys[] = {"Harmonic2", "Harmonic3", "Harmonic4", "Harmonic5",
                                             "Harmonic6", "Harmonic7", "Harmonic8"};
    static const char* const kPhaseKeys[] = {"HarmonicPhase2", "HarmonicPhase3", "HarmonicPhase4", "HarmonicPhase5",
                                             "HarmonicPhase6", "HarmonicPhase7", "HarmonicPhase8"};
    for (int32_t n = 0; n < YGeneratorShapeBlock::kHarmonicLevels; ++n)
    {
        StoreDouble(operations, Key(kLevelKeys[n]), block.HarmonicLevels[n], 0.0);
        StoreDouble(operations, Key(kPhaseKeys[n]), block.HarmonicPhases[n], 0.0);
    }
    StoreDouble(operations, Key("Fundamental"), Fundamental, 1.0);
    // The switch was stored above, so a load tests the value it has just read. A curve that is
    // switched off is not saved, and a full load leaves it at the defaults set by Reset.
    if (TransformEnable)
        Transform.Store(Sub(operations, "Transform"), true);
    if (AmplitudeTransformEnable)
        AmplitudeTransform.Store(Sub(operations, "AmplitudeTransform"), true);

    static const YString kCustomSample = YString::FromLiteral("CustomSample");
    if (saving)
    {
        if (CustomSamplePresent)
        {
            YXMLNode& element = *node.GetOrAddSubItem(kCustomSample);
            element.SetAttribute(Key("Depth"), YVariant(block.CustomSampleDepth));
            YAudioBuffer buffer;
            float* channel = CustomSample;
            // The buffer is attached to CustomSample as one channel of 8192 frames for the
            // encoding only, and detached once the stream has been written.
            buffer.AttachExternal(&channel, 1, kN, 0);
            YMemoryStream stream;
            buffer.SaveFLAC(stream);
            buffer.Detach();
            // The false stores the bytes without further compression; FLAC data is compressed
            // already.
            element.SetValueData(stream.GetData(), stream.GetSize(), false);
            element.SetAttribute(Key("flac"), YVariant(static_cast<int8_t>(1)));
        }
    }
    else if (YXMLNode* element = node.FindSubItem(kCustomSample.Ref()))
    {
        CustomSamplePresent = true;
        // Tells UpdateIfStale that the samples change, which the settings blocks alone would not
        // show.
        ++m_customSampleRevision;
        // HasAttribute also selects the attribute that the following GetAttribute reads, so no
        // other lookup may come between the two. A depth that is not finite is ignored.
        if (element->HasAttribute(Key("Depth")))
        {
            const double depth = element->GetAttribute().GetDouble();
            if (std::isfinite(depth))
                block.CustomSampleDepth = depth;
        }
        // The attribute tells two formats apart: with it the value is a FLAC stream, without it
        // the compressed bytes of the 8192 floats, 32768 in all.
        if (element->HasAttribute(Key("flac")))
        {
            YMemoryStream stream;
            element->WriteValueToStream(stream, false);
            YAudioBuffer buffer;
            // One frame more than a cycle is the limit, so a longer (or hostile) stream stops
            // at that frame instead of decoding without end; like any other length it loads as a
            // silent sample, and the rest of the settings load.
            bool tooLong = false;
            buffer.ReadFLAC(stream, YAudioBuffer::kEmbeddedSampleFrameLimit, &tooLong);
            // The copy needs exactly 8192 float frames, hence the tests for length and against
            // 16-bit data. Further channels are ignored.
            if (!tooLong && buffer.Length() == kN && buffer.ChannelCount() >= 1 && !buffer.IsSixteenBit())
                std::memcpy(CustomSample, buffer.Channel(0), sizeof CustomSample);
            else
                std::fill(std::begin(CustomSample), std::end(CustomSample), 0.0f);
        }
        else
            element->GetValueData(CustomSample, static_cast<int32_t>(sizeof CustomSample), true, 0);
    }
    else
    {
        // Only the mixing is switched off here; the array keeps its samples.
        CustomSamplePresent = false;
        block.CustomSampleDepth = 0.0;
    }

    {
        YScopedLock lock(m_lock, true, YLock::kExclusive);
        // Renders read ActiveBlock under this lock, so the copy must hold it to keep a render from
        // seeing half of it. The copy is made after a save as well.
        ActiveBlock = EditedBlock;
    }
    if (IsEmptyElement(*operations.m_node))
        operations.m_node->Delete();
}

void YSignalGenerator::StoreHarmonics(const YStoreContext& context)
{
    YXMLNode& node = *context.m_node;
    YGeneratorHarmonicsBlock& block = EditedHarmonics;
    if (context.IsSaving())
    {
        node.SetAttribute(Key("Count"), YVariant(Count));
        // Limits what is read from the 256-entry arrays, whatever Count holds.
        const int32_t count = std::clamp(Count, 0, kHarmonics);
        SaveFloats(node, "Magnitudes", block.Magnitudes, count);
        SaveFloats(node, "Phases", block.Phases, count);
    }
    else
    {
        // Count must be settled before the arrays are read, as it gives their length. Without the
        // attribute the present count stays.
        if (node.HasAttribute(Key("Count")))
            Count = std::clamp(node.GetAttribute().GetInt(), 0, kHarmonics);
        static const YString kMagnitudes = YString::FromLiteral("Magnitudes");
        static const YString kPhases = YString::FromLiteral("Phases");
        // Two layouts are read: packed arrays in child elements, or single values under "X" and
        // "Y" when there is no "Magnitudes" child. In the packed form a missing "Phases" child is
        // added empty and loads as zeros.
        if (YXMLNode* magnitudes = node.FindSubItem(kMagnitudes.Ref()))
        {
            LoadFloats(*magnitudes, block.Magnitudes, Count);
            LoadFloats(*node.GetOrAddSubItem(kPhases), block.Phases, Count);
        }
        else
        {
            StoreFloatArray(context, block.Magnitudes, Count, "X", 0);
            StoreFloatArray(context, block.Phases, Count, "Y", 0);
        }
    }
    YScopedLock lock(m_lock, true, YLock::kExclusive);
    ActiveHarmonics = EditedHarmonics;
}

// Restores what the harmonics are generated from, without regenerating them: the magnitudes and
// phases in use come from StoreHarmonics. Within Store that method runs first, so Count already
// has its loaded value here; used as a preset store, this one works with the current Count.
void YSignalGenerator::StoreSampleHarmonics(const YStoreContext& context)
{
    YXMLNode& node = *context.m_node;
    const bool saving = context.IsSaving();
    YGeneratorHarmonicsBlock& block = EditedHarmonics;

    // Saved always; a load keeps what is missing.
    const auto always = [&](const char* key, double& field) {
        if (saving)
            node.SetAttribute(Key(key), YVariant(field));
        else if (node.HasAttribute(Key(key)))
        {
            const double value = node.GetAttribute().GetDouble();
            if (std::isfinite(value))
                field = value;
        }
    };
    always("Harmonicity", block.Harmonicity);
    always("Slope", block.Slope);
    always("Fullness", block.Fullness);
    always("FundamentalMinimum", block.FundamentalMinimum);
    always("SampleRatio", block.SampleRatio);
    // The synthetic spectrum depends on Seed, so it is saved with the settings to let a later
    // regeneration repeat the same harmonics.
    if (saving)
        node.SetAttribute(Key("Seed"), YVariant(Seed));
    else if (node.HasAttribute(Key("Seed")))
        Seed = node.GetAttribute().GetInt64();
    always("SamplePosition", SamplePosition);
    StoreDouble(context, Key("SampleAveraging"), SampleAveraging, 1.0);
    StoreNameOr(context, Key("DetectionMode"), DetectionMode, kDetectionNames, 3, 2);
    if (saving)
        node.SetAttribute(Key("SampleFilePath"), YVariant(SampleFilePath));
    else if (node.HasAttribute(Key("SampleFilePath")))
        SampleFilePath = node.GetAttribute().GetString();
    StoreBool(context, Key("SampleAvailable"), SampleAvailable, false);
    if (SampleAvailable)
    {
        // Only the first Count entries travel: with 32 harmonics each array takes 128 bytes, and a
        // load leaves the entries after them untouched.
        const int32_t count = std::clamp(Count, 0, kHarmonics);
        if (saving)
        {
            SaveFloats(node, "SampleMagnitudes", SampleMagnitudes, count);
            SaveFloats(node, "SamplePhases", SamplePhases, count);
        }
        else
        {
            LoadFloats(*node.GetOrAddSubItem(YString::FromLiteral("SampleMagnitudes")), SampleMagnitudes, count);
            LoadFloats(*node.GetOrAddSubItem(YString::FromLiteral("SamplePhases")), SamplePhases, count);
        }
    }
    StoreDouble(context, Key("PostProcess.Sharpen"), block.Sharpen, 0.0);
    StoreDouble(context, Key("PostProcess.Noise"), block.Noise, 0.0);
    StoreDouble(context, Key("PostProcess.Clean"), block.Clean, 0.0);
    StoreDouble(context, Key("PostProcess.Compress"), block.Compress, 0.0);
    StoreDouble(context, Key("PostProcess.Harmonize"), block.Harmonize, 0.0);

    // Taken only now, so the lock is held for the copy and not during the reading and decoding
    // above.
    YScopedLock lock(m_lock, true, YLock::kExclusive);
    ActiveHarmonics = EditedHarmonics;
}
