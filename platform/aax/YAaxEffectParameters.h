#pragma once

#include "platform/aax/YAaxAbi.h"
#include "platform/aax/YAaxParameter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace YAax
{

/// The base of a plug-in's effect-parameters object: it keeps the host controller, owns the
/// parameter objects (the parameter manager), turns changed parameters into packets for the
/// render context (the packet dispatcher) and serves the chunk 'elck' ("Complete Controls
/// State": every parameter's normalised value). Derived classes override the host calls they
/// answer themselves and reach the base's own behaviour by qualified calls. Main thread.
class AAX_CEffectParameters : public IEffectParameters
{
public:
    static constexpr uint32_t kControlsChunkId = FourChar("elck");

    AAX_CEffectParameters();
    ~AAX_CEffectParameters() override;
    AAX_CEffectParameters(const AAX_CEffectParameters&) = delete;
    AAX_CEffectParameters& operator=(const AAX_CEffectParameters&) = delete;

    /// Keeps the controller, then EffectInit.
    Result Initialize(IHostController* controller) override;
    Result OnHostNotification(uint32_t type, const void* data, uint32_t size) override;
    Result PreparePrivateData(uint32_t field, void* block, uint32_t size) override;
    Result GenerateCoefficients() override;

    Result GetNumberOfParameters(int32_t* count) override;
    Result GetParameterIDFromIndex(int32_t index, IText* id) override;
    Result GetParameterNumberOfSteps(const char* id, int32_t* steps) override;
    Result GetParameterType(const char* id, int32_t* type) override;
    Result GetParameterValueString(const char* id, IText* text, int32_t maxChars) override;
    Result GetParameterNormalizedValue(const char* id, double* value) override;
    Result GetParameterDefault(const char* id, double* value) override;
    /// Stores the value in the parameter object and sends it to the host as a set request.
    Result SetParameterNormalizedValue(const char* id, double value) override;
    Result SetParameterNormalizedRelative(const char* id, double delta) override;
    /// Stores the host's value in the parameter object and marks its packet.
    Result UpdateParameterNormalizedValue(const char* id, double value, int32_t source) override;
    Result GetParameterName(const char* id, IText* name) override;
    Result GetParameterNameOfLength(const char* id, IText* name, int32_t length) override;
    Result GetParameterStringFromValue(const char* id, double value, IText* text, int32_t length) override;

    Result CountChunks(int32_t* count) override;
    Result ChunkIdAt(int32_t index, uint32_t* id) override;
    Result GetChunkSize(uint32_t id, uint32_t* size) override;
    /// Copies at most the size last told by GetChunkSize; a chunk that grew since answers
    /// kIncorrectChunkSize with size 0.
    Result ReadChunk(uint32_t id, ChunkRecord* chunk) override;
    Result WriteChunk(uint32_t id, const ChunkRecord* chunk) override;

protected:
    /// The host's initialisation of the effect; success by default.
    virtual Result EffectInit() { return kSuccess; }

    IHostController* Controller() const noexcept { return m_controller; }
    /// The gesture calls towards the host; kInvalidParameterId for an unknown identifier.
    Result TouchParameter(const char* id);
    Result ReleaseParameter(const char* id);

    // The parameter manager.
    void AddParameter(std::unique_ptr<AAX_CParameter> parameter);
    AAX_CParameter* FindParameter(const char* id) const noexcept;
    int32_t ParameterCount() const noexcept { return static_cast<int32_t>(m_parameters.size()); }

    // The packet dispatcher: a parameter whose value the host updates posts its value (4 bytes:
    // 0 or 1 for a switch, the normalised value as a float otherwise) to its field.
    void RegisterPacket(const char* id, uint32_t field);

private:
    struct Packet
    {
        std::string id;
        uint32_t field;
        bool dirty;
    };

    std::vector<uint8_t> SaveControls() const;

    IHostController* m_controller = nullptr;
    std::vector<std::unique_ptr<AAX_CParameter>> m_parameters;
    std::vector<Packet> m_packets;
    uint32_t m_controlsSizeTold = 0;
};

} // namespace YAax
