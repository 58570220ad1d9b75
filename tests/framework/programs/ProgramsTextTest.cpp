/*
 * Checks the programs-text helpers: building and recognising the bank header line, reading a
 * quoted attribute from a program line, and splitting text into length-limited lines. One header
 * check reads the edition name from the installed meta class factory, so that test installs a
 * factory and then removes it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/meta/HVWPluginMetaClass.h"
#include "framework/programs/ProgramsText.h"
#include "support/FakeMetaClass.h"

TEST(ProgramsText, HeaderOfAnEdition) {
    // The edition name sits between the manufacturer name and "Program Settings" inside an XML
    // comment.
    EXPECT_EQ(MakeProgramsHeader("KVL Multimeter"), "<!-- Halvane Audio Works KVL Multimeter Program Settings -->");
}

struct HeaderCase {
    const char* line;
    const char* edition;
    bool expected;
};

TEST(ProgramsText, IsProgramsHeaderAcceptsOnlyThisEditionsHeader) {
    // The header may sit anywhere in the line, but the edition name must match exactly, so an
    // edition whose name starts another edition's name is rejected both ways.
    const HeaderCase cases[] = {
        {"<!-- Halvane Audio Works KVL Multimeter Program Settings -->", "KVL Multimeter", true},
        {"xx <!-- Halvane Audio Works KVL Multimeter Program Settings --> yy", "KVL Multimeter", true},
        {"<!-- Halvane Audio Works KVL Statistics Program Settings -->", "KVL Multimeter", false},
        // One edition's name is the start of the other's.
        {"<!-- Halvane Audio Works KVL Level Meter(H) Program Settings -->", "KVL Level Meter", false},
        {"<!-- Halvane Audio Works KVL Level Meter Program Settings -->", "KVL Level Meter(H)", false},
        {"<!-- Halvane Audio Works KVL Level Meter(H) Program Settings -->", "KVL Level Meter(H)", true},
        // The pieces scattered over the line are no header.
        {" Program Settings --> KVL Multimeter <!-- Halvane Audio Works ", "KVL Multimeter", false},
        {"", "KVL Multimeter", false},
    };
    for (const HeaderCase& c : cases) {
        EXPECT_EQ(IsProgramsHeader(c.line, c.edition), c.expected) << c.line << " / " << c.edition;
    }
}

TEST(ProgramsText, IsProgramsHeaderAsksTheRunningEdition) {
    // With no meta class instance, no line is a header.
    EXPECT_FALSE(IsProgramsHeader("<!-- Halvane Audio Works X Program Settings -->"));  // no instance
    InstallFakeMetaClassFactory("KVL Level Meter");
    {
        // The holder is scoped so that it is destroyed before the factory is reset.
        MetaClassHolder holder;
        EXPECT_TRUE(IsProgramsHeader("<!-- Halvane Audio Works KVL Level Meter Program Settings -->"));
        EXPECT_FALSE(IsProgramsHeader("<!-- Halvane Audio Works KVL Level Meter(H) Program Settings -->"));
    }
    // Resetting the factory keeps later tests from seeing this edition.
    HVWPluginMetaClass::SetFactory(nullptr);
}

struct AttributeCase {
    const char* line;
    const char* key;
    const char* expected;
};

TEST(ProgramsText, GetAttributeValue) {
    // A value runs from the opening quote to the next quote or the end of the line. An unquoted or
    // missing value gives an empty result.
    const AttributeCase cases[] = {
        {"<program number=\"3\" name=\"Mix\">", "name", "Mix"},
        {"<program number=\"3\" name=\"Mix\">", "number", "3"},
        {"<program number=\"3\" name=\"My \"best\" mix\">", "name", "My "},
        {"<program number=\"3\" name=\"Mix\">", "colour", ""},
        {"<program number=\"3\" name=Mix>", "name", ""},
        {"<program number=\"3\" name=\"\">", "name", ""},
        // Keys are plain substrings: "name" inside "rename" comes first.
        {"<program rename=\"a\" name=\"b\">", "name", "a"},
        // No closing quote: the value ends with the line, not beyond it.
        {"<program name=\"open end", "name", "open end"},
        {"<program name=\"open end\nnext=\"line\"", "name", "open end"},
    };
    for (const AttributeCase& c : cases) {
        EXPECT_EQ(GetAttributeValue(c.line, c.key), c.expected) << c.line << " / " << c.key;
    }
}

TEST(ProgramsText, LineReaderSplitsAndCutsLongLines) {
    const std::string longLine(300, 'x');
    const std::string text = "a\n\n" + longLine + "\nlast";
    ProgramsLineReader reader(text);
    std::vector<std::string> lines;
    std::string line;
    while (reader.NextLine(line)) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "a");
    EXPECT_EQ(lines[1], "");
    // A long line is cut to kMaxProgramsLineLength, and its remainder is not returned as a further
    // line.
    EXPECT_EQ(lines[2], std::string(kMaxProgramsLineLength, 'x'));
    EXPECT_EQ(lines[3], "last");

    ProgramsLineReader empty("");
    // Empty text yields no lines at all.
    EXPECT_FALSE(empty.NextLine(line));
}
