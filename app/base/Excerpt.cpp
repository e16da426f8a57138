#include "app/base/Excerpt.h"

namespace {

std::string printable(const std::string& text, std::size_t most)
{
    std::string s = "'";
    for (std::size_t i = 0; i < text.size() && i < most; ++i) {
        const char c = text[i];
        s += (c >= ' ' && c <= '~') ? c : '?';
    }
    return s + (text.size() > most ? "...'" : "'");
}

} // namespace

std::string Excerpt::quoted(const std::string& text)
{
    return printable(text, length);
}

std::string Excerpt::quotedWhole(const std::string& text)
{
    return printable(text, text.size());
}
