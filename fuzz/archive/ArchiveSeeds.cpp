// Writes the seed corpus of fuzz_archive: archives of the fuzzer's object
// graph as the writer produces them. Usage: fuzz_archive_seeds <directory>
#include <fstream>
#include <iostream>
#include <sstream>

#include "FuzzGraph.h"
#include "framework/serialization/XMLArchive.h"
#include "support/ArchiveText.h"

namespace {

// The root element is named "settings", the name the fuzzer passes to ReadObject, so the seeds
// reach the graph's reader.
std::string Archive(FuzzGraph::Settings& settings, bool omitDeclaration) {
    return WriteToText(settings, "settings", omitDeclaration);
}

void Save(const std::string& directory, const std::string& name, const std::string& text) {
    std::ofstream file(directory + "/" + name, std::ios::binary);
    file << text;
}

}  // namespace

int main(int argc, char** argv) {
    // With the wrong argument count the program exits with 2 and writes no files.
    if (argc != 2) {
        std::cerr << "usage: fuzz_archive_seeds <directory>\n";
        return 2;
    }
    const std::string directory = argv[1];

    FuzzGraph::Settings empty;
    // A default-built graph gives the seed in which every field keeps its default.
    Save(directory, "empty-settings.xml", Archive(empty, true));

    FuzzGraph::Settings full;
    full.mEnabled = true;
    full.mCount = -42;
    // This is 2^53 + 1, above the range in which every integer fits a double exactly.
    full.mTotal = 9007199254740993;
    full.mGain = 0.1f;
    full.mLevels = {1.0f, 2.5f, -3.0f};
    full.mCurve = {0.25, 1e-7, 12345.678};
    // The ampersand and the angle brackets must be escaped in the XML text.
    full.mLabel = "Level & <Peak>";
    full.mBlob = std::vector<uint8_t>(40);
    // The products wrap to a byte: i = 20 gives 260, stored as 4.
    for (size_t i = 0; i < full.mBlob.size(); ++i) full.mBlob[i] = uint8_t(i * 13);
    full.mColors[0] = HVWCanvas::ColorSpec{0x4444, 0xFFFF, 0};
    full.mColors[1] = HVWCanvas::ColorSpec{65535, 0, 255};
    full.mSteps = {3, 1, 4, 1, 5};
    FuzzGraph::Link second;
    second.mValue = 2;
    full.mHead.mValue = 1;
    // The second node is a local, and it stays alive until both saves below have run.
    full.mHead.mNext = &second;
    Save(directory, "full-settings.xml", Archive(full, true));
    // The same graph is written with and without the XML declaration.
    Save(directory, "full-settings-declared.xml", Archive(full, false));
    return 0;
}
