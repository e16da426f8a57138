// The README's lists of keys, which a newcomer reads before starting the
// program, against the descriptions that the panel and --help are written
// from: a key added, renamed or dropped in one and not in the other fails.

#include "app/keyTable.h"
#include "tests/support/FileText.h"
#include "window/WindowKeys.h"
#include "window/WindowMouse.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

/// The first column of each table in the README's "## Controls" section,
/// without the header rows.
std::vector<std::vector<std::string>> controlsTables(const std::string& readme)
{
    std::istringstream in(readme);
    std::vector<std::vector<std::string>> tables;
    bool inSection = false, inTable = false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0)
            inSection = line == "## Controls";
        const bool row = inSection && line.rfind("|", 0) == 0;
        if (row && !inTable)
            tables.emplace_back();
        inTable = row;
        if (!row || line.rfind("|---", 0) == 0 || line.rfind("| key |", 0) == 0)
            continue;
        const size_t end = line.find(" |", 2);
        tables.back().push_back(line.substr(2, end - 2));
    }
    return tables;
}

void addOnce(std::vector<std::string>& rows, const std::string& row)
{
    if (rows.empty() || rows.back() != row)
        rows.push_back(row);
}

std::string listed(const std::vector<std::string>& rows)
{
    std::string text;
    for (const std::string& row : rows)
        text += "\n  " + row;
    return text;
}

TEST(KeyHelp, TheReadmeListsTheKeysThatHelpAndThePanelList)
{
    const std::string readme = fileText(TOLVANE_SOURCE_DIRECTORY "/README.md");
    ASSERT_FALSE(readme.empty()) << "README.md not read";
    const std::vector<std::vector<std::string>> tables = controlsTables(readme);
    ASSERT_EQ(tables.size(), 2u) << "the key table's and the window's, under ## Controls";

    // The key table: --help's rows, then the entries that command nothing
    // as the panel names them.
    std::vector<std::string> keyTableRows, idle;
    for (const KeyTableEntry& e : keyTable) {
        if (e.helpKeys != nullptr)
            addOnce(keyTableRows, e.helpKeys);
        else
            addOnce(idle, e.panelKeys);
    }
    ASSERT_EQ(idle.size(), 1u) << listed(idle);
    keyTableRows.push_back(idle.front());

    std::vector<std::string> windowRows;
    for (const KeyHelp& row : WindowKeys::usage())
        windowRows.push_back(row.keys);
    windowRows.push_back(WindowMouse::usage().keys);

    const struct {
        const char* name;
        const std::vector<std::string>& readme;
        const std::vector<std::string>& program;
    } cases[] = {
        {"the key table", tables[0], keyTableRows},
        {"the window's keys", tables[1], windowRows},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.readme, c.program) << c.name << ": README.md lists" << listed(c.readme)
                                       << "\nand the program" << listed(c.program);
}

} // namespace
