#include "tools/support/ImageFile.h"

#include "app/base/OutputFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

bool ImageFile::save(const std::string& path, const QImage& image, const char* format, int quality,
                     std::string& error)
{
    if (image.isNull()) {
        error = "cannot write '" + path + "': nothing rendered";
        return false;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality)) {
        error = "cannot write '" + path + "': the " + format + " encoder failed";
        return false;
    }
    OutputFile file;
    return file.open(path, error) &&
           file.write(bytes.constData(), static_cast<size_t>(bytes.size()), error) &&
           file.commit(error);
}
