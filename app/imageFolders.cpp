#include "app/imageFolders.h"

#include <Inventor/SoInput.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

void addImageFolders()
{
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return;
    const fs::path installed = program.parent_path().parent_path() / TOLVANE_DATA_SUBDIR;
    if (fs::is_directory(installed, error))
        SoInput::addDirectoryLast(installed.string().c_str());
    // Only a program in the build tree: an installed one must not depend on
    // a source tree that may have moved on or gone.
    if (fs::equivalent(program.parent_path(), TOLVANE_BUILD_DIRECTORY, error) &&
        fs::is_directory(TOLVANE_SOURCE_DATA_DIRECTORY, error))
        SoInput::addDirectoryLast(TOLVANE_SOURCE_DATA_DIRECTORY);
}
