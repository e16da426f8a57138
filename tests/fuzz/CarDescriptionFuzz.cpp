// Fuzz target: a car description as tolvane and tolvane-drive read it, a
// --car FILE and then each --set FIELD=VALUE. The input up to its first
// zero byte is the file; each word after it (the zero bytes part them) is
// a --set. A description that reads, written back as text, reads again to
// the same bits in every field, and so does each field as a recording
// holds it; a --set that reads alone reads as the same field in a file.
// One that does not read gives one printable line that names the file and
// a line in it, or --set.

#include "app/CarDescription.h"
#include "app/CarDescriptionReader.h"
#include "app/CarDescriptionText.h"
#include "app/CarField.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/support/DescriptionBits.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "car description: %s\n", what.c_str());
    std::abort();
}

/// A description unlike the given one in every field, to read over: a
/// field that a reading leaves out keeps this value and shows.
CarDescription unlike(const CarDescription& description)
{
    CarDescription other;
    for (const CarField& field : CarField::all()) {
        field.set(other, field.low);
        if (sameBits(field, other, description))
            field.set(other, field.high);
    }
    return other;
}

void checkSame(const CarDescriptionReader& reader, const CarDescription& expected, const char* how)
{
    if (const CarField* field = firstDifference(reader.description(), expected))
        fail(std::string(how) + ": " + field->name + " reads as " +
             field->valueText(reader.description()) + ", not " + field->valueText(expected));
}

/// The reader's error is one short printable line, and names where: the
/// file (with a line of it, unless the whole file is at fault) or --set.
void checkError(const CarDescriptionReader& reader, const std::string& file,
                const std::string& text)
{
    const CarDescriptionReader::Error& e = reader.error();
    const std::string message = e.text();
    if (!fuzz::isOneLine(message, fuzz::longestReaderMessage))
        fail("the message is not one short printable line: " + message);
    if (e.source == "--car " + file) {
        const long lines = static_cast<long>(std::count(text.begin(), text.end(), '\n')) + 1;
        const bool wholeFile = e.line == 0 && e.field.empty();
        if (!wholeFile && (e.line < 1 || e.line > lines))
            fail("the message names no line of the file's " + std::to_string(lines) + ": " +
                 message);
    } else if (e.source != "--set" || e.line != 0) {
        fail("the message names neither the file nor --set: " + message);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::uint8_t* const end = data + size;
    const std::uint8_t* const fileEnd = std::find(data, end, 0);
    const std::string text(data, fileEnd);
    const std::string& file = fuzz::inputFile(data, text.size());
    std::vector<std::string> sets;
    for (const std::uint8_t* at = fileEnd; at != end;) {
        const std::uint8_t* const wordEnd = std::find(at + 1, end, 0);
        sets.emplace_back(at + 1, wordEnd);
        at = wordEnd;
    }

    CarDescriptionReader reader;
    if (!reader.readOptions(file, sets)) {
        checkError(reader, file, text);
        return 0;
    }
    const CarDescription& read = reader.description();

    // Written as --print-car writes it, and read again.
    CarDescriptionReader written(unlike(read));
    if (!written.readText(CarDescriptionText::of(read), "written") || !written.check())
        fail("the description written back does not read: " + written.error().text());
    checkSame(written, read, "written back");

    // A field a line, as a recording holds the car.
    CarDescriptionReader recorded(unlike(read));
    long line = 0;
    for (const CarField& field : CarField::all())
        if (!recorded.setField(field.name, field.valueText(read), "recorded", ++line))
            fail("the recorded car does not read: " + recorded.error().text());
    checkSame(recorded, read, "recorded");

    for (const std::string& set : sets) {
        CarDescriptionReader alone;
        if (!alone.set(set))
            continue;
        const size_t equals = set.find('=');
        const std::string name = set.substr(0, equals);
        const size_t dot = name.rfind('.');
        CarDescriptionReader inFile;
        if (!inFile.readText("[" + name.substr(0, dot) + "]\n" + name.substr(dot + 1) + " = " +
                                 set.substr(equals + 1) + "\n",
                             "file"))
            fail("--set " + set + " reads, and not in a file: " + inFile.error().text());
        checkSame(inFile, alone.description(), ("--set " + set + " in a file").c_str());
    }
    return 0;
}
