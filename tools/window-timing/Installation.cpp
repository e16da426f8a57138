#include "tools/window-timing/Installation.h"

#include <filesystem>
#include <system_error>

Installation::Installation()
    : program(TOLVANE_PROGRAM), folder(TOLVANE_DATA_DIRECTORY), swapLog(TOLVANE_SWAP_LOG_LIBRARY)
{
    std::error_code error;
    const std::filesystem::path bin =
        std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    const std::filesystem::path installed = bin.parent_path() / TOLVANE_SWAP_LOG_INSTALLED;
    if (error || !std::filesystem::exists(installed, error))
        return;
    program = (bin / "tolvane").string();
    folder = (bin.parent_path() / TOLVANE_DATA_INSTALLED).string();
    swapLog = installed.string();
}

const Installation& Installation::found()
{
    static const Installation installation;
    return installation;
}
