// XMLArchive: the reader's construction and its tag scanner.
//
// The scanner is deliberately loose (see XMLArchive.h). It recurses once per
// nested object, so nesting is capped; every scan is bounded by the text end.
#include <algorithm>
#include <cstring>

#include "framework/serialization/ArchiveNumbers.h"
#include "framework/serialization/XMLArchive.h"
#include "framework/serialization/XMLArchiveErrors.h"

namespace Serialization {

using namespace XMLArchiveErrors;

namespace {

// Caps how many '<' candidates FindRoot tries, so a text whose root follows more than this many
// declarations or skipped tags is reported as not archive data.
constexpr int kMaxRootSearchSteps = 1000;

// Only ASCII letters and digits count, so "<?xml" and "<!--" are never taken for the root element,
// while "<obj_archive" is.
bool IsLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// First occurrence of c in [from, to), or `to`.
const char* FindChar(const char* from, const char* to, char c) {
    // An empty or reversed range gives `to` without calling memchr.
    if (from >= to) return to;
    const void* found = std::memchr(from, c, size_t(to - from));
    return found ? static_cast<const char*>(found) : to;
}

// First occurrence of text in [from, to), or `to`.
const char* FindText(const char* from, const char* to, std::string_view text) {
    // std::search returns `to` on no match, and returns `from` for an empty text; FindKey handles
    // that case itself.
    if (from >= to) return to;
    const char* found = std::search(from, to, text.begin(), text.end());
    return found;
}

// The length check comes first, so the compare never reads past `end`.
bool StartsWith(const char* pos, const char* end, std::string_view text) {
    return size_t(end - pos) >= text.size() && std::memcmp(pos, text.data(), text.size()) == 0;
}

}  // namespace

// The writer state stays inert; with a null text the end stays null too, and the check below
// throws before any scan.
XMLArchive::XMLArchive(const char* text, size_t length, const ObjectFactory* factory)
    : Archive(std::string(), factory),
      mStream(nullptr),
      mOmitDeclaration(true),
      mIndentation(),
      mNameLevels(),
      mLoadStream(text),
      mLoadStreamEnd(text ? text + length : nullptr),
      mRootNode(),
      mScope(),
      mIdIndex() {
    if (mLoadStream == nullptr) Fail(KVL_XML_FAILURE("mLoadStream", 254), "the input stream is null!");
    const char* root = FindRoot();
    if (root == nullptr) {
        FailParse(KVL_XML_FAILURE_Q("foundRoot", 273), "cant find root node, may not be archive data");
    }
    // Only the root's opening tag is read here; its children are parsed later by BeginRead.
    mRootNode = std::make_unique<ArchiveNode>(ArchiveNode::Root, root, nullptr);
    ParseOpenTag(*mRootNode);
    const KeyValue type = FindKey(*mRootNode, "type");
    // A root without a "type" key gives an empty archive type rather than a failure.
    SetArchiveType(type.first ? std::string(type.second) : std::string());
}

const char* XMLArchive::FindRoot() const {
    // Empty text has no root.
    if (mLoadStream == mLoadStreamEnd) return nullptr;
    const char* last = mLoadStreamEnd - 1;
    const char* pos = mLoadStream;
    for (int step = 0; step < kMaxRootSearchSteps; ++step) {
        if (pos >= last) break;
        pos = FindChar(pos, last, '<');
        // Example: for "<?xml version=\"1.0\"?>\n<obj_archive ...", the first '<' is followed by
        // '?', so the scan jumps to the '>' of "?>"; the next '<' is followed by 'o' and is
        // returned.
        if (*pos == '<' && pos + 1 < mLoadStreamEnd && IsLetterOrDigit(pos[1])) return pos;
        // When no '>' remains, this yields `last` and the next step ends the loop.
        pos = FindChar(pos, last, '>');
    }
    return nullptr;
}

void XMLArchive::ParseOpenTag(ArchiveNode& node) const {
    // The tag ends at the first '>' after its start, so a '>' inside a quoted value ends it early.
    const char* openEnd = FindChar(node.GetStart(), mLoadStreamEnd, '>');
    if (openEnd == mLoadStreamEnd) {
        FailParse(KVL_XML_FAILURE_Q("start!=mLoadStreamEnd", 294), "expected '>', got to end of archive");
    }
    node.SetOpenEnd(openEnd);
    constexpr std::string_view kNameKey = "name=\"";
    // This finds the first `name="` anywhere in the opening tag; a tag without one keeps no name,
    // and FindChild lookups cannot match it.
    const char* nameKey = FindText(node.GetStart(), openEnd, kNameKey);
    if (nameKey == openEnd) return;
    const char* nameStart = nameKey + kNameKey.size();
    const char* nameEnd = FindChar(nameStart, openEnd, '"');
    if (nameEnd == openEnd) return;
    node.SetName(std::string_view(nameStart, size_t(nameEnd - nameStart)));
}

// This keeps a running count of quotes before each match; an odd count means the match lies inside
// a quoted value. Example: for key "type" in `<att name="type" type="i">`, the first match has 1
// quote before it, so the search resumes after the closing quote with the count at 2. The next
// match has 2 quotes before it (even), so the value is the next quoted text, "i".
XMLArchive::KeyValue XMLArchive::FindKey(const ArchiveNode& node, std::string_view key) const {
    const char* tagStart = node.GetStart();
    const char* openEnd = node.GetOpenEnd();
    const char* from = tagStart;
    // Quotes counted in [tagStart, counted); kept up to date as the search moves on.
    const char* counted = tagStart;
    size_t quotes = 0;
    for (;;) {
        const char* match = FindText(from, openEnd, key);
        // The empty-key test comes after the search because an empty key would match at once; it
        // is reported as not found.
        if (match == openEnd || key.empty()) return {false, {}};
        quotes += size_t(std::count(counted, match, '"'));
        counted = match;
        if (quotes % 2 == 1) {
            // Inside a quoted value: go on after the quote that closes it.
            const char* quotePairEnd = FindChar(match, openEnd, '"');
            if (quotePairEnd == openEnd) {
                FailParse(KVL_XML_FAILURE_Q("quotePairEnd!=GetOpenEnd()", 199), "cant find matching quote pair.",
                          "\ncurrent node is : \n", node.GetTag());
            }
            from = quotePairEnd + 1;
            quotes += 1;
            counted = from;
            continue;
        }
        const char* valStart = FindChar(match, openEnd, '"');
        if (valStart == openEnd) {
            FailParse(KVL_XML_FAILURE_Q("valStart!=GetOpenEnd()", 212), "cant find any attribute value in quotes \"*\"",
                      " for attribute '", key, "'", "\ncurrent node is : \n", node.GetTag());
        }
        const char* valEnd = FindChar(valStart + 1, openEnd, '"');
        if (valEnd == openEnd) {
            FailParse(KVL_XML_FAILURE_Q("valEnd!=GetOpenEnd()", 217), "cant find any attribute value in quotes \"*\"");
        }
        // The result is a view into the caller's buffer with no unescaping.
        return {true, std::string_view(valStart + 1, size_t(valEnd - valStart - 1))};
    }
}

const char* XMLArchive::ParseNode(ArchiveNode& node, int depth) {
    ParseOpenTag(node);
    const char* content = node.GetContentStart();
    if (node.GetType() == ArchiveNode::Attribute) {
        constexpr std::string_view kAttEnd = "</att>";
        // An attribute's value ends at the first "</att>" after its opening tag, and nothing
        // inside it is scanned for tags. This is why the writer breaks up "</att>" inside strings.
        const char* end = FindText(content, mLoadStreamEnd, kAttEnd);
        if (end == mLoadStreamEnd) {
            FailParse(KVL_XML_FAILURE_Q("pos!=mLoadStreamEnd", 402), "expected '</att>', got to end of archive");
        }
        node.SetEnd(end);
        return end + kAttEnd.size();
    }
    return ParseChildren(node, content, depth);
}

// Each pass jumps to the next '<', so text between tags is ignored. The specific closing tags are
// tested before the generic "</".
const char* XMLArchive::ParseChildren(ArchiveNode& node, const char* pos, int depth) {
    constexpr std::string_view kObjEnd = "</obj>";
    constexpr std::string_view kArchiveEnd = "</obj_archive>";
    for (;;) {
        pos = FindChar(pos, mLoadStreamEnd, '<');
        if (pos == mLoadStreamEnd) {
            FailParse(KVL_XML_FAILURE_Q("pos!=mLoadStreamEnd", 332), "expected '<', got to end of archive");
        }
        if (StartsWith(pos, mLoadStreamEnd, kObjEnd)) {
            node.SetEnd(pos);
            const KeyValue id = FindKey(node, "id");
            // Only objects closed with "</obj>" are indexed by id; a later object with the same id
            // replaces the earlier entry.
            if (id.first) mIdIndex[uint64_t(ArchiveNumbers::ParseDecimalInteger(id.second))] = &node;
            return pos + kObjEnd.size();
        }
        if (StartsWith(pos, mLoadStreamEnd, kArchiveEnd)) {
            node.SetEnd(pos);
            return pos + kArchiveEnd.size();
        }
        // Any other closing tag also ends the current node, whatever its name.
        if (StartsWith(pos, mLoadStreamEnd, "</")) {
            const char* newPos = FindChar(pos, mLoadStreamEnd, '>');
            if (newPos == mLoadStreamEnd) {
                FailParse(KVL_XML_FAILURE_Q("newPos!=mLoadStreamEnd", 361), "expected '>', got to end of archive");
            }
            node.SetEnd(pos);
            return newPos + 1;
        }
        if (StartsWith(pos, mLoadStreamEnd, "<obj")) {
            // Only objects add depth: attributes return from ParseNode without recursing, and the
            // root's children start at depth 0.
            if (depth >= kMaxNestingDepth) {
                FailParse(KVL_CHECK_TEXT("depth<kMaxNestingDepth", "'RavuDuveZad\\Serialization\\XMLArchive", __LINE__),
                          "objects nested too deeply (more than ", std::to_string(kMaxNestingDepth), " levels)");
            }
            ArchiveNode* child = node.AddChild(std::make_unique<ArchiveNode>(ArchiveNode::Object, pos, &node));
            pos = ParseNode(*child, depth + 1);
            continue;
        }
        if (StartsWith(pos, mLoadStreamEnd, "<att")) {
            ArchiveNode* child = node.AddChild(std::make_unique<ArchiveNode>(ArchiveNode::Attribute, pos, &node));
            pos = ParseNode(*child, depth + 1);
            continue;
        }
        // Comments and unknown tags.
        const char* tagEnd = FindChar(pos, mLoadStreamEnd, '>');
        if (tagEnd == mLoadStreamEnd) {
            FailParse(KVL_XML_FAILURE_Q("pos!=mLoadStreamEnd", 389), "expected '>', got to end of archive");
        }
        pos = tagEnd + 1;
    }
}

// BeginRead may run again; the scope, the id index and the children are cleared first, so each
// parse starts fresh.
void XMLArchive::BeginRead() {
    if (!mRootNode || mRootNode->GetStart() == nullptr) {
        Fail(KVL_XML_FAILURE("node && node->GetStart()", 289), "node is null, or start is null");
    }
    mScope.clear();
    mIdIndex.clear();
    mRootNode->ClearChildren();
    try {
        ParseChildren(*mRootNode, mRootNode->GetContentStart(), 0);
    } catch (...) {
        // Leave nothing half-read behind: every read fails as before BeginRead.
        mRootNode->ClearChildren();
        mIdIndex.clear();
        throw;
    }
    // The root enters scope only after a full parse. After a failure the scope stays empty,
    // CurrentNode is null, and every lookup fails.
    mScope.push_back(mRootNode.get());
}

}  // namespace Serialization
