#pragma once

#include <string>

class QImage;

/// Writes a picture as one OutputFile: encoded in memory first, so that a
/// regular file is replaced only by a complete picture.
class ImageFile {
public:
    /// format is Qt's ("PNG", "JPEG"); quality 0 to 100, or -1 for Qt's
    /// default. On failure error is one phrase ("cannot write 'x': ...").
    static bool save(const std::string& path, const QImage& image, const char* format, int quality,
                     std::string& error);
};
