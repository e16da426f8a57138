#include "tools/drive/HeldRows.h"

#include "app/base/OutputFile.h"

HeldRows::~HeldRows()
{
    if (file != nullptr)
        std::fclose(file);
}

bool HeldRows::write(const std::string& text, std::string& error)
{
    if (file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size())
        return true;
    error = "cannot keep a variant's CSV rows in a temporary file";
    return false;
}

bool HeldRows::copyTo(OutputFile& out, std::string& error)
{
    if (file == nullptr || std::fflush(file) != 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        error = "cannot read a variant's CSV rows back";
        return false;
    }
    char chunk[1 << 16];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        if (!out.write(std::string(chunk, n), error))
            return false;
    return true;
}
