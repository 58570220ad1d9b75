#pragma once
// XMLArchive: the object archive as XML-like text.
//
// Writer: XMLArchive(stream, archive type, omit declaration) writes
//   [<?xml version="1.0"?>]
//   <obj_archive type="...">
//   <obj id="0000000284" name="..." type="...">      one TAB per open object
//   \t<att name="red" type="i">65535</att>
//   </obj>
//   </obj_archive>
// followed by a NUL character. Values are not escaped, with one exception: a
// string value gets a space after the '<' of "</att>" and "</program>", the
// closing tags that readers find as plain text, so what is written always
// reads back as written and never ends its attribute or a bank's program
// early ("a</att>b" is written and read as "a< /att>b"). Numbers are printed
// independent of the C and the stream's locale; WriteFloat leaves the stream in
// fixed notation with 16 decimals, which vector elements written later follow.
//
// Reader: XMLArchive(text, length, factory) finds the root and its "type";
// BeginRead parses the whole text into a tree of positions in the caller's
// buffer, which must outlive the archive and stay unchanged. The scanner is
// loose: declarations, comments and unknown tags are skipped, attributes may
// come in any order, and a number that cannot be parsed reads as 0.
//
// Failure: malformed text throws ParseException; well-formed text lacking a
// name or with another type throws Tarn::Exception. Hostile text is bounded:
// objects nest at most kMaxNestingDepth deep, and a binary or vector attribute
// may state at most as many bytes or elements as its value has characters
// (never more than kMaxElementCount); beyond that ParseException.
//
// Threads: one thread at a time per archive.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "framework/serialization/Archive.h"
#include "framework/serialization/ArchiveNode.h"
#include "framework/serialization/ThrowingCheck.h"

namespace Serialization {

class XMLArchive : public Archive {
public:
    // Malformed archive text.
    class ParseException : public Tarn::Exception {
    public:
        using Tarn::Exception::Exception;
    };

    static constexpr int kMaxNestingDepth = 128;
    static constexpr int32_t kMaxElementCount = 16 * 1024 * 1024;

    // Writer over a stream that must outlive the archive.
    XMLArchive(std::ostream& output, const std::string& archiveType, bool omitDeclaration);
    // Reader over `length` bytes of text (no terminator needed); a null text
    // throws Tarn::Exception.
    XMLArchive(const char* text, size_t length, const ObjectFactory* factory);
    ~XMLArchive() override;

    void BeginArchive() override;
    void BeginRead() override;
    void EndArchive() override;

    void WriteBool(const char* name, bool value) override;
    bool ReadBoolOr(const char* name, bool defaultValue) override;
    bool ReadBool(const char* name) override;
    void WriteInt(const char* name, int32_t value) override;
    int32_t ReadIntOr(const char* name, int32_t defaultValue) override;
    int32_t ReadInt(const char* name) override;
    void WriteInt64(const char* name, int64_t value) override;
    int64_t ReadInt64Or(const char* name, int64_t defaultValue) override;
    int64_t ReadInt64(const char* name) override;
    void WriteFloat(const char* name, double value) override;
    double ReadFloatOr(const char* name, double defaultValue) override;
    double ReadFloat(const char* name) override;
    void WriteDoubleVector(const char* name, const std::vector<double>& values) override;
    void WriteFloatVector(const char* name, const std::vector<float>& values) override;
    void ReadDoubleVector(const char* name, std::vector<double>& values) override;
    void ReadFloatVector(const char* name, std::vector<float>& values) override;
    void WriteString(const char* name, const char* value) override;
    std::string ReadStringOr(const char* name, const char* defaultValue) override;
    std::string ReadString(const char* name) override;
    void WriteBinary(const char* name, const void* data, int32_t size) override;
    std::unique_ptr<uint8_t[]> ReadBinary(const char* name, int32_t& size) override;

    bool HasAttribute(const char* name) override;
    bool EnterPath(const std::vector<std::string>& names) override;
    bool LeavePath(int32_t count) override;
    void EnterObject(const char* name, const char* typeName) override;
    uint64_t BeginObject(Serializable* object, const char* name) override;
    void LeaveObject() override;
    void EndObject(Serializable* object) override;
    void WritePointerAttr(const char* name, uint64_t id) override;
    uint64_t ReadPointerAttr(const char* name) override;
    std::string GetObjectTypeById(uint64_t id) override;

private:
    // A key's value in a node's opening tag: found, and the text between quotes.
    using KeyValue = std::pair<bool, std::string_view>;

    // Writer helpers.
    void CheckWritable() const;
    void CheckUniqueName(const std::string& name);
    void WriteAttributeOpen(const std::string& name, const char* typeCode, const char* extraKey,
                            const std::string& extraValue);
    void WriteAttributeClose();
    void WriteVectorElements(const std::vector<double>& values);
    void SetIndentation(size_t tabs);

    // Parser.
    const char* FindRoot() const;
    const char* ParseNode(ArchiveNode& node, int depth);
    const char* ParseChildren(ArchiveNode& node, const char* pos, int depth);
    KeyValue FindKey(const ArchiveNode& node, std::string_view key) const;
    void ParseOpenTag(ArchiveNode& node) const;

    // Reader helpers.
    ArchiveNode* CurrentNode() const { return mScope.empty() ? nullptr : mScope.back(); }
    const ArchiveNode* FindAttribute(const char* name, const char* typeCode, const char* nodeFailure,
                                     const char* typeFailure);
    bool CheckObjectNodeType(const ArchiveNode& node, const char* typeName) const;
    bool CheckAttrNodeType(const ArchiveNode& node, const char* typeCode) const;
    int32_t ReadCount(const ArchiveNode& node, const char* key, const char* missingFailure,
                      const char* missingMessage) const;

    // Writer state.
    std::ostream* mStream;
    bool mOmitDeclaration;
    std::string mIndentation;
    std::vector<std::unordered_set<std::string>> mNameLevels;  // attribute names per open level

    // Reader state.
    const char* mLoadStream;
    const char* mLoadStreamEnd;
    std::unique_ptr<ArchiveNode> mRootNode;
    std::vector<ArchiveNode*> mScope;
    std::map<uint64_t, const ArchiveNode*> mIdIndex;
};

}  // namespace Serialization
