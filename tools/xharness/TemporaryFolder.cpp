/*
 * Makes a uniquely named folder and deletes it with its contents on destruction.
 */
#include "tools/xharness/TemporaryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder(const std::string& prefix)
{
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    if (error)
        base = "/tmp";
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the six X in pattern itself, so the final name is known only afterwards.
    if (mkdtemp(pattern.data()) != nullptr)
        dir = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    // With an error_code, a failed removal does not throw out of the destructor.
    std::error_code error;
    if (!dir.empty())
        fs::remove_all(dir, error);
}
