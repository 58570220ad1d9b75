/*
 * Describes one object graph that both the seed writer and the fuzzer use: Settings carries
 * scalars, vectors, a string, a blob, two colours, a sequence of steps and a head Link, and each
 * Link can point on to the next through a persistent pointer. Write and Read use the same
 * attribute names, and most reads fall back to a default when an attribute is absent. MakeFactory
 * registers Link under "FuzzLink", the name its GetTypeName returns, so a reader can create the
 * nodes behind the pointers. Nodes created that way are not freed by Link or Settings; whoever
 * reads the graph must delete them.
 */
#pragma once
// A small object graph that touches every kind of archive value: nested
// objects, colours, a sequence, binary data, vectors, strings and persistent
// pointers. The fuzzer reads it from arbitrary text; the seed writer writes it.

#include <memory>
#include <string>
#include <vector>

#include "framework/gui/SerializableColorSpec.h"
#include "framework/serialization/Archive.h"
#include "framework/serialization/ArchiveSequence.h"
#include "framework/serialization/ObjectFactory.h"
#include "framework/serialization/Serializable.h"

namespace FuzzGraph {

// A list node referring to the next one by persistent pointer.
class Link : public Serialization::Serializable {
public:
    ~Link() override = default;
    const char* GetTypeName() const override { return "FuzzLink"; }
    void Write(Serialization::Archive& a) override {
        a.WriteInt("value", mValue);
        // next is written only when it is set, so the Read below leaves mNext null on the last
        // node.
        if (mNext) a.WritePointer("next", mNext);
    }
    void Read(Serialization::Archive& a) override {
        mValue = a.ReadIntOr("value", 0);
        // The pointer is stored raw, and the defaulted destructor never deletes it.
        if (a.HasAttribute("next")) mNext = a.ReadPointer("next");
    }
    int32_t mValue = 0;
    Serialization::Serializable* mNext = nullptr;
};

class Settings : public Serialization::Serializable {
public:
    const char* GetTypeName() const override { return "FuzzSettings"; }

    void Write(Serialization::Archive& a) override {
        a.WriteBool("enabled", mEnabled);
        a.WriteInt("count", mCount);
        a.WriteInt64("total", mTotal);
        a.WriteFloatVector("levels", mLevels);
        a.WriteFloat("gain", mGain);
        a.WriteDoubleVector("curve", mCurve);
        a.WriteString("label", mLabel.c_str());
        // The blob's size is narrowed to int32_t for the archive.
        a.WriteBinary("blob", mBlob.data(), int32_t(mBlob.size()));
        for (size_t i = 0; i < mColors.size(); ++i) mColors[i].WriteObject(a, kColorNames[i]);
        {
            // The braces end the sequence object's life before head is written.
            Serialization::ArchiveSequence sequence(a, "steps", int32_t(mSteps.size()));
            for (int32_t step : mSteps) sequence.WriteNextInt(step);
        }
        mHead.WriteObject(a, "head");
    }

    void Read(Serialization::Archive& a) override {
        mEnabled = a.ReadBoolOr("enabled", false);
        mCount = a.ReadIntOr("count", 0);
        mTotal = a.ReadInt64Or("total", 0);
        mGain = a.ReadFloatOr("gain", 0.0);
        a.ReadFloatVector("levels", mLevels);
        a.ReadDoubleVector("curve", mCurve);
        mLabel = a.ReadStringOr("label", "");
        int32_t size = 0;
        const std::unique_ptr<uint8_t[]> blob = a.ReadBinary("blob", size);
        mBlob.assign(blob.get(), blob.get() + size);
        for (size_t i = 0; i < mColors.size(); ++i) mColors[i].ReadObject(a, kColorNames[i]);
        {
            // mSteps is cleared first, so a stated size of zero leaves it empty.
            Serialization::ArchiveSequence sequence(a, "steps");
            mSteps.clear();
            // Read at most a few elements: the stated size is not bounded by the text.
            for (int32_t i = 0; i < sequence.GetSize() && i < 64; ++i) mSteps.push_back(sequence.ReadIntAt(i, -1));
        }
        mHead.ReadObject(a, "head");
    }

    // Names match mColors by index; both hold two entries.
    static constexpr const char* kColorNames[2] = {"clrNormal", "clrOver"};

    bool mEnabled = false;
    int32_t mCount = 0;
    int64_t mTotal = 0;
    double mGain = 0.0;
    std::vector<float> mLevels;
    std::vector<double> mCurve;
    std::string mLabel;
    std::vector<uint8_t> mBlob;
    // Two entries from the start, so the loops in Write and Read visit both colour names.
    std::vector<HVWCanvas::SerializableColorSpec> mColors = std::vector<HVWCanvas::SerializableColorSpec>(2);
    std::vector<int32_t> mSteps;
    // The head is held by value; only the nodes after it come from the factory.
    Link mHead;
};

inline std::unique_ptr<Serialization::Serializable> CreateLink() { return std::make_unique<Link>(); }

inline Serialization::ObjectFactory MakeFactory() {
    Serialization::ObjectFactory factory;
    factory.Register("FuzzLink", &CreateLink);
    return factory;
}

}  // namespace FuzzGraph
