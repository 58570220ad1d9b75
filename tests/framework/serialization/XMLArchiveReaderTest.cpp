/*
 * Checks how XMLArchive reads text. It covers the archive type and nested objects, tolerance of
 * declarations, comments, reordering, unknown entries and line endings, and number decoding for
 * each type regardless of the global locale. It also covers defaults, name lookup, binary and
 * vector values, entering and leaving paths, and the state a failed read or parse leaves behind.
 * Most tests build text with Root and Att and read it through Reader, which keeps its text alive
 * for the archive and has already called BeginRead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ArchiveTestSupport.h"

using namespace ArchiveTest;
using Serialization::XMLArchive;

namespace {

// A reader over its own copy of the text, BeginRead done.
struct Reader {
    // mText is declared before mArchive, so it is constructed first and its buffer exists when the
    // archive receives data() and size(). Swapping the members would hand the archive an unbuilt
    // string.
    explicit Reader(std::string text) : mText(std::move(text)), mArchive(mText.data(), mText.size(), nullptr) {
        mArchive.BeginRead();
    }
    std::string mText;
    XMLArchive mArchive;
};

std::string Root(const std::string& body) { return "<obj_archive type=\"t\">\n" + body + "</obj_archive>\n"; }

// The value is inserted as given, without escaping, so tests can place raw or malformed text in
// it.
std::string Att(const std::string& name, const std::string& type, const std::string& value) {
    return "<att name=\"" + name + "\" type=\"" + type + "\">" + value + "</att>\n";
}

// A saved settings archive: a colour set with id 284 holding one colour with id 285.
const char* const kSpecExample =
    "<obj_archive type=\"HVW Plugin Settings (Halvane Audio Works)\">\n"
    "<obj id=\"0000000284\" name=\"anaFFT_colors\" type=\"KVLSpecConfigArchivedColors\">\n"
    "\t<obj id=\"0000000285\" name=\"clrReadout\" type=\"SerializableColorSpec\">\n"
    "\t\t<att name=\"red\" type=\"i\">65535</att>\n"
    "\t\t<att name=\"green\" type=\"i\">0</att>\n"
    "\t\t<att name=\"blue\" type=\"i\">0</att>\n"
    "\t</obj>\n"
    "</obj>\n"
    "</obj_archive>\n";

// The set reads one colour named clrReadout. Names and colours are paired by index.
ColorSet ReadoutSet() {
    ColorSet set;
    set.mNames = {"clrReadout"};
    set.mColors.resize(1);
    return set;
}

TEST(XMLArchiveReader, ReadsNestedObjectsAndTheArchiveType) {
    const std::string text = std::string(kSpecExample) + '\0';
    XMLArchive archive(text.data(), text.size(), nullptr);
    // The archive type is available straight after construction, before BeginRead.
    EXPECT_EQ(archive.GetArchiveType(), kSettingsType);
    archive.BeginRead();
    ColorSet set = ReadoutSet();
    // The id is preset to show that ReadObject keeps it and does not take the id from the text.
    set.SetId(5);
    set.ReadObject(archive, "anaFFT_colors");
    EXPECT_EQ(set.mColors[0], (HVWCanvas::ColorSpec{65535, 0, 0}));
    EXPECT_EQ(set.GetId(), 5u) << "reading keeps the object's id";
    // Ids from the text map to the type of their object, at both nesting levels.
    EXPECT_EQ(archive.GetObjectTypeById(285), "SerializableColorSpec");
    EXPECT_EQ(archive.GetObjectTypeById(284), "KVLSpecConfigArchivedColors");
    // After ReadObject the root is current again.
    EXPECT_TRUE(archive.HasAttribute("anaFFT_colors"));
}

TEST(XMLArchiveReader, LooseTextReadsTheSame) {
    // In the second variant, the object "other" also has a red of 1, so a result of 65535 shows
    // that lookup goes by name. In the fourth, "type=" inside another key's value must not be
    // taken as the type key.
    const std::vector<std::pair<const char*, std::string>> variants = {
        {"declaration and comments first",
         "<?xml version=\"1.0\"?>\n<!-- saved -->\n<!DOCTYPE x>\n" + std::string(kSpecExample)},
        {"reordered, one line, unknown attributes and objects",
         "<obj_archive><obj name=\"anaFFT_colors\" type=\"KVLSpecConfigArchivedColors\" id=\"1\">"
         "<att name=\"extra\" type=\"str\">x</att><obj name=\"other\" type=\"Q\"><att name=\"red\" "
         "type=\"i\">1</att></obj>"
         "<obj type=\"SerializableColorSpec\" name=\"clrReadout\"><unknown/><att name=\"blue\" type=\"i\">0</att>"
         "<att type=\"i\" name=\"red\">65535</att></obj></obj></obj_archive>"},
        {"indented with spaces, CR LF lines",
         "<obj_archive type=\"t\">\r\n  <obj id=\"3\" name=\"anaFFT_colors\" type=\"KVLSpecConfigArchivedColors\">\r\n"
         "    <obj id=\"4\" name=\"clrReadout\" type=\"SerializableColorSpec\">\r\n"
         "      <att name=\"red\" type=\"i\">65535</att>\r\n    </obj>\r\n  </obj>\r\n</obj_archive>\r\n"},
        {"key text inside other values",
         "<obj_archive><obj name=\"anaFFT_colors\" note=\"type=\" type=\"KVLSpecConfigArchivedColors\">"
         "<obj note='x' name=\"clrReadout\" tag=\"a type b\" type=\"SerializableColorSpec\">"
         "<att name=\"red\" type=\"i\">65535</att></obj></obj></obj_archive>"},
    };
    for (const auto& [label, text] : variants) {
        SCOPED_TRACE(label);
        Reader reader(text);
        ColorSet set = ReadoutSet();
        // The preset values show that missing green and blue are overwritten with 0, not kept.
        set.mColors[0] = HVWCanvas::ColorSpec{1, 2, 3};
        set.ReadObject(reader.mArchive, "anaFFT_colors");
        EXPECT_EQ(set.mColors[0], (HVWCanvas::ColorSpec{65535, 0, 0})) << "missing components read as 0";
    }
}

TEST(XMLArchiveReader, IntegerAndFloatDecoding) {
    struct Row {
        const char* text;
        int32_t asInt;
        int64_t asInt64;
        double asFloat;
    };
    // Traced by the rows: the int read honours 0x and leading-0 prefixes, stops at the first
    // non-digit and keeps the low 32 bits (4294967297 gives 1). The int64 and float reads ignore
    // those prefixes and accept exponents. The int64 result rounds at 2^53, so 9007199254740993
    // gives 9007199254740992; it also truncates fractions and saturates out of range.
    const Row rows[] = {
        {"0x10", 16, 0, 0.0},
        {"010", 8, 10, 10.0},
        {"-0X1f", -31, 0, 0.0},
        {" 42", 42, 42, 42.0},
        {"+7", 7, 7, 7.0},
        {"abc", 0, 0, 0.0},
        {"", 0, 0, 0.0},
        {"4294967297", 1, 4294967297, 4294967297.0},
        {"-2147483649", 2147483647, -2147483649, -2147483649.0},
        {"99999999999999999999", -1, std::numeric_limits<int64_t>::max(), 1e20},
        {"9007199254740993", 1, 9007199254740992, 9007199254740992.0},
        {"-2.75", -2, -2, -2.75},
        {"1.5e3", 1, 1500, 1500.0},
        {"1e999", 1, std::numeric_limits<int64_t>::max(), std::numeric_limits<double>::infinity()},
        {"-1e999", -1, std::numeric_limits<int64_t>::min(), -std::numeric_limits<double>::infinity()},
        {"1e-999", 1, 0, 0.0},
        {"nan", 0, 0, std::numeric_limits<double>::quiet_NaN()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // The same text goes into an int, an int64 and a float attribute of one archive.
        Reader reader(Root(Att("i", "i", row.text) + Att("l", "i64", row.text) + Att("f", "f", row.text)));
        EXPECT_EQ(reader.mArchive.ReadInt("i"), row.asInt);
        EXPECT_EQ(reader.mArchive.ReadInt64("l"), row.asInt64);
        const double f = reader.mArchive.ReadFloat("f");
        // NaN never compares equal, so it is checked with isnan.
        if (std::isnan(row.asFloat)) {
            EXPECT_TRUE(std::isnan(f));
        } else {
            EXPECT_EQ(f, row.asFloat);
        }
    }
}

TEST(XMLArchiveReader, NumbersIgnoreTheGlobalLocale) {
    // A locale whose decimal point is a comma must not change what is read or written.
    struct CommaPoint : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    struct GlobalLocale {
        explicit GlobalLocale(const std::locale& l) : previous(std::locale::global(l)) {}
        ~GlobalLocale() { std::locale::global(previous); }
        std::locale previous;
    } comma(std::locale(std::locale::classic(), new CommaPoint));
    std::ostringstream out;
    out.imbue(std::locale());
    {
        XMLArchive archive(out, "t", true);
        archive.BeginArchive();
        archive.WriteFloatVector("v", {1234.5f});
        archive.WriteInt("i", 1234567);
        archive.WriteFloat("f", 1234.5);
        archive.WriteDoubleVector("w", {0.25});
        archive.EndArchive();
    }
    const std::string text = out.str();
    // No grouping separator appears inside 1234567.
    EXPECT_NE(text.find(">1234567<"), std::string::npos);
    // A float attribute is written with 16 decimals. A float vector element goes on its own
    // tab-indented line in shortest form, while a double vector element also gets 16 decimals.
    EXPECT_NE(text.find(">1234.5000000000000000<"), std::string::npos);
    EXPECT_NE(text.find("\n\t1234.5\n"), std::string::npos);
    EXPECT_NE(text.find("\n\t0.2500000000000000\n"), std::string::npos);
    Reader reader(text);
    EXPECT_EQ(reader.mArchive.ReadFloat("f"), 1234.5);
    std::vector<double> w;
    reader.mArchive.ReadDoubleVector("w", w);
    EXPECT_EQ(w, std::vector<double>{0.25});
}

TEST(XMLArchiveReader, BooleansAndStrings) {
    // The string holds XML special characters and a newline unescaped, and it reads back unchanged
    // with its spaces.
    Reader reader(Root(Att("t", "bool", "true") + Att("f", "bool", "false") + Att("s", "str", " a&<>\"'\n b ") +
                       Att("e", "str", "")));
    EXPECT_TRUE(reader.mArchive.ReadBool("t"));
    EXPECT_FALSE(reader.mArchive.ReadBool("f"));
    EXPECT_EQ(reader.mArchive.ReadString("s"), " a&<>\"'\n b ");
    EXPECT_EQ(reader.mArchive.ReadString("e"), "");
}

TEST(XMLArchiveReader, ReadOrDefaultTakesTheDefaultOnlyForMissingNames) {
    Reader reader(Root(Att("b", "bool", "false") + Att("i", "i", "0") + Att("l", "i64", "-4") + Att("f", "f", "0.5") +
                       Att("s", "str", "")));
    XMLArchive& a = reader.mArchive;
    // Present values of false, 0, -4, 0.5 and empty are returned, not replaced by the default.
    EXPECT_FALSE(a.ReadBoolOr("b", true));
    EXPECT_TRUE(a.ReadBoolOr("x", true));
    EXPECT_EQ(a.ReadIntOr("i", 9), 0);
    EXPECT_EQ(a.ReadIntOr("x", 9), 9);
    EXPECT_EQ(a.ReadInt64Or("l", 9), -4);
    EXPECT_EQ(a.ReadInt64Or("x", 9), 9);
    EXPECT_EQ(a.ReadFloatOr("f", 9.0), 0.5);
    EXPECT_EQ(a.ReadFloatOr("x", 9.0), 9.0);
    EXPECT_EQ(a.ReadStringOr("s", "d"), "");
    EXPECT_EQ(a.ReadStringOr("x", "d"), "d");
    // A present name of another type is an error, not a default.
    EXPECT_THROW(a.ReadIntOr("f", 9), Tarn::Exception);
}

TEST(XMLArchiveReader, NameLookup) {
    // The root holds two attributes named "a", one attribute without a name, and an object "o".
    Reader reader(Root(Att("a", "i", "1") + Att("a", "i", "2") + "<att type=\"i\">3</att>\n" +
                       "<obj id=\"1\" name=\"o\" type=\"T\">\n</obj>\n"));
    XMLArchive& a = reader.mArchive;
    EXPECT_EQ(a.ReadInt("a"), 1) << "the first of two equal names wins";
    EXPECT_EQ(a.ReadInt(""), 3) << "an empty name matches a child without a name";
    EXPECT_FALSE(a.HasAttribute("A")) << "names are case-sensitive";
    EXPECT_TRUE(a.HasAttribute("o")) << "objects count as children";
    EXPECT_TRUE(a.HasAttribute("a"));
}

TEST(XMLArchiveReader, BinaryValues) {
    std::vector<uint8_t> bytes(40);
    // The bytes are 3, 10, 17 and so on, wrapping at 256 in the last few.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + 3);
    const std::string text = WriteArchive([&](XMLArchive& a) {
        a.WriteBinary("b", bytes.data(), int32_t(bytes.size()));
        a.WriteBinary("empty", bytes.data(), 0);
    });
    Reader reader(text);
    int32_t size = -1;
    const std::unique_ptr<uint8_t[]> data = reader.mArchive.ReadBinary("b", size);
    ASSERT_EQ(size, 40);
    EXPECT_EQ(std::vector<uint8_t>(data.get(), data.get() + 40), bytes);
    // ReadBinary returns one byte more than size, and that byte is zero, so data[40] is in bounds.
    EXPECT_EQ(data[40], 0) << "a zero byte follows the data";
    // Even a zero-size value returns a buffer holding that zero byte.
    EXPECT_EQ(reader.mArchive.ReadBinary("empty", size)[0], 0);
    EXPECT_EQ(size, 0);

    // Short values leave zero bytes; white space is skipped; lower case is accepted.
    Reader loose(Root("<att name=\"b\" type=\"bin\" bin_size=\"4\">0 a\n\tFf</att>\n"));
    const std::unique_ptr<uint8_t[]> partial = loose.mArchive.ReadBinary("b", size);
    EXPECT_EQ(size, 4);
    // Traced: "0 a\n\tFf" skips white space and pairs 0 with a into 0x0A and F with f into 0xFF.
    // Bytes 2 and 3 stay 0, and the fifth byte is the terminating zero.
    EXPECT_EQ(std::vector<uint8_t>(partial.get(), partial.get() + 5), (std::vector<uint8_t>{0x0A, 0xFF, 0, 0, 0}));
}

TEST(XMLArchiveReader, VectorValues) {
    Reader reader(
        Root("<att name=\"v\" type=\"fvec\" vec_size=\"3\">\n\t1|\n\t2.5|\n\t-3\n</att>\n"
             "<att name=\"short\" type=\"fvec\" vec_size=\"4\">1|x|3</att>\n"
             "<att name=\"empty\" type=\"fvec\" vec_size=\"0\">\n</att>\n"
             "<att name=\"huge\" type=\"fvec\" vec_size=\"1\">1e300</att>\n"));
    // Presets of five elements and of one element show that each read resizes the vector to the
    // stated size.
    std::vector<double> d{9, 9, 9, 9, 9};
    reader.mArchive.ReadDoubleVector("v", d);
    EXPECT_EQ(d, (std::vector<double>{1, 2.5, -3}));
    std::vector<float> f{9};
    reader.mArchive.ReadFloatVector("short", f);
    EXPECT_EQ(f, (std::vector<float>{1, 0, 0, 3})) << "no number gives 0, then one character is skipped";
    reader.mArchive.ReadFloatVector("empty", f);
    EXPECT_TRUE(f.empty());
    reader.mArchive.ReadFloatVector("huge", f);
    // 1e300 overflows float and reads as infinity.
    EXPECT_EQ(f, (std::vector<float>{std::numeric_limits<float>::infinity()}));
}

TEST(XMLArchiveReader, PathsAndScopes) {
    Reader reader(
        Root("<obj id=\"1\" name=\"a\" type=\"A\">\n\t<obj id=\"2\" name=\"b\" type=\"B\">\n"
             "\t\t<att name=\"x\" type=\"i\">5</att>\n\t</obj>\n</obj>\n" +
             Att("x", "i", "1")));
    XMLArchive& a = reader.mArchive;
    // An empty path succeeds without moving.
    EXPECT_TRUE(a.EnterPath({}));
    // Entering stops at "missing" after "a" was already entered.
    EXPECT_FALSE(a.EnterPath({"a", "missing"}));
    EXPECT_EQ(a.ReadInt("x"), 1) << "a failed path leaves what it entered";
    EXPECT_TRUE(a.EnterPath({"a", "b"}));
    EXPECT_EQ(a.ReadInt("x"), 5);
    EXPECT_FALSE(a.LeavePath(4)) << "only three levels are entered, the root included";
    EXPECT_EQ(a.ReadInt("x"), 5);
    // A negative count is refused as well.
    EXPECT_FALSE(a.LeavePath(-1));
    // Leaving two levels from "b" returns to the root.
    EXPECT_TRUE(a.LeavePath(2));
    EXPECT_EQ(a.ReadInt("x"), 1);
    {
        // The scope enters the path on construction and leaves it at the end of the block.
        Serialization::ArchivePathScope scope(a, {"a", "b"});
        EXPECT_TRUE(scope.IsEntered());
        EXPECT_EQ(a.ReadInt("x"), 5);
    }
    EXPECT_EQ(a.ReadInt("x"), 1);
    {
        // A path that fails still lets the scope end without leaving anything.
        Serialization::ArchivePathScope scope(a, {"nothing"});
        EXPECT_FALSE(scope.IsEntered());
    }
    EXPECT_EQ(a.ReadInt("x"), 1);
}

TEST(XMLArchiveReader, ReadObjectLeavesTheObjectWhenReadThrows) {
    Reader reader(Root("<obj id=\"1\" name=\"h\" type=\"IntHolder\">\n</obj>\n" + Att("value", "i", "4")));
    IntHolder holder;
    // "h" has no "value", so Read throws inside ReadObject.
    EXPECT_THROW(holder.ReadObject(reader.mArchive, "h"), Tarn::Exception);
    // Reading the root's own "value" shows that "h" was left despite the throw.
    EXPECT_EQ(reader.mArchive.ReadInt("value"), 4);
}

TEST(XMLArchiveReader, BeforeBeginReadNothingIsFound) {
    const std::string text = Root(Att("a", "i", "1"));
    XMLArchive archive(text.data(), text.size(), nullptr);
    // Before BeginRead, lookups find nothing and typed reads throw.
    EXPECT_FALSE(archive.HasAttribute("a"));
    EXPECT_THROW(archive.ReadInt("a"), Tarn::Exception);
    archive.BeginRead();
    EXPECT_EQ(archive.ReadInt("a"), 1);
}

TEST(XMLArchiveReader, FailedParseLeavesNothingHalfRead) {
    const std::string text = Root(Att("a", "i", "1")) + "";
    // Cutting the text before the closing root tag leaves it unterminated.
    const std::string truncated = text.substr(0, text.find("</obj_archive>"));
    XMLArchive archive(truncated.data(), truncated.size(), nullptr);
    EXPECT_THROW(archive.BeginRead(), XMLArchive::ParseException);
    // After the failed parse, no attribute of the partly parsed tree is visible.
    EXPECT_FALSE(archive.HasAttribute("a"));
}

}  // namespace
