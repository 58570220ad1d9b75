// XMLArchive: the reader's queries over the parsed node tree.
#include "framework/serialization/ArchiveNumbers.h"
#include "framework/serialization/XMLArchive.h"
#include "framework/serialization/XMLArchiveErrors.h"

namespace Serialization {

using namespace XMLArchiveErrors;
namespace Numbers = ArchiveNumbers;

namespace {

// A null name becomes an empty view, so it can only match a node with an empty name.
std::string_view NameOf(const char* name) { return name ? std::string_view(name) : std::string_view(); }

// Non-hex characters add a zero nibble, and ReadBinary still counts them as digits.
int HexNibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;  // not a hexadecimal digit: taken as 0
}

// These are the ASCII white-space characters, tested without depending on the locale.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

// This matches a child of the current scope of any kind, so the Or readers treat an object node of
// that name as present, and the plain reader then throws.
bool XMLArchive::HasAttribute(const char* name) {
    const ArchiveNode* current = CurrentNode();
    return current != nullptr && current->FindChild(NameOf(name)) != nullptr;
}

// A missing "type" key is malformed text; otherwise the type code must match exactly, e.g. "i" but
// not "i64".
bool XMLArchive::CheckAttrNodeType(const ArchiveNode& node, const char* typeCode) const {
    const KeyValue type = FindKey(node, "type");
    if (!type.first) {
        FailParse(KVL_XML_FAILURE_Q("typeVal.first", 1025), "cant find type for attribute '", node.GetTag(), "'");
    }
    return type.second == typeCode;
}

bool XMLArchive::CheckObjectNodeType(const ArchiveNode& node, const char* typeName) const {
    const KeyValue type = FindKey(node, "type");
    if (!type.first) {
        FailParse(KVL_XML_FAILURE_Q("typeVal.first", 1038), "cant find type for object '", node.GetTag(), "'");
    }
    return type.second == NameOf(typeName);
}

// The failures are checked in order: no child of that name throws Tarn::Exception with
// nodeFailure; a child that is not an attribute throws ParseException; a wrong type code throws
// Tarn::Exception with typeFailure.
const ArchiveNode* XMLArchive::FindAttribute(const char* name, const char* typeCode, const char* nodeFailure,
                                             const char* typeFailure) {
    const ArchiveNode* current = CurrentNode();
    const ArchiveNode* node = current ? current->FindChild(NameOf(name)) : nullptr;
    if (node == nullptr) Fail(nodeFailure, "cant find node with name = '", NameOf(name), "'");
    if (node->GetType() != ArchiveNode::Attribute) {
        FailParse(KVL_XML_FAILURE_Q("attrNode->GetType()==ArchiveNode::Attribute", 1022), "node is not an attribute '",
                  node->GetTag(), "'");
    }
    if (!CheckAttrNodeType(*node, typeCode)) Fail(typeFailure, "wrong type for attribute '", NameOf(name), "'");
    return node;
}

bool XMLArchive::ReadBool(const char* name) {
    const ArchiveNode* node = FindAttribute(name, "bool", KVL_XML_FAILURE("node", 583),
                                            KVL_XML_FAILURE("CheckAttrNodeType(node, boolean_type)", 584));
    const std::string_view value = node->GetValue();
    // Only the exact texts "true" and "false" are accepted; "1" or "True" throws.
    if (value == "true") return true;
    if (value == "false") return false;
    Fail(KVL_XML_FAILURE("0", 598), "boolean has unknown value of '", value, "'");
}

int32_t XMLArchive::ReadInt(const char* name) {
    const ArchiveNode* node = FindAttribute(name, "i", KVL_XML_FAILURE("node", 624),
                                            KVL_XML_FAILURE("CheckAttrNodeType(node, int_type)", 625));
    // Parsed as 64 bits, then cut to the low 32.
    return int32_t(uint32_t(uint64_t(Numbers::ParseIntegerLiteral(node->GetValue()))));
}

int64_t XMLArchive::ReadInt64(const char* name) {
    const ArchiveNode* node = FindAttribute(name, "i64", KVL_XML_FAILURE("node", 652),
                                            KVL_XML_FAILURE("CheckAttrNodeType(node, int64_type)", 653));
    // The value is parsed as a double and then converted by TruncateToInt64, so only integers up
    // to 2^53 in magnitude pass through exactly.
    return Numbers::TruncateToInt64(Numbers::ParseDouble(node->GetValue()));
}

double XMLArchive::ReadFloat(const char* name) {
    const ArchiveNode* node = FindAttribute(name, "f", KVL_XML_FAILURE("node", 682),
                                            KVL_XML_FAILURE("CheckAttrNodeType(node, float_type)", 683));
    return Numbers::ParseDouble(node->GetValue());
}

std::string XMLArchive::ReadString(const char* name) {
    const ArchiveNode* node = FindAttribute(name, "str", KVL_XML_FAILURE("node", 859),
                                            KVL_XML_FAILURE("CheckAttrNodeType(node, string_type)", 860));
    // The value is copied as it stands; entities such as "&lt;" are not decoded.
    return std::string(node->GetValue());
}

uint64_t XMLArchive::ReadPointerAttr(const char* name) {
    const ArchiveNode* node = FindAttribute(name, "ptr", KVL_XML_FAILURE("node", 975),
                                            KVL_XML_FAILURE("CheckAttrNodeType(node, persistent_ptr_attr_type)", 976));
    // This is the same decimal parse used for object ids, so the result can be passed to
    // GetObjectTypeById.
    return uint64_t(Numbers::ParseDecimalInteger(node->GetValue()));
}

// The default applies only when no child has that name; a child that is present but has the wrong
// type still throws.
bool XMLArchive::ReadBoolOr(const char* name, bool defaultValue) {
    return HasAttribute(name) ? ReadBool(name) : defaultValue;
}

int32_t XMLArchive::ReadIntOr(const char* name, int32_t defaultValue) {
    return HasAttribute(name) ? ReadInt(name) : defaultValue;
}

int64_t XMLArchive::ReadInt64Or(const char* name, int64_t defaultValue) {
    return HasAttribute(name) ? ReadInt64(name) : defaultValue;
}

double XMLArchive::ReadFloatOr(const char* name, double defaultValue) {
    return HasAttribute(name) ? ReadFloat(name) : defaultValue;
}

std::string XMLArchive::ReadStringOr(const char* name, const char* defaultValue) {
    // A null default gives an empty string.
    return HasAttribute(name) ? ReadString(name) : std::string(defaultValue ? defaultValue : "");
}

// Example: bin_size="3" with value "0aff10" (6 characters) gives 3; bin_size="7" with that value,
// or any negative size, throws ParseException, so the allocation stays bounded by the text's
// length.
int32_t XMLArchive::ReadCount(const ArchiveNode& node, const char* key, const char* missingFailure,
                              const char* missingMessage) const {
    const KeyValue sizeVal = FindKey(node, key);
    if (!sizeVal.first) Fail(missingFailure, missingMessage);
    // The count decides an allocation: it may not exceed what the value could
    // hold (at least one character per byte or element), nor a fixed maximum.
    const int64_t count = Numbers::ParseDecimalInteger(sizeVal.second);
    const int64_t valueLength = int64_t(node.GetValue().size());
    if (count < 0 || count > valueLength || count > kMaxElementCount) {
        FailParse(KVL_CHECK_TEXT("count<=valueLength", "'RavuDuveZad\\Serialization\\XMLArchive", __LINE__), "size '",
                  sizeVal.second, "' out of range for the value of '", node.GetTag(), "'");
    }
    return int32_t(count);
}

std::unique_ptr<uint8_t[]> XMLArchive::ReadBinary(const char* name, int32_t& size) {
    const ArchiveNode* node = FindAttribute(name, "bin", KVL_XML_FAILURE("node", 929),
                                            KVL_XML_FAILURE("CheckAttrNodeType(node, binary_attr_type)", 930));
    const int32_t count =
        ReadCount(*node, "bin_size", KVL_XML_FAILURE("sizeVal.first", 933), "cant find size for binary element");
    // One extra zero byte follows the data, but `size` reports only `count`.
    auto buffer = std::make_unique<uint8_t[]>(size_t(count) + 1);  // zero-filled, one extra zero byte
    const std::string_view value = node->GetValue();
    int32_t filled = 0;
    int digits = 0;
    // Example: "0a ff" fills 0x0a and then 0xff, skipping white space. Digits past `count` bytes
    // are ignored; missing digits leave zero bytes, and a single trailing digit leaves a
    // half-filled byte.
    for (char c : value) {
        if (filled >= count) break;
        if (IsSpace(c)) continue;
        // Because the buffer starts at zero, 'a' then 'b' give 0x0a and then 0xab; the uint8_t
        // cast drops any higher bits.
        buffer[size_t(filled)] = uint8_t((buffer[size_t(filled)] << 4) | HexNibble(c));
        if (++digits == 2) {
            digits = 0;
            ++filled;
        }
    }
    size = count;
    return buffer;
}

namespace {

// Up to `count` numbers from the value: each after optional white space, then
// one separator character skipped; a place where no number starts gives 0.
template <typename Store>
void ParseVector(std::string_view value, int32_t count, Store store) {
    // Example: "1.5,2,3" with count 3 parses "1.5" (3 characters consumed, next position 4), then
    // "2" (next position 6), then "3". A shorter value stops early, and the remaining elements
    // keep their zeros.
    size_t pos = 0;
    for (int32_t i = 0; i < count && pos < value.size(); ++i) {
        size_t consumed = 0;
        store(size_t(i), ArchiveNumbers::ParseDouble(value.substr(pos), consumed));
        pos += consumed + 1;
    }
}

}  // namespace

// The vector is replaced by `count` zeros before parsing, so elements the value lacks read as 0.
void XMLArchive::ReadDoubleVector(const char* name, std::vector<double>& values) {
    const ArchiveNode* node = FindAttribute(name, "fvec", KVL_XML_FAILURE("node", 736),
                                            KVL_XML_FAILURE("CheckAttrNodeType(node, typeName)", 737));
    const int32_t count =
        ReadCount(*node, "vec_size", KVL_XML_FAILURE("sizeVal.first", 740), "cant find size for vector attribute");
    values.assign(size_t(count), 0.0);
    ParseVector(node->GetValue(), count, [&values](size_t i, double v) { values[i] = v; });
}

void XMLArchive::ReadFloatVector(const char* name, std::vector<float>& values) {
    // Float vectors use the same "fvec" type code and format as double vectors; each element is
    // narrowed by NarrowToFloat.
    const ArchiveNode* node = FindAttribute(name, "fvec", KVL_XML_FAILURE("node", 736),
                                            KVL_XML_FAILURE("CheckAttrNodeType(node, typeName)", 737));
    const int32_t count =
        ReadCount(*node, "vec_size", KVL_XML_FAILURE("sizeVal.first", 740), "cant find size for vector attribute");
    values.assign(size_t(count), 0.0f);
    ParseVector(node->GetValue(), count,
                [&values](size_t i, double v) { values[i] = ArchiveNumbers::NarrowToFloat(v); });
}

// EnterObject pushes the object onto the scope, so later reads look inside it until LeaveObject
// pops it. A null typeName matches only an empty "type" value.
void XMLArchive::EnterObject(const char* name, const char* typeName) {
    const ArchiveNode* current = CurrentNode();
    const ArchiveNode* objNode = current ? current->FindChild(NameOf(name)) : nullptr;
    if (objNode == nullptr) Fail(KVL_XML_FAILURE("objNode", 509), "cant find node '", NameOf(name), "'");
    if (objNode->GetType() != ArchiveNode::Object) {
        Fail(KVL_XML_FAILURE("objNode->GetType()==ArchiveNode::Object", 510), "node is not an object");
    }
    if (!CheckObjectNodeType(*objNode, typeName)) {
        Fail(KVL_XML_FAILURE("CheckObjectNodeType(objNode, type)", 511), "wrong type for object '", NameOf(name), "'",
             ", expected type to be '", NameOf(typeName), "'");
    }
    // The nodes are owned by the tree under mRootNode; the scope holds non-const pointers into it.
    mScope.push_back(const_cast<ArchiveNode*>(objNode));
}

void XMLArchive::LeaveObject() {
    // An empty scope is left as it is. Popping the root as well empties the scope, and reads then
    // fail until BeginRead runs again.
    if (!mScope.empty()) mScope.pop_back();
}

// Entering is all or nothing. Example: for {"a","b","c"} with no "c", it enters a and b and then
// pops both, returning false. Any child kind can be entered.
bool XMLArchive::EnterPath(const std::vector<std::string>& names) {
    size_t entered = 0;
    for (const std::string& name : names) {
        const ArchiveNode* current = CurrentNode();
        const ArchiveNode* child = current ? current->FindChild(name) : nullptr;
        if (child == nullptr) {
            mScope.resize(mScope.size() - entered);
            return false;
        }
        mScope.push_back(const_cast<ArchiveNode*>(child));
        ++entered;
    }
    return true;
}

bool XMLArchive::LeavePath(int32_t count) {
    // A negative count or one deeper than the scope leaves the scope unchanged; a count equal to
    // the depth empties it, root included.
    if (count < 0 || mScope.size() < size_t(count)) return false;
    mScope.resize(mScope.size() - size_t(count));
    return true;
}

// Only ids from objects closed with "</obj>" are found; an object without a "type" key gives an
// empty string.
std::string XMLArchive::GetObjectTypeById(uint64_t id) {
    const auto found = mIdIndex.find(id);
    if (found == mIdIndex.end()) {
        Fail(KVL_XML_FAILURE("node", 1072), "cant find requested node for id = '", Numbers::FormatUnsigned(id), "'");
    }
    const KeyValue type = FindKey(*found->second, "type");
    return type.first ? std::string(type.second) : std::string();
}

}  // namespace Serialization
