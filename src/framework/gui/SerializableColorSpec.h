#pragma once
// A colour that archives itself as three int attributes "red", "green", "blue"
// (type name "SerializableColorSpec"). Reading takes 0 for a missing component
// and keeps the low 16 bits of each value.

#include "framework/gui/ColorSpec.h"
#include "framework/serialization/Serializable.h"

namespace HVWCanvas {

class SerializableColorSpec : public ColorSpec, public Serialization::Serializable {
public:
    SerializableColorSpec() = default;  // black
    SerializableColorSpec(const ColorSpec& color) : ColorSpec(color) {}

    const char* GetTypeName() const override { return "SerializableColorSpec"; }
    void Write(Serialization::Archive& archive) override;
    void Read(Serialization::Archive& archive) override;
};

}  // namespace HVWCanvas
