// Every failure of the XML archive: exact text and exception class.
#include <gtest/gtest.h>

#include <functional>

#include "ArchiveTestSupport.h"

using namespace ArchiveTest;
using Serialization::XMLArchive;

namespace {

// Builds the location suffix of an expected message by stringizing the argument. The _Q form adds
// a quote before the location, and in every case here that form goes with Kind::Parse.
#define XML_AT(line) " failed in RavuDuveZad\\Serialization\\XMLArchive:" #line
#define XML_AT_Q(line) " failed in 'RavuDuveZad\\Serialization\\XMLArchive:" #line

// Parse means XMLArchive::ParseException; Tarn means a Tarn::Exception that is not a
// ParseException.
enum class Kind { Tarn, Parse };

struct ErrorCase {
    const char* label;
    std::string text;  // archive text; BeginRead runs before the action
    // May be null. Then only construction and BeginRead run, so failures raised while parsing are
    // what gets checked.
    std::function<void(XMLArchive&)> action;
    std::string expected;
    Kind kind;
};

// Runs `action`, expecting an exception of exactly `kind` and text `expected`.
void ExpectFailure(const std::function<void()>& action, const std::string& expected, Kind kind, const char* label) {
    SCOPED_TRACE(label);
    try {
        action();
        // Reached only when the action returned normally. Exceptions of any other type escape and
        // fail the test.
        ADD_FAILURE() << "no exception";
    } catch (const XMLArchive::ParseException& e) {
        EXPECT_EQ(kind, Kind::Parse) << "thrown as ParseException";
        EXPECT_EQ(e.what(), expected);
    } catch (const Tarn::Exception& e) {
        EXPECT_EQ(kind, Kind::Tarn) << "thrown as Tarn::Exception";
        EXPECT_EQ(e.what(), expected);
    }
}

// One text holding a valid object, an untyped object, and attributes with a bad bool value, no
// type, a binary or vector lacking its size attribute, and two malformed type quotes. BeginRead
// accepts all of them; each fault surfaces only when its own entry is read.
const std::string kObjects =
    "<obj_archive type=\"t\">\n"
    "<obj id=\"0000000007\" name=\"o\" type=\"A\">\n"
    "\t<att name=\"a\" type=\"i\">1</att>\n"
    "</obj>\n"
    "<obj id=\"0000000008\" name=\"untyped\">\n"
    "</obj>\n"
    "<att name=\"flag\" type=\"bool\">yes</att>\n"
    "<att name=\"notype\">1</att>\n"
    "<att name=\"bin\" type=\"bin\">00</att>\n"
    "<att name=\"vec\" type=\"fvec\">1</att>\n"
    "<att name=\"noquote\" type=i>5</att>\n"
    "<att name=\"halfquote\" type=\"i>5</att>\n"
    "</obj_archive>\n";

TEST(XMLArchiveErrors, ReaderFailuresHaveExactTextsAndClasses) {
    // Cases with a null action fail during construction or BeginRead. The rest parse successfully
    // and then fail in the read named by their label.
    const std::vector<ErrorCase> cases = {
        {"truncated inside an object", "<obj_archive>\n<att name=\"a\" type=\"i\">1</att>\n", nullptr,
         "expected '<', got to end of archive\nExpression 'pos!=mLoadStreamEnd'" XML_AT_Q(332), Kind::Parse},
        {"unknown closing tag without '>'", "<obj_archive></foo", nullptr,
         "expected '>', got to end of archive\nExpression 'newPos!=mLoadStreamEnd'" XML_AT_Q(361), Kind::Parse},
        {"comment without '>'", "<obj_archive><!-- x", nullptr,
         "expected '>', got to end of archive\nExpression 'pos!=mLoadStreamEnd'" XML_AT_Q(389), Kind::Parse},
        {"attribute without its end", "<obj_archive><att name=\"a\" type=\"i\">1", nullptr,
         "expected '</att>', got to end of archive\nExpression 'pos!=mLoadStreamEnd'" XML_AT_Q(402), Kind::Parse},
        {"nested tag without '>'", "<obj_archive><obj id=\"1\"", nullptr,
         "expected '>', got to end of archive\nExpression 'start!=mLoadStreamEnd'" XML_AT_Q(294), Kind::Parse},
        {"key in an unterminated quote", "<obj_archive><obj name=\"a\" bad=\"type></obj></obj_archive>",
         [](XMLArchive& a) { a.EnterObject("a", "T"); },
         "cant find matching quote pair.\ncurrent node is : \n<obj name=\"a\" bad=\"type>\n"
         "Expression 'quotePairEnd!=GetOpenEnd()'" XML_AT_Q(199),
         Kind::Parse},
        {"key without opening quote", kObjects, [](XMLArchive& a) { a.ReadInt("noquote"); },
         "cant find any attribute value in quotes \"*\" for attribute 'type'\ncurrent node is : \n"
         "<att name=\"noquote\" type=i>\nExpression 'valStart!=GetOpenEnd()'" XML_AT_Q(212),
         Kind::Parse},
        {"key without closing quote", kObjects, [](XMLArchive& a) { a.ReadInt("halfquote"); },
         "cant find any attribute value in quotes \"*\"\nExpression 'valEnd!=GetOpenEnd()'" XML_AT_Q(217), Kind::Parse},
        {"BeginArchive on a reader", kObjects, [](XMLArchive& a) { a.BeginArchive(); },
         "archive created as read-only\nExpression '!mLoadStream'" XML_AT(422), Kind::Tarn},
        {"EndArchive on a reader", kObjects, [](XMLArchive& a) { a.EndArchive(); },
         "archive created as read-only\nExpression '!mLoadStream'" XML_AT(448), Kind::Tarn},
        {"EnterObject: missing", kObjects, [](XMLArchive& a) { a.EnterObject("x", "A"); },
         "cant find node 'x'\nExpression 'objNode'" XML_AT(509), Kind::Tarn},
        {"EnterObject: an attribute", kObjects, [](XMLArchive& a) { a.EnterObject("flag", "A"); },
         "node is not an object\nExpression 'objNode->GetType()==ArchiveNode::Object'" XML_AT(510), Kind::Tarn},
        {"EnterObject: no type", kObjects, [](XMLArchive& a) { a.EnterObject("untyped", "A"); },
         "cant find type for object '<obj id=\"0000000008\" name=\"untyped\">'\nExpression 'typeVal.first'" XML_AT_Q(
             1038),
         Kind::Parse},
        {"EnterObject: other type", kObjects, [](XMLArchive& a) { a.EnterObject("o", "B"); },
         "wrong type for object 'o', expected type to be 'B'\nExpression 'CheckObjectNodeType(objNode, type)'" XML_AT(
             511),
         Kind::Tarn},
        {"typed read of an object", kObjects, [](XMLArchive& a) { a.ReadInt("o"); },
         "node is not an attribute '<obj id=\"0000000007\" name=\"o\" type=\"A\">'\n"
         "Expression 'attrNode->GetType()==ArchiveNode::Attribute'" XML_AT_Q(1022),
         Kind::Parse},
        {"typed read without type", kObjects, [](XMLArchive& a) { a.ReadString("notype"); },
         "cant find type for attribute '<att name=\"notype\">'\nExpression 'typeVal.first'" XML_AT_Q(1025),
         Kind::Parse},
        {"boolean of another text", kObjects, [](XMLArchive& a) { a.ReadBool("flag"); },
         "boolean has unknown value of 'yes'\nExpression '0'" XML_AT(598), Kind::Tarn},
        {"binary without size", kObjects,
         [](XMLArchive& a) {
             // ReadBinary needs a size output. Its value is never checked because the read throws.
             int32_t size = 0;
             a.ReadBinary("bin", size);
         },
         "cant find size for binary element\nExpression 'sizeVal.first'" XML_AT(933), Kind::Tarn},
        {"vector without size", kObjects,
         [](XMLArchive& a) {
             // The vector is only a destination; the read throws before filling it.
             std::vector<float> v;
             a.ReadFloatVector("vec", v);
         },
         "cant find size for vector attribute\nExpression 'sizeVal.first'" XML_AT(740), Kind::Tarn},
        {"unknown id", kObjects, [](XMLArchive& a) { a.GetObjectTypeById(999); },
         "cant find requested node for id = '999'\nExpression 'node'" XML_AT(1072), Kind::Tarn},
        {"nested object after leaving the root", kObjects,
         [](XMLArchive& a) {
             // After LeaveObject at the root, looking up "a" fails with the same message as a
             // missing int.
             a.LeaveObject();
             a.ReadInt("a");
         },
         "cant find node with name = 'a'\nExpression 'node'" XML_AT(624), Kind::Tarn},
    };
    // Each case builds its own archive, so a failure in one cannot leave state behind for the
    // next.
    for (const ErrorCase& c : cases) {
        ExpectFailure(
            [&] {
                XMLArchive archive(c.text.data(), c.text.size(), nullptr);
                archive.BeginRead();
                if (c.action) c.action(archive);
            },
            c.expected, c.kind, c.label);
    }
}

TEST(XMLArchiveErrors, TypedReadsNameTheirOwnSourceLines) {
    struct Row {
        const char* label;
        // Each row pairs a typed read with the tails of its two expected messages, because every
        // read reports its own location.
        std::function<void(XMLArchive&, const char*)> read;
        const char* missing;
        const char* wrongType;
    };
    const std::vector<Row> rows = {
        {"bool", [](XMLArchive& a, const char* n) { a.ReadBool(n); }, "node'" XML_AT(583),
         "CheckAttrNodeType(node, boolean_type)'" XML_AT(584)},
        {"int", [](XMLArchive& a, const char* n) { a.ReadInt(n); }, "node'" XML_AT(624),
         "CheckAttrNodeType(node, int_type)'" XML_AT(625)},
        {"int64", [](XMLArchive& a, const char* n) { a.ReadInt64(n); }, "node'" XML_AT(652),
         "CheckAttrNodeType(node, int64_type)'" XML_AT(653)},
        {"float", [](XMLArchive& a, const char* n) { a.ReadFloat(n); }, "node'" XML_AT(682),
         "CheckAttrNodeType(node, float_type)'" XML_AT(683)},
        {"string", [](XMLArchive& a, const char* n) { a.ReadString(n); }, "node'" XML_AT(859),
         "CheckAttrNodeType(node, string_type)'" XML_AT(860)},
        {"binary",
         [](XMLArchive& a, const char* n) {
             int32_t size = 0;
             a.ReadBinary(n, size);
         },
         "node'" XML_AT(929), "CheckAttrNodeType(node, binary_attr_type)'" XML_AT(930)},
        {"pointer", [](XMLArchive& a, const char* n) { a.ReadPointerAttr(n); }, "node'" XML_AT(975),
         "CheckAttrNodeType(node, persistent_ptr_attr_type)'" XML_AT(976)},
        {"double vector",
         [](XMLArchive& a, const char* n) {
             std::vector<double> v;
             a.ReadDoubleVector(n, v);
         },
         "node'" XML_AT(736), "CheckAttrNodeType(node, typeName)'" XML_AT(737)},
    };
    // "odd" has a type code no read expects.
    const std::string text = "<obj_archive><att name=\"odd\" type=\"zz\">1</att></obj_archive>";
    for (const Row& row : rows) {
        ExpectFailure(
            [&] {
                XMLArchive archive(text.data(), text.size(), nullptr);
                archive.BeginRead();
                // An absent name fails the node lookup of that particular read.
                row.read(archive, "nothing");
            },
            std::string("cant find node with name = 'nothing'\nExpression '") + row.missing, Kind::Tarn, row.label);
        // "odd" exists but has type "zz", so each read's type check fails instead.
        ExpectFailure(
            [&] {
                XMLArchive archive(text.data(), text.size(), nullptr);
                archive.BeginRead();
                row.read(archive, "odd");
            },
            std::string("wrong type for attribute 'odd'\nExpression '") + row.wrongType, Kind::Tarn, row.label);
    }
}

TEST(XMLArchiveErrors, ConstructionFailures) {
    // A null text is refused in the constructor, before any parsing.
    ExpectFailure([] { XMLArchive archive(nullptr, 0, nullptr); },
                  "the input stream is null!\nExpression 'mLoadStream'" XML_AT(254), Kind::Tarn, "null text");
    const std::string noRoot = "cant find root node, may not be archive data\nExpression 'foundRoot'" XML_AT_Q(273);
    std::string manyComments;
    // The root behind 1000 comments is reported as missing, so the constructor's search for the
    // root stops before reaching it.
    for (int i = 0; i < 1000; ++i) manyComments += "<!-- c -->";
    manyComments += "<obj_archive></obj_archive>";
    // None of these texts has a root the constructor can find: there is none at all, a '<' is the
    // last character, or a space follows the '<'.
    const std::vector<std::pair<const char*, std::string>> rootless = {
        {"empty", ""},
        {"plain text", "hello world"},
        {"declaration only", "<?xml version=\"1.0\"?>\n"},
        {"tag at the last character", "text <"},
        {"tag not starting with a letter or digit", "< obj_archive></obj_archive>"},
        {"root after 1000 other tags", manyComments},
    };
    // Each text is refused by the constructor itself, with the same no-root message.
    for (const auto& [label, text] : rootless) {
        ExpectFailure([&] { XMLArchive archive(text.data(), text.size(), nullptr); }, noRoot, Kind::Parse, label);
    }
    // The length 21 covers the whole literal, which ends before the root tag's '>'.
    ExpectFailure([] { XMLArchive archive("<obj_archive type=\"x\"", 21, nullptr); },
                  "expected '>', got to end of archive\nExpression 'start!=mLoadStreamEnd'" XML_AT_Q(294), Kind::Parse,
                  "root tag without '>'");
}

TEST(XMLArchiveErrors, BeginReadOnAWriterHasNoRoot) {
    std::ostringstream out;
    XMLArchive archive(out, "t", true);
    // A writer has no parsed root, so BeginRead fails on the null node.
    ExpectFailure([&] { archive.BeginRead(); },
                  "node is null, or start is null\nExpression 'node && node->GetStart()'" XML_AT(289), Kind::Tarn,
                  "writer");
}

TEST(XMLArchiveErrors, WriterFailuresWriteNothing) {
    std::ostringstream out;
    XMLArchive archive(out, "t", true);
    archive.BeginArchive();
    archive.WriteInt("a", 1);
    // The stream text is captured after one int named "a", so the test can show that the refused
    // writes add nothing.
    const std::string before = out.str();
    // A second "a" in the same scope is refused regardless of its type.
    ExpectFailure([&] { archive.WriteFloat("a", 2.0); },
                  "attribute name is not unique within current scope: a\n"
                  "Expression 'std::find( objList.begin(), objList.end(), name )==objList.end()'" XML_AT(992),
                  Kind::Tarn, "repeated name");
    // Each of the five characters reserved in XML is refused in a name, as a ParseException.
    for (const char* name : {"a&b", "a<b", "a>b", "a\"b", "a'b"}) {
        ExpectFailure([&] { archive.WriteString(name, "v"); },
                      std::string("illegal character in '") + name +
                          "'\nExpression 'str.find(cSpecialChars[k]) == std::string::npos'" XML_AT_Q(1057),
                      Kind::Parse, name);
    }
    EXPECT_EQ(out.str(), before);
    // A repeated name in another object, or an object of the same name, is fine.
    IntHolder holder(3);
    // An object named "a" sits beside the attribute "a" without a clash, because the name check
    // covers attributes of one scope.
    holder.WriteObject(archive, "a");
    // Writing continues normally after the refused writes.
    archive.WriteString("b", "v");
}

TEST(XMLArchiveErrors, ParseExceptionIsATarnExceptionAndARuntimeError) {
    const std::string text = "nothing";
    // ParseException derives from both Tarn::Exception and std::runtime_error, so either handler
    // catches it.
    EXPECT_THROW(XMLArchive(text.data(), text.size(), nullptr), Tarn::Exception);
    EXPECT_THROW(XMLArchive(text.data(), text.size(), nullptr), std::runtime_error);
}

}  // namespace
