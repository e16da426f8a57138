#include "tools/bench/output/TableReporter.h"

#include <sstream>
#include <string>

namespace {

const char debugWarning[] = "Library was built as DEBUG";
const char debugNote[] =
    "(That means Debian's libbenchmark package was built with its checks on; it does not "
    "apply to tolvane-bench, a " TOLVANE_BUILD_TYPE " build: the library only starts and "
    "stops the clocks.)\n";

} // namespace

bool TableReporter::ReportContext(const Context& context)
{
    std::ostream& err = GetErrorStream();
    std::ostringstream text;
    SetErrorStream(&text);
    const bool ok = ConsoleReporter::ReportContext(context);
    SetErrorStream(&err);

    std::string shown = text.str();
    const size_t warning = shown.find(debugWarning);
    if (warning != std::string::npos) {
        const size_t lineEnd = shown.find('\n', warning);
        shown.insert(lineEnd == std::string::npos ? shown.size() : lineEnd + 1, debugNote);
    }
    err << shown << std::flush;
    return ok;
}
