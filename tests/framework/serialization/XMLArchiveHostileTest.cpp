// Hostile archive text: sizes and nesting that would exhaust memory or the
// stack are refused with the archive's own exception.
#include <gtest/gtest.h>

#include "ArchiveTestSupport.h"

using namespace ArchiveTest;
using Serialization::XMLArchive;

namespace {

// Builds depth nested objects, all named "o", inside the root. Entering "o" depth times reaches
// the innermost one.
std::string Nested(int depth) {
    std::string text = "<obj_archive>";
    for (int i = 0; i < depth; ++i) text += "<obj name=\"o\" type=\"T\">";
    for (int i = 0; i < depth; ++i) text += "</obj>";
    return text + "</obj_archive>";
}

TEST(XMLArchiveHostile, NestingBeyondTheLimitIsAParseError) {
    // Exactly kMaxNestingDepth levels parse, and every one of them can be entered.
    const std::string deepest = Nested(XMLArchive::kMaxNestingDepth);
    XMLArchive fine(deepest.data(), deepest.size(), nullptr);
    EXPECT_NO_THROW(fine.BeginRead());
    std::vector<std::string> path(XMLArchive::kMaxNestingDepth, "o");
    EXPECT_TRUE(fine.EnterPath(path));

    // Both one level past the limit and a far larger depth fail in BeginRead with the depth
    // message.
    for (int depth : {XMLArchive::kMaxNestingDepth + 1, 100000}) {
        SCOPED_TRACE(depth);
        const std::string text = Nested(depth);
        XMLArchive archive(text.data(), text.size(), nullptr);
        try {
            archive.BeginRead();
            ADD_FAILURE() << "no exception";
        } catch (const XMLArchive::ParseException& e) {
            // rfind at position 0 tests for a prefix, so the location after the message is not
            // compared.
            EXPECT_EQ(std::string(e.what()).rfind("objects nested too deeply (more than 128 levels)\n", 0), 0u)
                << e.what();
        }
    }
}

TEST(XMLArchiveHostile, StatedSizesBeyondTheValueAreRefused) {
    struct Row {
        const char* label;
        const char* att;
        bool refused;
    };
    // A stated size is refused when it overflows, is negative, or is too large for the value text.
    // For the same two-character value, a bin_size of 2 is accepted and 3 is refused.
    const Row rows[] = {
        {"binary size beyond any memory", "<att name=\"a\" type=\"bin\" bin_size=\"2147483647\">00</att>", true},
        {"binary size beyond 64 bits", "<att name=\"a\" type=\"bin\" bin_size=\"99999999999999999999999\">00</att>",
         true},
        {"negative binary size", "<att name=\"a\" type=\"bin\" bin_size=\"-1\">00</att>", true},
        {"binary size beyond the value", "<att name=\"a\" type=\"bin\" bin_size=\"3\">00</att>", true},
        {"binary size within the value", "<att name=\"a\" type=\"bin\" bin_size=\"2\">00</att>", false},
        {"vector size beyond any memory", "<att name=\"a\" type=\"fvec\" vec_size=\"1000000000\">1</att>", true},
        {"negative vector size", "<att name=\"a\" type=\"fvec\" vec_size=\"-5\">1</att>", true},
        {"vector size within the value", "<att name=\"a\" type=\"fvec\" vec_size=\"3\">1|2</att>", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const std::string text = std::string("<obj_archive>") + row.att + "</obj_archive>";
        XMLArchive archive(text.data(), text.size(), nullptr);
        archive.BeginRead();
        // The read to run follows from the type written in the attribute text.
        const bool binary = std::string(row.att).find("\"bin\"") != std::string::npos;
        auto read = [&] {
            if (binary) {
                int32_t size = 0;
                archive.ReadBinary("a", size);
            } else {
                std::vector<float> values;
                archive.ReadFloatVector("a", values);
            }
        };
        if (row.refused) {
            // Refusals must be ParseException specifically, not just any Tarn::Exception.
            EXPECT_THROW(read(), XMLArchive::ParseException);
        } else {
            EXPECT_NO_THROW(read());
        }
    }
}

TEST(XMLArchiveHostile, OversizedIdsAndCountsStayInRange) {
    // Ids and pointer values beyond 64 bits saturate instead of overflowing.
    const std::string text =
        "<obj_archive><obj id=\"99999999999999999999999\" name=\"o\" type=\"T\"></obj>"
        "<att name=\"p\" type=\"ptr\">-99999999999999999999999</att></obj_archive>";
    XMLArchive archive(text.data(), text.size(), nullptr);
    archive.BeginRead();
    // The oversized id saturates to the largest int64, so the object is found under that id.
    EXPECT_EQ(archive.GetObjectTypeById(uint64_t(std::numeric_limits<int64_t>::max())), "T");
    // The oversized negative pointer saturates to the smallest int64, which is returned as its
    // uint64 bit pattern.
    EXPECT_EQ(archive.ReadPointerAttr("p"), uint64_t(std::numeric_limits<int64_t>::min()));
}

}  // namespace
