/*
 * Decides whether a path sits on a mounted disk image by scanning a mount table line by line. Each
 * line's mount point is unescaped and tested as a whole-component prefix of the path, and the
 * longest match so far sets the answer; an unreadable table or no match answers false.
 */
#include "Platform/UI/DiskImage.h"

#include <fstream>
#include <sstream>

namespace plat::ui {

namespace {

// The mount table writes space, tab, newline and backslash as octal escapes ("\040").
std::string unescapeMountField(const std::string& field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Only a backslash followed by three octal digits is an escape, so "\040" becomes a space
        // and any other backslash is kept.
        const bool octal = field[i] == '\\' && i + 3 < field.size() &&
                           field.substr(i + 1, 3).find_first_not_of("01234567") == std::string::npos;
        if (octal) {
            out += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

bool isUnder(const std::string& path, const std::string& mountPoint)
{
    if (mountPoint == "/")
        return !path.empty() && path.front() == '/';
    return path.rfind(mountPoint, 0) == 0 && (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

} // namespace

bool isOnDiskImage(const std::string& path, const std::string& mountTable)
{
    std::ifstream table(mountTable);
    std::string line;
    std::size_t bestLength = 0;
    bool onImage = false;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint, type;
        if (!(fields >> device >> mountPoint >> type))
            continue;
        mountPoint = unescapeMountField(mountPoint);
        // An equal length is not skipped, so a later line for the same mount point replaces an
        // earlier one.
        if (!isUnder(path, mountPoint) || mountPoint.size() < bestLength)
            continue;
        bestLength = mountPoint.size();
        onImage = device.rfind("/dev/loop", 0) == 0 || type == "iso9660" || type == "udf" || type == "squashfs";
    }
    return onImage;
}

} // namespace plat::ui
