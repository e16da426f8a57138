// A car description written as text reads back to exactly the description
// it was written from, every field to the last bit: the program's own and
// one with every field moved; and a field set on its own reads as the same
// field in a file.

#include "app/CarDescription.h"
#include "app/CarDescriptionReader.h"
#include "app/CarDescriptionText.h"
#include "app/CarField.h"
#include "tests/support/DescriptionBits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

/// Every field moved inside its range, to values whose decimals are long.
CarDescription everyFieldMoved()
{
    CarDescription d;
    int k = 0;
    for (const CarField& field : CarField::all()) {
        // A share of the range that no default sits at, different per field.
        const double share = 0.1 + 0.8 * std::fmod(0.618034 * ++k, 1.0);
        double value = field.low + share * (field.high - field.low);
        if (field.whole)
            value = std::round(value);
        field.set(d, value);
    }
    return d;
}

TEST(CarDescription, TextReadsBackToTheSameDescriptionEveryFieldToTheLastBit)
{
    const CarDescription program;
    const CarDescription moved = everyFieldMoved();
    for (const CarDescription* written : {&program, &moved}) {
        SCOPED_TRACE(written == &program ? "the program's car" : "every field moved");
        const std::string text = CarDescriptionText::of(*written);
        // Read over a description that differs in every field, so that a
        // field the text leaves out shows.
        CarDescriptionReader reader(written == &program ? moved : program);
        ASSERT_TRUE(reader.readText(text, "written")) << reader.error().text() << "\n" << text;
        for (const CarField& field : CarField::all()) {
            EXPECT_TRUE(sameBits(field, reader.description(), *written))
                << field.name << ": read " << field.get(reader.description()) << ", written "
                << field.get(*written);
            // One line each, with its unit and its range in the comment.
            const std::string line =
                field.name.substr(field.name.rfind('.') + 1) + " = " + field.valueText(*written);
            EXPECT_NE(text.find("\n" + line + " "), std::string::npos) << line;
            EXPECT_NE(text.find(std::string(field.unit) + (*field.unit ? ", " : "") +
                                field.rangeText() + ": " + field.about),
                      std::string::npos)
                << field.name;
        }
    }
}

TEST(CarDescription, AFieldSetAloneReadsAsTheSameFieldInAFile)
{
    struct Row {
        const char* name;
        const char* value;
    };
    // A whole number for a field of fractions, a fraction, an exponent, a
    // whole-number field.
    const Row rows[] = {
        {"car.drive.torque", "340"},
        {"car.wheels.friction", "0.45"},
        {"world.gravity", "1.62e0"},
        {"car.steering.limit", "30"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CarField* field = CarField::find(row.name);
        ASSERT_NE(field, nullptr);
        CarDescriptionReader set;
        ASSERT_TRUE(set.set(std::string(row.name) + "=" + row.value)) << set.error().text();
        const std::string name = row.name;
        const std::string table = name.substr(0, name.rfind('.'));
        CarDescriptionReader file;
        ASSERT_TRUE(file.readText(
            "[" + table + "]\n" + name.substr(table.size() + 1) + " = " + row.value + "\n", "file"))
            << file.error().text();
        EXPECT_TRUE(sameBits(*field, set.description(), file.description()));
        EXPECT_NE(field->get(set.description()), field->get(CarDescription{}))
            << "the row sets the program's own value: it would show nothing";
    }
}

TEST(CarDescription, ANegativeZeroReadsAsZeroAndSoWritesBackToTheSameBits)
{
    // "-0" written back reads as TOML's whole number 0, which has no sign.
    const CarField* field = CarField::find("world.walls.friction");
    ASSERT_NE(field, nullptr);
    for (const char* value : {"-0.0", "-1e-50", "-0"}) {
        SCOPED_TRACE(value);
        CarDescriptionReader set;
        ASSERT_TRUE(set.set(field->name + "=" + value)) << set.error().text();
        EXPECT_FALSE(std::signbit(field->get(set.description())));
        CarDescriptionReader written;
        ASSERT_TRUE(written.readText(CarDescriptionText::of(set.description()), "written"))
            << written.error().text();
        EXPECT_TRUE(sameBits(*field, written.description(), set.description()));
    }
}

TEST(CarDescription, TheDeepestKeyOfTheLongestTextReadsWithoutOverflowingTheStack)
{
    // toml++ walks nested tables recursively: a dotted key of 30,000 parts
    // ended the process. Dotted parts of one letter are the deepest a text
    // of this length nests, headers and keys alike.
    std::string parts;
    while (parts.size() + 2 + 6 <= CarDescriptionReader::longestText)
        parts += "a.";
    for (const std::string& text : {parts + "b = 1\n", "[" + parts + "b]\n"}) {
        ASSERT_LE(text.size(), CarDescriptionReader::longestText);
        CarDescriptionReader reader;
        EXPECT_FALSE(reader.readText(text, "deep"));
        EXPECT_EQ(reader.error().text(),
                  "deep, line 1: a: unknown table (the nearest known name is car)");
    }
}

TEST(CarDescription, DocsNameEveryField)
{
    std::ifstream in(TOLVANE_SOURCE_DIRECTORY "/docs/car.md");
    ASSERT_TRUE(in) << "no docs/car.md";
    std::ostringstream text;
    text << in.rdbuf();
    // A row of its table each, with its unit and its values.
    const CarDescription program;
    for (const CarField& field : CarField::all()) {
        const std::string row = "| `" + field.name + "` | " + (*field.unit ? field.unit : "–") +
                                " | " + field.rangeText() + " | " + field.valueText(program) +
                                " | ";
        EXPECT_NE(text.str().find(row), std::string::npos) << row;
    }
}

} // namespace
