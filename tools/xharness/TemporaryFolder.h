#pragma once

#include <string>

/// A new, empty folder under the temporary directory (TMPDIR, else /tmp),
/// removed with everything in it when the object ends, also when the test
/// that made it fails on the way.
class TemporaryFolder {
public:
    /// prefix begins the folder's name, e.g. "tolvane-test".
    explicit TemporaryFolder(const std::string& prefix = "tolvane-test");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    /// The folder's path; empty if it could not be made.
    const std::string& path() const { return dir; }
    std::string operator/(const std::string& name) const { return dir + "/" + name; }

private:
    std::string dir;
};
