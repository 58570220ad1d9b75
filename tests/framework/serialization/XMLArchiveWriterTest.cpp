/*
 * Checks the exact text XMLArchive writes and that the text reads back. Tests use WriteArchive and
 * MaskIds from ArchiveTestSupport. BodyText strips the root element so a test compares only what
 * lies inside it. NextId predicts object ids so a test can spell them out byte for byte instead of
 * masking them. Every archive these tests write is expected to end in one NUL byte after the
 * closing root tag.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "ArchiveTestSupport.h"

using namespace ArchiveTest;
using Serialization::XMLArchive;

namespace {

// The ids of a document written now: the next ids the process hands out.
uint64_t NextId() {
    // A throwaway archive gets one object begun in it. The next object any archive begins is
    // expected to get that id plus one, so this must be called just before the archive under test
    // is written.
    IntHolder probe;
    std::ostringstream out;
    XMLArchive archive(out, "probe", true);
    // BeginArchive comes before BeginObject here, as it does inside WriteArchive.
    archive.BeginArchive();
    return archive.BeginObject(&probe, "") + 1;
}

// Zero-fills an id on the left to ten digits, the form object tags use, e.g. 42 becomes
// "0000000042"; ids of ten or more digits are returned as they are.
std::string Padded(uint64_t id) {
    std::string digits = std::to_string(id);
    return std::string(digits.size() < 10 ? 10 - digits.size() : 0, '0') + digits;
}

}  // namespace

TEST(XMLArchiveWriter, NestedColourObjectIsWrittenByteExact) {
    ColorSet set;
    set.mNames = {"clrReadout"};
    set.mColors = {HVWCanvas::SerializableColorSpec({65535, 0, 0})};
    // The outer object is expected to take this id and the nested colour the next one, since ids
    // rise by one per object begun.
    const uint64_t first = NextId();
    const std::string text = WriteArchive([&](XMLArchive& a) { set.WriteObject(a, "anaFFT_colors"); });
    // Attributes of the nested colour sit two tabs deep, one tab deeper than its own obj tag.
    const std::string expected =
        "<obj_archive type=\"HVW Plugin Settings (Halvane Audio Works)\">\n"
        "<obj id=\"" +
        Padded(first) +
        "\" name=\"anaFFT_colors\" type=\"KVLSpecConfigArchivedColors\">\n"
        "\t<obj id=\"" +
        Padded(first + 1) +
        "\" name=\"clrReadout\" type=\"SerializableColorSpec\">\n"
        "\t\t<att name=\"red\" type=\"i\">65535</att>\n"
        "\t\t<att name=\"green\" type=\"i\">0</att>\n"
        "\t\t<att name=\"blue\" type=\"i\">0</att>\n"
        "\t</obj>\n"
        "</obj>\n"
        "</obj_archive>\n" +
        std::string(1, '\0');
    EXPECT_EQ(text, expected);
}

namespace {

// The text that `body` writes directly under the root.
template <typename Body>
std::string BodyText(Body body) {
    // Root type "t" makes the header known in advance; the tail includes the trailing NUL byte.
    const std::string text = WriteArchive(body, "t");
    const std::string head = "<obj_archive type=\"t\">\n";
    const std::string tail = std::string("</obj_archive>\n") + '\0';
    // EXPECT rather than ASSERT, so a wrong header or tail is reported and the slice between them
    // is still returned for the caller's comparison.
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    return text.substr(head.size(), text.size() - head.size() - tail.size());
}

}  // namespace

TEST(XMLArchiveWriter, AttributeTexts) {
    struct Row {
        const char* label;
        std::function<void(XMLArchive&)> write;
        std::string expected;
    };
    // By these rows, floats get 16 fixed decimals and strings are written unescaped. A null string
    // writes as empty, pointer ids are unpadded, a negative binary size becomes 0, and binary is
    // uppercase hex. Vector items each sit on their own tabbed line, with '|' after each one but
    // the last.
    const std::vector<Row> rows = {
        {"bool",
         [](XMLArchive& a) {
             a.WriteBool("b", true);
             a.WriteBool("c", false);
         },
         "<att name=\"b\" type=\"bool\">true</att>\n<att name=\"c\" type=\"bool\">false</att>\n"},
        {"int", [](XMLArchive& a) { a.WriteInt("i", std::numeric_limits<int32_t>::min()); },
         "<att name=\"i\" type=\"i\">-2147483648</att>\n"},
        {"int64", [](XMLArchive& a) { a.WriteInt64("l", -9000000000); },
         "<att name=\"l\" type=\"i64\">-9000000000</att>\n"},
        {"float 0.5", [](XMLArchive& a) { a.WriteFloat("f", 0.5); },
         "<att name=\"f\" type=\"f\">0.5000000000000000</att>\n"},
        {"float -3.25", [](XMLArchive& a) { a.WriteFloat("f", -3.25); },
         "<att name=\"f\" type=\"f\">-3.2500000000000000</att>\n"},
        {"float widened 0.1f", [](XMLArchive& a) { a.WriteFloat("f", 0.1f); },
         "<att name=\"f\" type=\"f\">0.1000000014901161</att>\n"},
        {"float 1e20", [](XMLArchive& a) { a.WriteFloat("f", 1e20); },
         "<att name=\"f\" type=\"f\">100000000000000000000.0000000000000000</att>\n"},
        {"string unescaped", [](XMLArchive& a) { a.WriteString("s", "&<>\"' x"); },
         "<att name=\"s\" type=\"str\">&<>\"' x</att>\n"},
        {"string null", [](XMLArchive& a) { a.WriteString("s", nullptr); }, "<att name=\"s\" type=\"str\"></att>\n"},
        {"pointer id unpadded", [](XMLArchive& a) { a.WritePointerAttr("p", 42); },
         "<att name=\"p\" type=\"ptr\">42</att>\n"},
        {"empty binary", [](XMLArchive& a) { a.WriteBinary("b", "", 0); },
         "<att name=\"b\" type=\"bin\" bin_size=\"0\">\n</att>\n"},
        {"negative binary size", [](XMLArchive& a) { a.WriteBinary("b", "x", -3); },
         "<att name=\"b\" type=\"bin\" bin_size=\"0\">\n</att>\n"},
        {"binary", [](XMLArchive& a) { a.WriteBinary("b", "\x01\xAB\xff", 3); },
         "<att name=\"b\" type=\"bin\" bin_size=\"3\">\n\t01ABFF\n</att>\n"},
        {"empty vector", [](XMLArchive& a) { a.WriteFloatVector("v", {}); },
         "<att name=\"v\" type=\"fvec\" vec_size=\"0\">\n</att>\n"},
        {"vector in the stream's own format",
         [](XMLArchive& a) {
             // No float has been written to this stream yet, so items show the stream's default
             // format of six significant digits: 1/3 gives 0.333333 and 1e7 gives 1e+07.
             a.WriteDoubleVector("v", {1, 2.5, -3, 1.0 / 3, 1e7});
         },
         "<att name=\"v\" type=\"fvec\" vec_size=\"5\">\n\t1|\n\t2.5|\n\t-3|\n\t0.333333|\n\t1e+07\n</att>\n"},
        {"vector after a float",
         [](XMLArchive& a) {
             // After a float, the fixed 16-decimal format stays on the stream, so the vector that
             // follows shows 1 as 1.0000000000000000; vector text thus depends on what was written
             // before it.
             a.WriteFloat("f", 1);
             a.WriteFloatVector("v", {1, 2.5f, -3});
         },
         "<att name=\"f\" type=\"f\">1.0000000000000000</att>\n<att name=\"v\" type=\"fvec\" vec_size=\"3\">\n"
         "\t1.0000000000000000|\n\t2.5000000000000000|\n\t-3.0000000000000000\n</att>\n"},
    };
    for (const Row& row : rows) {
        // Labels any failure with the row it came from.
        SCOPED_TRACE(row.label);
        EXPECT_EQ(BodyText(row.write), row.expected);
    }
}

TEST(XMLArchiveWriter, BinaryLinesHoldThirtyTwoBytesIndentedOneMore) {
    // Bytes 0 to 39: 32 fill one line of 64 hex digits and the remaining 8 go on a second line.
    std::vector<uint8_t> bytes(40);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i);
    struct Blob : IntHolder {
        std::vector<uint8_t>* bytes = nullptr;
        // Blob keeps IntHolder's type name, so its tag shows type IntHolder.
        void Write(Serialization::Archive& a) override { a.WriteBinary("data", bytes->data(), int32_t(bytes->size())); }
    } blob;
    blob.bytes = &bytes;
    // MaskIds turns each id into "ID", so the expected text needs no real ids.
    const std::string text = MaskIds(BodyText([&](XMLArchive& a) { blob.WriteObject(a, "blob"); }));
    EXPECT_EQ(text,
              "<obj id=\"ID\" name=\"blob\" type=\"IntHolder\">\n"
              "\t<att name=\"data\" type=\"bin\" bin_size=\"40\">\n"
              "\t\t000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\n"
              "\t\t2021222324252627\n"
              "\t</att>\n"
              "</obj>\n");
}

TEST(XMLArchiveWriter, DeclarationLineUnlessOmitted) {
    // With false as the last argument, the XML declaration precedes the root. A root type holding
    // a space is written unchanged, and an empty body leaves only the root's open and close tags.
    const std::string text = WriteArchive([](XMLArchive&) {}, "x y", false);
    EXPECT_EQ(text, std::string("<?xml version=\"1.0\"?>\n<obj_archive type=\"x y\">\n</obj_archive>\n") + '\0');
}

// Within one archive, an object that already holds an id is written only once; a later archive
// gives it a new, higher id.
TEST(XMLArchiveWriter, ObjectIdsRiseAndAreWrittenOncePerArchive) {
    IntHolder holder(7);
    uint64_t firstId = 0;
    const std::string once = WriteArchive([&](XMLArchive& a) {
        holder.WriteObject(a, "h");
        firstId = holder.GetId();
        holder.WriteObject(a, "again");  // already held: skipped without error
        IntHolder copy = holder;         // the copy carries the id, so it is skipped too
        copy.WriteObject(a, "copy");
        // BeginObject returns 0 for an object this archive has already seen, which is how
        // WriteObject can know to skip it.
        EXPECT_EQ(a.BeginObject(&copy, "x"), 0u);
    });
    EXPECT_EQ(once.find("again"), std::string::npos);
    EXPECT_EQ(once.find("copy"), std::string::npos);
    EXPECT_NE(once.find("<obj id=\"" + Padded(firstId) + "\" name=\"h\" type=\"IntHolder\">"), std::string::npos);

    const std::string twice = WriteArchive([&](XMLArchive& a) { holder.WriteObject(a, "h"); });
    // Ids keep rising across archives rather than starting over, which is why holder gets a new
    // id.
    EXPECT_GT(holder.GetId(), firstId) << "a new archive writes it again with a new, higher id";
    EXPECT_NE(once, twice);
    // With ids masked the two texts match, so the ids are the only difference.
    EXPECT_EQ(MaskIds(once), MaskIds(twice));
}

TEST(XMLArchiveWriter, IndentationFollowsNesting) {
    struct Tree : IntHolder {
        // Null for the innermost tree, which ends the recursion; each level points at a
        // one-element vector below it.
        std::vector<Tree>* children = nullptr;
        void Write(Serialization::Archive& a) override {
            a.WriteInt("n", mValue);
            if (children) {
                for (Tree& child : *children) child.WriteObject(a, "c");
            }
        }
    };
    std::vector<Tree> leaves(1);
    leaves[0].mValue = 3;
    std::vector<Tree> middle(1);
    middle[0].mValue = 2;
    middle[0].children = &leaves;
    Tree top;
    top.mValue = 1;
    top.children = &middle;
    // Attributes written before and after the tree stay at root depth, which shows the depth is
    // restored once the outer obj closes.
    const std::string text = MaskIds(BodyText([&](XMLArchive& a) {
        a.WriteInt("root", 0);
        top.WriteObject(a, "t");
        a.WriteInt("after", 0);
    }));
    EXPECT_EQ(text,
              "<att name=\"root\" type=\"i\">0</att>\n"
              "<obj id=\"ID\" name=\"t\" type=\"IntHolder\">\n"
              "\t<att name=\"n\" type=\"i\">1</att>\n"
              "\t<obj id=\"ID\" name=\"c\" type=\"IntHolder\">\n"
              "\t\t<att name=\"n\" type=\"i\">2</att>\n"
              "\t\t<obj id=\"ID\" name=\"c\" type=\"IntHolder\">\n"
              "\t\t\t<att name=\"n\" type=\"i\">3</att>\n"
              "\t\t</obj>\n"
              "\t</obj>\n"
              "</obj>\n"
              "<att name=\"after\" type=\"i\">0</att>\n");
}

// A throw from Write still closes the object with its closing tag and restores the depth before
// propagating, so writes that follow land at root level.
TEST(XMLArchiveWriter, WriteObjectEndsTheObjectWhenWriteThrows) {
    struct Failing : IntHolder {
        void Write(Serialization::Archive& a) override {
            a.WriteInt("n", 1);
            throw Tarn::Exception("stop");
        }
    } failing;
    const std::string text = MaskIds(BodyText([&](XMLArchive& a) {
        EXPECT_THROW(failing.WriteObject(a, "f"), Tarn::Exception);
        a.WriteInt("n", 2);  // the root level again, where "n" is still free
    }));
    EXPECT_EQ(text,
              "<obj id=\"ID\" name=\"f\" type=\"IntHolder\">\n\t<att name=\"n\" type=\"i\">1</att>\n</obj>\n"
              "<att name=\"n\" type=\"i\">2</att>\n");
}

TEST(XMLArchiveWriter, WrittenTextReadsBack) {
    struct Everything : IntHolder {
        const char* GetTypeName() const override { return "Everything"; }
        void Write(Serialization::Archive& a) override {
            a.WriteBool("b", true);
            a.WriteInt("i", -5);
            a.WriteInt64("l", -1234567890123);
            a.WriteDoubleVector("dv", {0.1, -2});
            a.WriteFloat("f", 0.1);
            a.WriteFloatVector("fv", {0.1f, 3e-8f});
            a.WriteString("s", "&<>\"' multi\nline");
            a.WriteBinary("bin", "\x00\x7F\x80", 3);
        }
    } source;
    // Everything's GetTypeName override supplies the type that EnterObject checks.
    const std::string text = WriteArchive([&](XMLArchive& a) { source.WriteObject(a, "e"); });
    // The reader takes the written buffer, NUL byte included; BeginRead must precede EnterObject,
    // and LeaveObject closes it.
    XMLArchive reader(text.data(), text.size(), nullptr);
    reader.BeginRead();
    reader.EnterObject("e", "Everything");
    EXPECT_TRUE(reader.ReadBool("b"));
    EXPECT_EQ(reader.ReadInt("i"), -5);
    EXPECT_EQ(reader.ReadInt64("l"), -1234567890123);
    // f is read before dv although written after it, so lookups by name are expected to work in
    // any order; 0.1 must come back exactly.
    EXPECT_EQ(reader.ReadFloat("f"), 0.1);
    std::vector<double> dv;
    reader.ReadDoubleVector("dv", dv);
    EXPECT_EQ(dv, (std::vector<double>{0.1, -2}));
    std::vector<float> fv;
    reader.ReadFloatVector("fv", fv);
    ASSERT_EQ(fv.size(), 2u);
    EXPECT_EQ(fv[0], 0.1f);
    EXPECT_NEAR(fv[1], 3e-8f, 1e-15f) << "16 fixed decimals keep small values only roughly";
    EXPECT_EQ(reader.ReadString("s"), "&<>\"' multi\nline");
    int32_t size = 0;
    const auto bytes = reader.ReadBinary("bin", size);
    ASSERT_EQ(size, 3);
    EXPECT_EQ(bytes[1], 0x7F);
    // 0x80 must compare equal to 128, so the high bit survives the round trip.
    EXPECT_EQ(bytes[2], 0x80);
    reader.LeaveObject();
}

// Typed text reaches string values: whatever it holds, the archive stays whole,
// the neighbours read back, and the value reads back as the writer wrote it.
TEST(XMLArchiveWriter, HostileStringValuesCannotEndTheirAttribute) {
    struct Case {
        const char* value;
        const char* readBack;
    };
    // The readBack column shows a space put after "<" in every exact lower-case "</att>" and
    // "</program>". "</obj>", "</obj_archive>" and upper-case, split or unterminated forms come
    // back unchanged.
    const Case cases[] = {
        {"a</att>b", "a< /att>b"},
        {"</att>", "< /att>"},
        {"</att></att>", "< /att>< /att>"},
        {"<</att>", "<< /att>"},
        {"x\n</program>\ny", "x\n< /program>\ny"},
        {"</att><att name=\"after\" type=\"i\">9</att>", "< /att><att name=\"after\" type=\"i\">9< /att>"},
        {"</obj></obj_archive>", "</obj></obj_archive>"},
        {"</ATT> </at t> </att", "</ATT> </at t> </att"},
        {"<", "<"},
    };
    for (const Case& c : cases) {
        const std::string text = WriteArchive([&](XMLArchive& a) {
            a.WriteString("s", c.value);
            // A following attribute that still reads back as 7 shows the string neither ended
            // early nor swallowed the rest.
            a.WriteInt("after", 7);
        });
        XMLArchive reader(text.data(), text.size(), nullptr);
        reader.BeginRead();
        // No EnterObject is needed: both attributes sit at root level.
        EXPECT_EQ(reader.ReadString("s"), c.readBack) << c.value;
        EXPECT_EQ(reader.ReadInt("after"), 7) << c.value;
    }
}
