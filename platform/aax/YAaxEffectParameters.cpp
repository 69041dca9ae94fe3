/*
 * Answers the host's calls about parameters and saved state from one list of parameters, looked up
 * by identifier. Setting a value stores it and sends the controller a request; an update from the
 * host stores it and marks its packets dirty, and the next GenerateCoefficients posts them. Saving
 * writes identifiers and normalised values into one chunk, and loading finds the parameters again
 * by identifier, so a renamed parameter loses its saved value. GetChunkSize has to come before
 * ReadChunk, which checks against the size it remembered.
 */
#include "platform/aax/YAaxEffectParameters.h"

#include "platform/aax/detail/YAaxObjectCount.h"

#include <cmath>
#include <cstring>

namespace YAax
{

namespace
{

Result SetText(IText* out, const std::string& text)
{
    if (!out)
        return kNullObject;
    out->Set(text.c_str());
    return kSuccess;
}

/// A property of the parameter of an identifier into out.
template <typename Value, typename Read> Result Answer(const AAX_CParameter* parameter, Value* out, Read read)
{
    // An unknown identifier is reported ahead of a null output.
    if (!parameter)
        return kInvalidParameterId;
    if (!out)
        return kNullObject;
    *out = read(*parameter);
    return kSuccess;
}

} // namespace

AAX_CEffectParameters::AAX_CEffectParameters()
{
    ObjectCount::Add(1);
}

AAX_CEffectParameters::~AAX_CEffectParameters()
{
    ObjectCount::Add(-1);
}

Result AAX_CEffectParameters::Initialize(IHostController* controller)
{
    m_controller = controller;
    return EffectInit();
}

Result AAX_CEffectParameters::OnHostNotification(uint32_t, const void*, uint32_t)
{
    return kSuccess;
}

Result AAX_CEffectParameters::PreparePrivateData(uint32_t, void*, uint32_t)
{
    return kSuccess;
}

Result AAX_CEffectParameters::GenerateCoefficients()
{
    for (Packet& packet : m_packets)
    {
        const AAX_CParameter* parameter = FindParameter(packet.id.c_str());
        // A packet without a parameter or controller keeps its dirty mark, so a later call can
        // still post it.
        if (!packet.dirty || !parameter || !m_controller)
            continue;
        packet.dirty = false;
        uint8_t bytes[4];
        // Both forms fill the same four bytes: a Bool as the integer 0 or 1 (0.5 gives 1, 0.49
        // gives 0), other types as a float of the normalised value.
        if (parameter->ValueType() == ParameterValueType::Bool)
        {
            const int32_t on = parameter->GetNormalizedValue() >= 0.5 ? 1 : 0;
            std::memcpy(bytes, &on, 4);
        }
        else
        {
            const float value = static_cast<float>(parameter->GetNormalizedValue());
            std::memcpy(bytes, &value, 4);
        }
        m_controller->PostPacket(packet.field, bytes, 4);
    }
    return kSuccess;
}

Result AAX_CEffectParameters::GetNumberOfParameters(int32_t* count)
{
    if (!count)
        return kNullObject;
    *count = ParameterCount();
    return kSuccess;
}

Result AAX_CEffectParameters::GetParameterIDFromIndex(int32_t index, IText* id)
{
    if (index < 0 || index >= ParameterCount())
        return kInvalidParameterId;
    return SetText(id, m_parameters[static_cast<std::size_t>(index)]->Identifier());
}

Result AAX_CEffectParameters::GetParameterNumberOfSteps(const char* id, int32_t* steps)
{
    return Answer(FindParameter(id), steps, [](const AAX_CParameter& p) { return p.GetNumberOfSteps(); });
}

Result AAX_CEffectParameters::GetParameterType(const char* id, int32_t* type)
{
    return Answer(FindParameter(id), type, [](const AAX_CParameter& p) { return p.GetType(); });
}

Result AAX_CEffectParameters::GetParameterValueString(const char* id, IText* text, int32_t maxChars)
{
    const AAX_CParameter* parameter = FindParameter(id);
    if (!parameter)
        return kInvalidParameterId;
    std::string value;
    parameter->ValueString(parameter->GetNormalizedValue(), maxChars, value);
    return SetText(text, value);
}

Result AAX_CEffectParameters::GetParameterNormalizedValue(const char* id, double* value)
{
    return Answer(FindParameter(id), value, [](const AAX_CParameter& p) { return p.GetNormalizedValue(); });
}

Result AAX_CEffectParameters::GetParameterDefault(const char* id, double* value)
{
    return Answer(FindParameter(id), value, [](const AAX_CParameter& p) { return p.GetNormalizedDefault(); });
}

// Leaves the packets' dirty marks alone; UpdateParameterNormalizedValue sets them when the host
// answers the request. Without a controller just the stored value changes.
Result AAX_CEffectParameters::SetParameterNormalizedValue(const char* id, double value)
{
    AAX_CParameter* parameter = FindParameter(id);
    if (!parameter)
        return kInvalidParameterId;
    parameter->SetNormalizedValue(value);
    if (m_controller)
        m_controller->SetParameterValueRequest(parameter->Identifier().c_str(), parameter->GetNormalizedValue());
    return kSuccess;
}

Result AAX_CEffectParameters::SetParameterNormalizedRelative(const char* id, double delta)
{
    AAX_CParameter* parameter = FindParameter(id);
    if (!parameter)
        return kInvalidParameterId;
    // The qualified call runs this class's version even where a derived class overrides it. The
    // sum is passed on unchecked here: 0.4 with a delta of 0.25 asks for 0.65.
    return AAX_CEffectParameters::SetParameterNormalizedValue(id, parameter->GetNormalizedValue() + delta);
}

// Sends no request back, so a host that answers a request through this call does not start a loop.
Result AAX_CEffectParameters::UpdateParameterNormalizedValue(const char* id, double value, int32_t)
{
    AAX_CParameter* parameter = FindParameter(id);
    if (!parameter)
        return kInvalidParameterId;
    parameter->SetNormalizedValue(value);
    for (Packet& packet : m_packets)
        if (packet.id == parameter->Identifier())
            packet.dirty = true;
    return kSuccess;
}

Result AAX_CEffectParameters::GetParameterName(const char* id, IText* name)
{
    const AAX_CParameter* parameter = FindParameter(id);
    if (!parameter)
        return kInvalidParameterId;
    return SetText(name, parameter->Name());
}

Result AAX_CEffectParameters::GetParameterNameOfLength(const char* id, IText* name, int32_t length)
{
    const AAX_CParameter* parameter = FindParameter(id);
    if (!parameter)
        return kInvalidParameterId;
    std::string text = parameter->Name();
    // Cuts by bytes: "Output Gain" with length 6 becomes "Output". A negative length leaves the
    // name whole, and the size test stops resize from padding a shorter name with zero bytes.
    if (length >= 0 && text.size() > static_cast<std::size_t>(length))
        text.resize(static_cast<std::size_t>(length));
    return SetText(name, text);
}

Result AAX_CEffectParameters::GetParameterStringFromValue(const char* id, double value, IText* text, int32_t length)
{
    const AAX_CParameter* parameter = FindParameter(id);
    if (!parameter)
        return kInvalidParameterId;
    std::string out;
    parameter->ValueString(value, length, out);
    return SetText(text, out);
}

Result AAX_CEffectParameters::CountChunks(int32_t* count)
{
    if (!count)
        return kNullObject;
    *count = 1;
    return kSuccess;
}

Result AAX_CEffectParameters::ChunkIdAt(int32_t index, uint32_t* id)
{
    if (!id)
        return kNullObject;
    *id = index == 0 ? kControlsChunkId : 0;
    return index == 0 ? kSuccess : kInvalidChunkIndex;
}

Result AAX_CEffectParameters::GetChunkSize(uint32_t id, uint32_t* size)
{
    if (id != kControlsChunkId)
        return kInvalidChunkId;
    if (!size)
        return kNullObject;
    // Serialises the whole state to measure it. The size is kept because the host allocates the
    // record from it, and ReadChunk must not write past that.
    m_controlsSizeTold = static_cast<uint32_t>(SaveControls().size());
    *size = m_controlsSizeTold;
    return kSuccess;
}

Result AAX_CEffectParameters::ReadChunk(uint32_t id, ChunkRecord* chunk)
{
    if (id != kControlsChunkId)
        return kInvalidChunkId;
    if (!chunk)
        return kNullObject;
    const std::vector<uint8_t> bytes = SaveControls();
    // Parameters added since the size query can make the state longer than the record; then no
    // data is copied. Changed values cannot cause this, as each takes 8 bytes.
    if (bytes.size() > m_controlsSizeTold)
    {
        chunk->size = 0;
        return kIncorrectChunkSize;
    }
    chunk->size = static_cast<int32_t>(bytes.size());
    if (!bytes.empty())
        std::memcpy(chunk->data, bytes.data(), bytes.size());
    return kSuccess;
}

Result AAX_CEffectParameters::WriteChunk(uint32_t id, const ChunkRecord* chunk)
{
    if (id != kControlsChunkId)
        return kInvalidChunkId;
    if (!chunk || chunk->size < 4)
        return kIncorrectChunkSize;
    // Entries: a length byte, the identifier, the normalised value as 8 bytes.
    const uint8_t* p = chunk->data;
    const uint8_t* const end = p + chunk->size;
    uint32_t count = 0;
    std::memcpy(&count, p, 4);
    p += 4;
    for (uint32_t i = 0; i < count; ++i)
    {
        // The first test keeps p[0] from being read at the end of the data. A four-letter
        // identifier needs 1 + 4 + 8 = 13 bytes. A cut-off entry ends the load, with the entries
        // before it already applied.
        if (end - p < 1 || end - p < 1 + p[0] + 8)
            return kIncorrectChunkSize;
        const std::string identifier(reinterpret_cast<const char*>(p + 1), p[0]);
        double value = 0.0;
        std::memcpy(&value, p + 1 + p[0], 8);
        // Moves on before the lookup, so the next entry is still found when this one is skipped
        // for an unknown identifier or a not-a-number value.
        p += 1 + p[0] + 8;
        // The object takes the value, then the (derived) set carries it on to the plug-in.
        if (AAX_CParameter* parameter = FindParameter(identifier.c_str()); parameter && !std::isnan(value))
        {
            parameter->SetNormalizedValue(value);
            SetParameterNormalizedValue(identifier.c_str(), value);
        }
    }
    return kSuccess;
}

Result AAX_CEffectParameters::TouchParameter(const char* id)
{
    if (!FindParameter(id))
        return kInvalidParameterId;
    return m_controller ? m_controller->TouchParameter(id) : kNullObject;
}

Result AAX_CEffectParameters::ReleaseParameter(const char* id)
{
    if (!FindParameter(id))
        return kInvalidParameterId;
    return m_controller ? m_controller->ReleaseParameter(id) : kNullObject;
}

void AAX_CEffectParameters::AddParameter(std::unique_ptr<AAX_CParameter> parameter)
{
    // The first parameter with an identifier stays; a later duplicate is destroyed with the
    // argument. List order gives the host's indices and the order in the chunk.
    if (parameter && !FindParameter(parameter->Identifier().c_str()))
        m_parameters.push_back(std::move(parameter));
}

AAX_CParameter* AAX_CEffectParameters::FindParameter(const char* id) const noexcept
{
    if (!id)
        return nullptr;
    // Compares the text, not the addresses. The result stays valid while the list grows, because
    // the list holds owning pointers.
    for (const auto& parameter : m_parameters)
        if (parameter->Identifier() == id)
            return parameter.get();
    return nullptr;
}

void AAX_CEffectParameters::RegisterPacket(const char* id, uint32_t field)
{
    // Starts dirty, so GenerateCoefficients posts the initial value without waiting for an update.
    if (id)
        m_packets.push_back(Packet{id, field, true});
}

std::vector<uint8_t> AAX_CEffectParameters::SaveControls() const
{
    // Reserves the four count bytes, filled after the loop because skipped parameters are not
    // counted. One parameter named "gain" gives 4 + 13 = 17 bytes.
    std::vector<uint8_t> bytes(4);
    uint32_t count = 0;
    for (const auto& parameter : m_parameters)
    {
        const std::string& identifier = parameter->Identifier();
        // The length has to fit in one byte, so a longer identifier is left out of the chunk.
        if (identifier.size() > 255)
            continue;
        bytes.push_back(static_cast<uint8_t>(identifier.size()));
        bytes.insert(bytes.end(), identifier.begin(), identifier.end());
        const double value = parameter->GetNormalizedValue();
        const auto* raw = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), raw, raw + 8);
        ++count;
    }
    std::memcpy(bytes.data(), &count, 4);
    return bytes;
}

} // namespace YAax
