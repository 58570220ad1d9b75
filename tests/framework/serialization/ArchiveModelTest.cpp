/*
 * Exercises the serialization layer on top of XMLArchive. ArchiveSequence writes an object holding
 * a "__size__" attribute and elements named by their index, then reads them back with bounds
 * checks. SerializableColorSpec round-trips three colour components, and ObjectSerializerHub runs
 * its attached satellites in the order they were most recently attached. Persistent pointers let
 * several objects share one written instance, which a reader rebuilds once through an
 * ObjectFactory. Each test writes text with WriteArchive, masks generated ids where it compares
 * exact text, and reads the text back with a fresh XMLArchive after BeginRead.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>

#include "ArchiveTestSupport.h"
#include "framework/serialization/ArchiveSequence.h"
#include "framework/serialization/ObjectSerializerHub.h"

using namespace ArchiveTest;
using Serialization::ArchiveSequence;
using Serialization::XMLArchive;

namespace {

// Expected message when an index reaches the stated size. The two constants differ only in their
// location suffix: the first belongs to the writing check and the second to the reading check.
const char* const kIndexExceeded83 =
    "ArchiveSequence: index exceeded stated size of sequence\n"
    "Expression 'mCurIndex<mSize' failed in RavuDuveZad\\Serialization\\ArchiveSequence:83";
const char* const kIndexExceeded95 =
    "ArchiveSequence: index exceeded stated size of sequence\n"
    "Expression 'mCurIndex<mSize' failed in RavuDuveZad\\Serialization\\ArchiveSequence:95";

// Returns the what() text of a thrown Tarn::Exception, or "(nothing thrown)" so that a missing
// throw shows up as a text mismatch. Exceptions of other types pass out of the test.
std::string ThrownText(const std::function<void()>& action) {
    try {
        action();
    } catch (const Tarn::Exception& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

TEST(ArchiveSequence, WritesNamedElementsUpToItsSize) {
    // MaskIds replaces the generated object id with "ID" so the whole text can be compared
    // exactly. The expected text ends in a '\0', so the test expects WriteArchive's output to end
    // with a NUL character.
    std::string text = MaskIds(WriteArchive(
        [](XMLArchive& a) {
            ArchiveSequence sequence(a, "seq", 3);
            sequence.WriteNextInt(10);
            sequence.WriteNextInt(-20);
            sequence.WriteNextInt(30);
            // The fourth write exceeds the size of 3 given to the constructor and throws. The
            // expected text below shows that nothing was written for it.
            EXPECT_EQ(ThrownText([&] { sequence.WriteNextInt(40); }), kIndexExceeded83);
        },
        "t"));
    EXPECT_EQ(text, std::string("<obj_archive type=\"t\">\n"
                                "<obj id=\"ID\" name=\"seq\" type=\"__archive_sequence__\">\n"
                                "\t<att name=\"__size__\" type=\"i\">3</att>\n"
                                "\t<att name=\"0\" type=\"i\">10</att>\n"
                                "\t<att name=\"1\" type=\"i\">-20</att>\n"
                                "\t<att name=\"2\" type=\"i\">30</att>\n"
                                "</obj>\n"
                                "</obj_archive>\n") +
                        '\0');

    // The reader gets the text including its trailing NUL. No factory is passed because no
    // pointers are read.
    XMLArchive reader(text.data(), text.size(), nullptr);
    reader.BeginRead();
    {
        // Constructing with only a name enters "seq" for reading. The inner block ends the
        // sequence's life before the check that follows it.
        ArchiveSequence sequence(reader, "seq");
        EXPECT_EQ(sequence.GetSize(), 3);
        // ReadIntAt accepts any index below the size, in any order. The default 99 is unused here
        // because elements 1 and 0 exist.
        EXPECT_EQ(sequence.ReadIntAt(1, 99), -20);
        EXPECT_EQ(sequence.ReadIntAt(0, 99), 10);
        // Index 3 equals the size of 3, so it fails the reading-side bounds check.
        EXPECT_EQ(ThrownText([&] { sequence.ReadIntAt(3, 99); }), kIndexExceeded95);
    }
    // "seq" is found among the root's children, which shows the destructor left the sequence
    // object.
    EXPECT_TRUE(reader.HasAttribute("seq")) << "the sequence left its object";
}

TEST(ArchiveSequence, EmptyAndIncompleteSequences) {
    // A size of 0 still writes the object with its __size__ attribute, but no elements.
    const std::string empty = MaskIds(WriteArchive([](XMLArchive& a) { ArchiveSequence sequence(a, "s", 0); }, "t"));
    EXPECT_NE(empty.find("<obj id=\"ID\" name=\"s\" type=\"__archive_sequence__\">\n"
                         "\t<att name=\"__size__\" type=\"i\">0</att>\n</obj>\n"),
              std::string::npos);

    // "s" states a size of 3 but holds only element 2, "nosize" has no __size__ attribute, and
    // "other" is an object of another type.
    const std::string text =
        "<obj_archive><obj name=\"s\" type=\"__archive_sequence__\"><att name=\"__size__\" type=\"i\">3</att>"
        "<att name=\"2\" type=\"i\">7</att></obj><obj name=\"nosize\" type=\"__archive_sequence__\"></obj>"
        "<obj name=\"other\" type=\"T\"></obj></obj_archive>";
    XMLArchive reader(text.data(), text.size(), nullptr);
    reader.BeginRead();
    {
        ArchiveSequence sequence(reader, "s");
        // Element 1 is within the size of 3 but absent, so the default -1 comes back instead of a
        // throw.
        EXPECT_EQ(sequence.ReadIntAt(1, -1), -1) << "a missing element reads as the default";
        EXPECT_EQ(sequence.ReadIntAt(2, -1), 7);
    }
    {
        ArchiveSequence sequence(reader, "nosize");
        // Without __size__ the size reads as 0, so every ReadIntAt index fails the bounds check.
        EXPECT_EQ(sequence.GetSize(), 0);
        EXPECT_THROW(sequence.ReadIntAt(0, 0), Tarn::Exception);
    }
    // "T" is not the sequence type, so construction throws. The check after it expects the root to
    // be current again.
    EXPECT_THROW(ArchiveSequence(reader, "other"), Tarn::Exception);
    EXPECT_TRUE(reader.HasAttribute("s")) << "a failed construction leaves nothing entered";
}

TEST(ArchiveSequence, ASizeOfAnotherTypeLeavesTheSequenceObject) {
    const std::string text =
        "<obj_archive><obj name=\"s\" type=\"__archive_sequence__\"><att name=\"__size__\" type=\"f\">3</att>"
        "</obj><att name=\"x\" type=\"i\">1</att></obj_archive>";
    XMLArchive reader(text.data(), text.size(), nullptr);
    reader.BeginRead();
    // The float-typed __size__ makes the size read throw after "s" was entered. Reading "x" from
    // the root afterwards shows that construction left the object before throwing.
    EXPECT_THROW(ArchiveSequence(reader, "s"), Tarn::Exception);
    EXPECT_EQ(reader.ReadInt("x"), 1) << "the root is current again";
}

TEST(SerializableColorSpec, WritesComponentsAndReadsWithDefaults) {
    // Components are red, green and blue. 65535 is the top of the 16-bit range that the read
    // keeps.
    HVWCanvas::SerializableColorSpec color(HVWCanvas::ColorSpec{65535, 0, 255});
    const std::string text = MaskIds(WriteArchive([&](XMLArchive& a) { color.WriteObject(a, "c"); }, "t"));
    EXPECT_NE(text.find("<obj id=\"ID\" name=\"c\" type=\"SerializableColorSpec\">\n"
                        "\t<att name=\"red\" type=\"i\">65535</att>\n"
                        "\t<att name=\"green\" type=\"i\">0</att>\n"
                        "\t<att name=\"blue\" type=\"i\">255</att>\n</obj>\n"),
              std::string::npos);

    // red is above 16 bits, green is missing and blue is negative.
    const std::string partial =
        "<obj_archive><obj name=\"c\" type=\"SerializableColorSpec\"><att name=\"red\" type=\"i\">70000</att>"
        "<att name=\"blue\" type=\"i\">-1</att></obj></obj_archive>";
    XMLArchive reader(partial.data(), partial.size(), nullptr);
    reader.BeginRead();
    HVWCanvas::SerializableColorSpec read(HVWCanvas::ColorSpec{1, 2, 3});
    read.ReadObject(reader, "c");
    // Traced: 70000 & 0xFFFF gives 4464; the missing green gives 0 rather than keeping the preset
    // 2; and -1 becomes 0xFFFF. So an out-of-range value keeps its low 16 bits.
    EXPECT_EQ(static_cast<const HVWCanvas::ColorSpec&>(read), (HVWCanvas::ColorSpec{70000 & 0xFFFF, 0, 0xFFFF}));
    // A default-constructed colour is black.
    EXPECT_EQ(HVWCanvas::SerializableColorSpec(), (HVWCanvas::ColorSpec{0, 0, 0}));
}

// Records its Save and Load calls in a shared log.
class LoggingSatellite : public Serialization::ObjectSerializerSatellite {
public:
    // The log is held by pointer and must outlive the satellite. Each call appends S or L followed
    // by the name.
    LoggingSatellite(std::string name, std::string* log) : mName(std::move(name)), mLog(log) {}
    void Save(Serialization::Archive&) override { *mLog += "S" + mName; }
    void Load(Serialization::Archive&) override { *mLog += "L" + mName; }
    std::string mName;
    std::string* mLog;
};

TEST(ObjectSerializerHub, AttachOrderDetachAndLifetimes) {
    std::string log;
    std::ostringstream out;
    XMLArchive archive(out, "t", true);
    // The satellites are declared before the hub, so they outlive it and are destroyed after it.
    LoggingSatellite a("A", &log), b("B", &log), c("C", &log);
    {
        Serialization::ObjectSerializerHub hub;
        hub.AttachSatellite(&a);
        hub.AttachSatellite(&b);
        hub.AttachSatellite(&c);
        // Attaching A again adds no second entry. The write order "SBSCSA" shows A moved to the
        // end.
        hub.AttachSatellite(&a);
        hub.WriteSatellites(archive);
        EXPECT_EQ(log, "SBSCSA");
        log.clear();
        // After C is detached, only B and A are loaded, in the same order as before.
        hub.DetachSatellite(&c);
        hub.ReadSatellites(archive);
        EXPECT_EQ(log, "LBLA");
        {
            // shortLived is destroyed at the end of this block while still attached. The hub is
            // expected to drop it, leaving two satellites.
            LoggingSatellite shortLived("D", &log);
            hub.AttachSatellite(&shortLived);
        }  // detaches itself
        EXPECT_EQ(hub.GetSatellites().size(), 2u);
    }
    // The hub is gone; destroying the satellites afterwards must not touch it (ASan checks).
}

TEST(ObjectSerializerHub, AThrowingSatelliteStopsThePass) {
    struct Throwing : Serialization::ObjectSerializerSatellite {
        void Save(Serialization::Archive&) override { throw Tarn::Exception("no"); }
        void Load(Serialization::Archive&) override {}
    } throwing;
    std::string log;
    LoggingSatellite after("A", &log);
    Serialization::ObjectSerializerHub hub;
    hub.AttachSatellite(&throwing);
    hub.AttachSatellite(&after);
    std::ostringstream out;
    XMLArchive archive(out, "t", true);
    // The first satellite's Save throws and the exception passes through WriteSatellites. The
    // empty log shows the second satellite is never saved.
    EXPECT_THROW(hub.WriteSatellites(archive), Tarn::Exception);
    EXPECT_EQ(log, "");
}

// A node of a small object graph that refers to others by persistent pointer.
class Node : public Serialization::Serializable {
public:
    const char* GetTypeName() const override { return "Node"; }
    // next is written only when it is set, so Read uses HasAttribute to tell an absent pointer
    // from one it must resolve.
    void Write(Serialization::Archive& a) override {
        a.WriteInt("value", mValue);
        if (mNext) a.WritePointer("next", mNext);
    }
    void Read(Serialization::Archive& a) override {
        mValue = a.ReadInt("value");
        // ReadPointer returns a Serializable that is cast back to Node. Without a factory it comes
        // back null, as the orphan case below expects.
        mNext = a.HasAttribute("next") ? static_cast<Node*>(a.ReadPointer("next")) : nullptr;
    }
    int32_t mValue = 0;
    Node* mNext = nullptr;
};

TEST(ArchivePointers, SharedObjectsAreWrittenOnceAndResolveToOneInstance) {
    Node shared;
    shared.mValue = 7;
    Node first, second;
    first.mNext = &shared;
    second.mNext = &shared;
    const std::string text = WriteArchive([&](XMLArchive& a) {
        first.WriteObject(a, "first");
        second.WriteObject(a, "second");
    });
    // The pointer attribute holds the shared node's id in decimal. After the write, GetId returns
    // the id the archive used.
    EXPECT_NE(text.find("<att name=\"next\" type=\"ptr\">" + std::to_string(shared.GetId()) + "</att>"),
              std::string::npos);

    Serialization::ObjectFactory factory;
    // The factory maps the type name "Node" to a creator, so the reader can build the objects that
    // pointers refer to.
    factory.Register("Node", [] { return std::unique_ptr<Serialization::Serializable>(new Node); });
    XMLArchive reader(text.data(), text.size(), &factory);
    reader.BeginRead();
    Node readFirst, readSecond;
    readFirst.ReadObject(reader, "first");
    readSecond.ReadObject(reader, "second");
    ASSERT_NE(readFirst.mNext, nullptr);
    // Both reads resolve the same id to one created Node, so the two pointers are equal.
    EXPECT_EQ(readFirst.mNext, readSecond.mNext) << "both pointers resolve to one instance";
    EXPECT_EQ(readFirst.mNext->mValue, 7);
    // The created node belongs to the caller, so it is wrapped here to be deleted exactly once.
    std::unique_ptr<Node> owned(readFirst.mNext);  // created objects belong to the caller

    // Without a factory the pointer reads as null.
    XMLArchive plain(text.data(), text.size(), nullptr);
    plain.BeginRead();
    Node orphan;
    orphan.ReadObject(plain, "first");
    EXPECT_EQ(orphan.mNext, nullptr);
}

TEST(ArchivePointers, AnObjectThatFailsToReadLeavesNoRecordBehind) {
    // The pointed object (id 5) lacks "value", so reading it throws and it is
    // destroyed; a second attempt must not hand out the destroyed object.
    const std::string text =
        "<obj_archive><obj id=\"1\" name=\"n\" type=\"Node\"><att name=\"value\" type=\"i\">1</att>"
        "<obj id=\"5\" name=\"\" type=\"Node\"></obj><att name=\"next\" type=\"ptr\">5</att></obj>"
        "</obj_archive>";
    Serialization::ObjectFactory factory;
    factory.Register("Node", [] { return std::unique_ptr<Serialization::Serializable>(new Node); });
    XMLArchive reader(text.data(), text.size(), &factory);
    reader.BeginRead();
    Node node;
    // Reading "n" creates node 5, whose Read throws on the missing "value". The created object is
    // then destroyed.
    EXPECT_THROW(node.ReadObject(reader, "n"), Tarn::Exception);
    // No object remains registered under id 5.
    EXPECT_EQ(reader.FindObjectById(5), nullptr);
    // The second read creates a fresh object and throws again, instead of handing back the
    // destroyed one.
    EXPECT_THROW(node.ReadObject(reader, "n"), Tarn::Exception);
}

TEST(ArchivePointers, IdsStayDistinctAcrossThreads) {
    // The id counter is shared by every archive of the process.
    auto writeMany = [](std::vector<uint64_t>& ids) {
        std::ostringstream out;
        XMLArchive archive(out, "t", true);
        archive.BeginArchive();
        // Each thread writes 500 holders, and each WriteObject assigns a new id.
        std::vector<IntHolder> holders(500);
        for (IntHolder& holder : holders) {
            holder.WriteObject(archive, "h");
            ids.push_back(holder.GetId());
        }
    };
    std::vector<uint64_t> first, second;
    std::thread other(writeMany, std::ref(second));
    writeMany(first);
    other.join();
    std::set<uint64_t> all(first.begin(), first.end());
    all.insert(second.begin(), second.end());
    // 1000 distinct values across both threads show that no id was handed out twice.
    EXPECT_EQ(all.size(), 1000u);
}

TEST(ArchivePointers, NullPointerIsRefused) {
    std::ostringstream out;
    XMLArchive archive(out, "t", true);
    archive.BeginArchive();
    // Writing a null pointer throws.
    EXPECT_THROW(archive.WritePointer("p", nullptr), Tarn::Exception);
}

}  // namespace
