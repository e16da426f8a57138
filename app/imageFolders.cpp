#include "app/imageFolders.h"

#include <Inventor/SoInput.h>

#include <filesystem>
#include <system_error>

void addInstalledImageFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return;
    const std::filesystem::path folder = program.parent_path().parent_path() / TOLVANE_DATA_SUBDIR;
    if (std::filesystem::is_directory(folder, error))
        SoInput::addDirectoryLast(folder.string().c_str());
}
