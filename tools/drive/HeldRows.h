#pragma once

#include <cstdio>
#include <string>

class OutputFile;

/// A variant's rows of the CSV, kept aside in a temporary file until every
/// variant has ended: the CSV lists the variants one after another.
class HeldRows {
public:
    HeldRows() : file(std::tmpfile()) {}
    ~HeldRows();
    HeldRows(const HeldRows&) = delete;
    HeldRows& operator=(const HeldRows&) = delete;

    bool write(const std::string& text, std::string& error);
    /// Hands every row kept to out.
    bool copyTo(OutputFile& out, std::string& error);

private:
    std::FILE* file;
};
