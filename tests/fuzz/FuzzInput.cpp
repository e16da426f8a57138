#include "tests/fuzz/FuzzInput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fuzz {

namespace fs = std::filesystem;

const std::string& inputFile(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = [] {
        std::string pattern = (fs::temp_directory_path() / "tolvane-fuzz-input-XXXXXX").string();
        const int fd = mkstemp(pattern.data());
        if (fd < 0) {
            std::perror("tolvane fuzz: no temporary input file");
            std::abort();
        }
        close(fd);
        // Removed when the process ends, however many inputs it ran.
        static struct Remove {
            std::string path;
            ~Remove() { unlink(path.c_str()); }
        } remove{pattern};
        return pattern;
    }();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) {
        std::perror("tolvane fuzz: cannot write the input file");
        std::abort();
    }
    return path;
}

namespace {

/// A folder of the fuzz target's own, made empty at the first call and the
/// working directory from then on, holding a script, a recording, a car
/// description and a folder for the command lines to name.
void enterScratchFolder()
{
    static bool entered = false;
    if (entered)
        return;
    entered = true;
    std::string pattern = (fs::temp_directory_path() / "tolvane-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
        std::perror("tolvane fuzz: no scratch folder");
        std::abort();
    }
    fs::create_directory("shots");
    std::ofstream("drive.txt") << "up 1; none 0.5\n";
    std::ofstream("session.rec") << "tolvane-recording 2\nprogram x\n";
    std::ofstream("car.toml") << "[car.drive]\ntorque = 340\n";
    // Removed when the process ends, with whatever the inputs left in it.
    static struct Remove {
        std::string path;
        ~Remove()
        {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } remove{pattern};
}

} // namespace

CommandLine::CommandLine(const char* program, const std::uint8_t* data, std::size_t size)
{
    enterScratchFolder();
    constexpr std::size_t maxWords = 32;
    words = {program};
    std::string word;
    auto add = [this, &word] {
        const bool outside = (!word.empty() && (word[0] == '/' || word[0] == '~')) ||
                             word.find("..") != std::string::npos ||
                             word.find("=/") != std::string::npos ||
                             word.find("=~") != std::string::npos;
        if (!outside && words.size() <= maxWords)
            words.push_back(word);
        word.clear();
    };
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            add();
        else
            word += static_cast<char>(data[i]);
    }
    add();
    for (std::string& w : words)
        pointers.push_back(w.data());
    pointers.push_back(nullptr);
}

bool isOneLine(const std::string& message, std::size_t longest)
{
    if (message.empty() || message.size() > longest)
        return false;
    for (char c : message)
        if (c < ' ' || c > '~')
            return false;
    return true;
}

} // namespace fuzz
