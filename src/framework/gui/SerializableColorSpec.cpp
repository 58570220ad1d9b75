/*
 * Writes and reads the three colour components under fixed attribute names, so a colour
 * round-trips through an archive.
 */
#include "framework/gui/SerializableColorSpec.h"

#include "framework/serialization/Archive.h"

namespace HVWCanvas {

void SerializableColorSpec::Write(Serialization::Archive& archive) {
    archive.WriteInt("red", red);
    archive.WriteInt("green", green);
    archive.WriteInt("blue", blue);
}

void SerializableColorSpec::Read(Serialization::Archive& archive) {
    // A missing attribute gives 0; a value outside 0 to 65535 keeps only its low 16 bits, so 65537
    // reads back as 1.
    red = uint16_t(archive.ReadIntOr("red", 0));
    green = uint16_t(archive.ReadIntOr("green", 0));
    blue = uint16_t(archive.ReadIntOr("blue", 0));
}

}  // namespace HVWCanvas
