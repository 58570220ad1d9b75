// XMLArchive: construction and the writer.
#include "framework/serialization/XMLArchive.h"

#include "framework/serialization/ArchiveNumbers.h"
#include "framework/serialization/Serializable.h"
#include "framework/serialization/XMLArchiveErrors.h"

// Throws XMLArchive::ParseException instead of Tarn::Exception, with the same text Throw would
// use.
void ThrowingCheck::ThrowParseError() const { throw Serialization::XMLArchive::ParseException(Text()); }

namespace Serialization {

using namespace XMLArchiveErrors;
namespace Numbers = ArchiveNumbers;

namespace {

// Characters a string attribute's name must not contain.
constexpr char cSpecialChars[] = {'&', '<', '>', '"', '\''};

// 32 bytes make 64 hexadecimal characters per line.
constexpr int kBinaryBytesPerLine = 32;
constexpr char kHexDigits[] = "0123456789ABCDEF";

// A null name becomes the empty string, which the uniqueness check then treats as a name, so one
// scope takes at most one unnamed attribute.
std::string NameOf(const char* name) { return name ? std::string(name) : std::string(); }

// Closing tags that readers search for as plain text: "</att>" ends a string
// attribute, and a line holding "</program>" ends a program of a settings bank.
constexpr std::string_view kReservedClosingTags[] = {"</att>", "</program>"};

// A string value with a space after the '<' of every reserved closing tag, so
// that typed text can neither cut its own attribute short nor end a bank's
// program early; every other character is kept as it is.
std::string NeutraliseValue(std::string_view value) {
    // "a</att>b" becomes "a< /att>b"; a '<' followed by anything else, such as "</attr", is copied
    // unchanged.
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        out.push_back(value[i]);
        if (value[i] != '<') continue;
        for (std::string_view tag : kReservedClosingTags) {
            if (value.substr(i, tag.size()) == tag) {
                out.push_back(' ');
                break;
            }
        }
    }
    return out;
}

}  // namespace

// A writing archive: the load stream stays null, which CheckWritable requires.
XMLArchive::XMLArchive(std::ostream& output, const std::string& archiveType, bool omitDeclaration)
    : Archive(archiveType, nullptr),
      mStream(&output),
      mOmitDeclaration(omitDeclaration),
      mIndentation(),
      mNameLevels(),
      mLoadStream(nullptr),
      mLoadStreamEnd(nullptr),
      mRootNode(),
      mScope(),
      mIdIndex() {}

XMLArchive::~XMLArchive() = default;

void XMLArchive::CheckWritable() const {
    // Refuses both an archive with a load stream and one without an output stream.
    if (mLoadStream != nullptr || mStream == nullptr) {
        Fail(KVL_XML_FAILURE("!mLoadStream", 422), "archive created as read-only");
    }
}

void XMLArchive::BeginArchive() {
    CheckWritable();
    if (!mOmitDeclaration) *mStream << "<?xml version=\"1.0\"?>\n";
    *mStream << "<"
             << "obj_archive"
             << " type=\"" << GetArchiveType() << "\">\n";
    // Resets the name stack to one empty level for attributes written directly under the archive
    // root.
    mNameLevels.assign(1, {});
}

void XMLArchive::EndArchive() {
    if (mLoadStream != nullptr || mStream == nullptr) {
        Fail(KVL_XML_FAILURE("!mLoadStream", 448), "archive created as read-only");
    }
    *mStream << "</"
             << "obj_archive"
             << ">"
             << "\n";
    mStream->flush();
    mStream->put('\0');
}

void XMLArchive::SetIndentation(size_t tabs) { mIndentation.assign(tabs, '\t'); }

// Each open object has its own name set, so "x" may appear in two objects but a second "x" in one
// object fails.
void XMLArchive::CheckUniqueName(const std::string& name) {
    if (mNameLevels.empty()) mNameLevels.emplace_back();
    std::unordered_set<std::string>& names = mNameLevels.back();
    if (names.count(name) != 0) {
        Fail(KVL_XML_FAILURE("std::find( objList.begin(), objList.end(), name )==objList.end()", 992),
             "attribute name is not unique within current scope: ", name);
    }
    names.insert(name);
}

void XMLArchive::WriteAttributeOpen(const std::string& name, const char* typeCode, const char* extraKey,
                                    const std::string& extraValue) {
    std::ostream& out = *mStream;
    out << mIndentation << "<att"
        << " name=\"" << name << "\""
        << " type=\"" << typeCode << "\"";
    // Vectors and binaries use the extra key for their size.
    if (extraKey != nullptr) out << " " << extraKey << "=\"" << extraValue << "\"";
    out << ">";
}

void XMLArchive::WriteAttributeClose() { *mStream << "</att>\n"; }

void XMLArchive::WriteBool(const char* name, bool value) {
    CheckWritable();
    const std::string attrName = NameOf(name);
    CheckUniqueName(attrName);
    WriteAttributeOpen(attrName, "bool", nullptr, {});
    *mStream << (value ? "true" : "false");
    WriteAttributeClose();
}

void XMLArchive::WriteInt(const char* name, int32_t value) {
    CheckWritable();
    const std::string attrName = NameOf(name);
    CheckUniqueName(attrName);
    WriteAttributeOpen(attrName, "i", nullptr, {});
    *mStream << Numbers::FormatInt(value);
    WriteAttributeClose();
}

