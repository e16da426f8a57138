#include "tools/drive/FrameFiles.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr char prefix[] = "frame-";
constexpr char suffix[] = ".png";
/// Digits of the number at least; more past frame 99999.
constexpr int digits = 5;

} // namespace

std::string FrameFiles::path(const std::string& folder, long number)
{
    char name[40];
    std::snprintf(name, sizeof name, "%s%0*ld%s", prefix, digits, number, suffix);
    return (fs::path(folder) / name).string();
}

long FrameFiles::number(const std::string& name)
{
    const size_t start = std::strlen(prefix);
    const size_t end = name.size() - std::strlen(suffix);
    if (name.size() < start + digits + std::strlen(suffix) || name.compare(0, start, prefix) != 0 ||
        name.compare(end, std::string::npos, suffix) != 0)
        return 0;
    const std::string number = name.substr(start, end - start);
    // As path() writes them: no sign, no spaces, at most 18 digits.
    if (number.size() > 18 || number.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::stol(number);
}

bool FrameFiles::removeAfter(const std::string& folder, long last, std::string& error)
{
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (number(entry.path().filename().string()) <= last)
            continue;
        const fs::file_status status = entry.symlink_status(ec);
        if (!fs::is_regular_file(status) && !fs::is_symlink(status))
            continue;
        if (!fs::remove(entry.path(), ec)) {
            error =
                "cannot remove the earlier frame '" + entry.path().string() + "': " + ec.message();
            return false;
        }
    }
    if (ec) {
        error = "cannot read the folder '" + folder + "': " + ec.message();
        return false;
    }
    return true;
}
