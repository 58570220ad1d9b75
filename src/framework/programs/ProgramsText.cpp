/*
 * Builds and recognizes the programs header, reads quoted attribute values from tag lines and
 * splits programs text into lines of bounded length. A line is recognized as a header only when it
 * contains the complete header built by MakeProgramsHeader for the edition's name, so another
 * edition's header does not match. GetAttributeValue and ProgramsLineReader do not depend on the
 * header and work on any text.
 */
#include "framework/programs/ProgramsText.h"

#include "framework/meta/HVWPluginMetaClass.h"

const char* const kProgramsHeaderStart = "<!-- Halvane Audio Works ";
const char* const kProgramsHeaderEnd = " Program Settings -->";
const char* const kProgramOpenTag = "<program";
const char* const kProgramCloseTag = "</program>";

std::string MakeProgramsHeader(const std::string& editionName) {
    return kProgramsHeaderStart + editionName + kProgramsHeaderEnd;
}

bool IsProgramsHeader(std::string_view line, std::string_view editionName) {
    // The whole header as one piece: testing its three parts separately would
    // let "KVL Level Meter(H)" pass for "KVL Level Meter".
    return line.find(MakeProgramsHeader(std::string(editionName))) != std::string_view::npos;
}

bool IsProgramsHeader(std::string_view line) {
    HVWPluginMetaClass* meta = HVWPluginMetaClass::GetInstance();
    // A missing meta-class instance makes every line fail the header test.
    return meta != nullptr && IsProgramsHeader(line, meta->GetName());
}

std::string GetAttributeValue(std::string_view line, std::string_view key) {
    // A line feed ends the line even when the caller hands more text.
    line = line.substr(0, line.find('\n'));
    // The key is found as a plain substring. Example: in <program number="2" name="Lead"> the key
    // "name" gives Lead.
    const size_t keyAt = line.find(key);
    if (keyAt == std::string_view::npos) {
        return std::string();
    }
    const size_t open = line.find('"', keyAt);
    if (open == std::string_view::npos) {
        return std::string();
    }
    const size_t close = line.find('"', open + 1);
    // A missing closing quote takes the rest of the line as the value.
    const size_t end = close == std::string_view::npos ? line.size() : close;
    return std::string(line.substr(open + 1, end - open - 1));
}

bool ProgramsLineReader::NextLine(std::string& line) {
    if (mPos >= mText.size()) {
        return false;
    }
    size_t end = mText.find('\n', mPos);
    const size_t next = end == std::string_view::npos ? mText.size() : end + 1;
    if (end == std::string_view::npos) {
        end = mText.size();
    }
    // A 300-character line gives its first 255 characters, and mPos still moves past the whole
    // line.
    const size_t length = std::min(end - mPos, kMaxProgramsLineLength);
    line.assign(mText.substr(mPos, length));
    mPos = next;
    return true;
}
