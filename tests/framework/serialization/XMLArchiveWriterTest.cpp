#include <gtest/gtest.h>

#include "ArchiveTestSupport.h"

using namespace ArchiveTest;
using Serialization::XMLArchive;

namespace {

// The ids of a document written now: the next ids the process hands out.
uint64_t NextId() {
    IntHolder probe;
    std::ostringstream out;
    XMLArchive archive(out, "probe", true);
    archive.BeginArchive();
    return archive.BeginObject(&probe, "") + 1;
}

std::string Padded(uint64_t id) {
    std::string digits = std::to_string(id);
    return std::string(digits.size() < 10 ? 10 - digits.size() : 0, '0') + digits;
}

}  // namespace

TEST(XMLArchiveWriter, NestedColourObjectIsWrittenByteExact) {
    ColorSet set;
    set.mNames = {"clrReadout"};
    set.mColors = {HVWCanvas::SerializableColorSpec({65535, 0, 0})};
    const uint64_t first = NextId();
    const std::string text = WriteArchive([&](XMLArchive& a) { set.WriteObject(a, "anaFFT_colors"); });
    const std::string expected =
        "<obj_archive type=\"HVW Plugin Settings (Halvane Audio Works)\">\n"
        "<obj id=\"" + Padded(first) + "\" name=\"anaFFT_colors\" type=\"KVLSpecConfigArchivedColors\">\n"
        "\t<obj id=\"" + Padded(first + 1) + "\" name=\"clrReadout\" type=\"SerializableColorSpec\">\n"
        "\t\t<att name=\"red\" type=\"i\">65535</att>\n"
        "\t\t<att name=\"green\" type=\"i\">0</att>\n"
        "\t\t<att name=\"blue\" type=\"i\">0</att>\n"
        "\t</obj>\n"
        "</obj>\n"
        "</obj_archive>\n" + std::string(1, '\0');
    EXPECT_EQ(text, expected);
}