void XMLArchive::WriteInt64(const char* name, int64_t value) {
    CheckWritable();
    const std::string attrName = NameOf(name);
    CheckUniqueName(attrName);
    WriteAttributeOpen(attrName, "i64", nullptr, {});
    *mStream << Numbers::FormatInt(value);
    WriteAttributeClose();
}

void XMLArchive::WriteFloat(const char* name, double value) {
    CheckWritable();
    const std::string attrName = NameOf(name);
    CheckUniqueName(attrName);
    // The stream stays in this format, so vectors written later follow it.
    mStream->setf(std::ios_base::fixed, std::ios_base::floatfield);
    mStream->precision(16);
    WriteAttributeOpen(attrName, "f", nullptr, {});
    *mStream << Numbers::FormatFixed16(value);
    WriteAttributeClose();
}

// Each element goes on its own line, one tab deeper than the tag, with "|" between elements but
// not after the last; an empty vector writes only the closing line. The format follows the
// stream's flags, so after WriteFloat it is fixed with 16 decimals.
void XMLArchive::WriteVectorElements(const std::vector<double>& values) {
    std::ostream& out = *mStream;
    for (size_t i = 0; i < values.size(); ++i) {
        out << "\n" << mIndentation << "\t" << Numbers::FormatLikeStream(values[i], out);
        if (i + 1 < values.size()) out << "|";
    }
    out << "\n" << mIndentation;
    WriteAttributeClose();
}

void XMLArchive::WriteDoubleVector(const char* name, const std::vector<double>& values) {
    CheckWritable();
    const std::string attrName = NameOf(name);
    CheckUniqueName(attrName);
    WriteAttributeOpen(attrName, "fvec", "vec_size", Numbers::FormatUnsigned(values.size()));
    WriteVectorElements(values);
}

void XMLArchive::WriteFloatVector(const char* name, const std::vector<float>& values) {
    CheckWritable();
    const std::string attrName = NameOf(name);
    CheckUniqueName(attrName);
    WriteAttributeOpen(attrName, "fvec", "vec_size", Numbers::FormatUnsigned(values.size()));
    // Floats are widened and stored with the same "fvec" type as doubles, so the text does not
    // record which was written.
    WriteVectorElements(std::vector<double>(values.begin(), values.end()));
}

void XMLArchive::WriteString(const char* name, const char* value) {
    CheckWritable();
    const std::string attrName = NameOf(name);
    // Only string attribute names are checked for these characters; the other writers accept any
    // name.
    for (char special : cSpecialChars) {
        if (attrName.find(special) != std::string::npos) {
            FailParse(KVL_XML_FAILURE_Q("str.find(cSpecialChars[k]) == std::string::npos", 1057),
                      "illegal character in '", attrName, "'");
        }
    }
    CheckUniqueName(attrName);
    WriteAttributeOpen(attrName, "str", nullptr, {});
    *mStream << NeutraliseValue(value ? value : "");
    WriteAttributeClose();
}

void XMLArchive::WriteBinary(const char* name, const void* data, int32_t size) {
    CheckWritable();
    const std::string attrName = NameOf(name);
    CheckUniqueName(attrName);
    // A negative size or no data is written as no bytes.
    const int32_t count = (data == nullptr || size < 0) ? 0 : size;
    WriteAttributeOpen(attrName, "bin", "bin_size", Numbers::FormatInt(count));
    std::ostream& out = *mStream;
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (int32_t i = 0; i < count; ++i) {
        // A line break precedes bytes 0, 32, 64…; 40 bytes give a line of 64 characters, then one
        // of 16.
        if (i % kBinaryBytesPerLine == 0) out << "\n" << mIndentation << "\t";
        // High nibble first: the byte 0x3A is written "3A".
        out << kHexDigits[bytes[i] >> 4] << kHexDigits[bytes[i] & 0xF];
    }
    out << "\n" << mIndentation;
    WriteAttributeClose();
}

void XMLArchive::WritePointerAttr(const char* name, uint64_t id) {
    CheckWritable();
    const std::string attrName = NameOf(name);
    CheckUniqueName(attrName);
    WriteAttributeOpen(attrName, "ptr", nullptr, {});
    *mStream << Numbers::FormatUnsigned(id);
    WriteAttributeClose();
}

uint64_t XMLArchive::BeginObject(Serializable* object, const char* name) {
    CheckWritable();
    const uint64_t id = Archive::BeginObject(object, name);
    // A zero id writes no tag and pushes no name level, so no EndObject may follow;
    // ObjectWriteScope and ArchiveSequence both skip it then.
    if (id == 0) return 0;
    *mStream << mIndentation << "<obj id=\"" << Numbers::FormatPadded(id, 10) << "\" name=\"" << NameOf(name)
             << "\" type=\"" << object->GetTypeName() << "\">\n";
    SetIndentation(GetOpenObjectCount());
    // A fresh name set for this object's attributes, dropped again by EndObject.
    mNameLevels.emplace_back();
    return id;
}

void XMLArchive::EndObject(Serializable* object) {
    CheckWritable();
    Archive::EndObject(object);
    // Indentation is recomputed after the base class closed the object, so the closing tag lines
    // up with the opening tag.
    SetIndentation(GetOpenObjectCount());
    *mStream << mIndentation << "</obj>\n";
    // Keep the root level even when EndObject is called once too often.
    if (mNameLevels.size() > 1) mNameLevels.pop_back();
}

}  // namespace Serialization
