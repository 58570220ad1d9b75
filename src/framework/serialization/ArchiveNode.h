#pragma once
// ArchiveNode: one node of the XML archive reader's tree. Nodes are positions
// in the caller's text, which must stay unchanged while the archive lives.

#include <memory>
#include <string_view>
#include <vector>

namespace Serialization {

class ArchiveNode {
public:
    enum Kind { Root, Object, Attribute };

    ArchiveNode(Kind kind, const char* start, ArchiveNode* parent) : mKind(kind), mStart(start), mParent(parent) {}

    Kind GetType() const { return mKind; }
    const char* GetStart() const { return mStart; }
    // The ">" that closes the opening tag.
    const char* GetOpenEnd() const { return mOpenEnd; }
    const char* GetContentStart() const { return mOpenEnd ? mOpenEnd + 1 : nullptr; }
    // The "<" of the closing tag (the end of the content).
    const char* GetEnd() const { return mEnd; }
    ArchiveNode* GetParent() const { return mParent; }
    bool HasName() const { return mHasName; }
    std::string_view GetName() const { return mName; }
    // The opening tag, "<" to ">" inclusive.
    std::string_view GetTag() const { return std::string_view(mStart, size_t(mOpenEnd - mStart) + 1); }
    // The content between the opening and the closing tag.
    std::string_view GetValue() const { return std::string_view(GetContentStart(), size_t(mEnd - GetContentStart())); }
    const std::vector<std::unique_ptr<ArchiveNode>>& GetChildren() const { return mChildren; }

    void SetOpenEnd(const char* openEnd) { mOpenEnd = openEnd; }
    void SetEnd(const char* end) { mEnd = end; }
    void SetName(std::string_view name) {
        mName = name;
        mHasName = true;
    }
    ArchiveNode* AddChild(std::unique_ptr<ArchiveNode> child) {
        mChildren.push_back(std::move(child));
        return mChildren.back().get();
    }
    void ClearChildren() { mChildren.clear(); }

    // The first child whose name equals `name` ("" also matches a child without
    // a name); null when none.
    const ArchiveNode* FindChild(std::string_view name) const {
        for (const auto& child : mChildren) {
            if (child->mName == name) return child.get();
        }
        return nullptr;
    }

private:
    Kind mKind;
    const char* mStart;
    const char* mOpenEnd = nullptr;
    const char* mEnd = nullptr;
    ArchiveNode* mParent;
    std::string_view mName;
    bool mHasName = false;
    std::vector<std::unique_ptr<ArchiveNode>> mChildren;
};

}  // namespace Serialization
