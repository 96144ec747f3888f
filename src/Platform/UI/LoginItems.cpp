/*
 * Reads and writes XDG autostart entries in one folder. Writing quotes the program path into an
 * Exec value, escapes it as a key-file string and writes a hidden temporary file that is renamed
 * over the target. Reading takes each .desktop file's first Exec line, undoes both layers and
 * keeps the first argument as the program; entries feeds programPaths, contains and remove.
 */
#include "Platform/UI/LoginItems.h"

#include "Platform/Foundation/Log.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace plat::ui {

namespace {

constexpr char kExecKey[] = "Exec=";

// A key file's string value keeps backslashes as "\\".
std::string escapeStringValue(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

std::string unescapeStringValue(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A trailing lone backslash is kept; otherwise \s, \n, \t and \r become their characters
        // and any other escaped character stands for itself, so a doubled backslash gives one.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
    }
    return out;
}

bool hasControlCharacter(const std::string& text)
{
    // Bytes below 0x20 and DEL count; bytes above 127 pass, since the lambda takes unsigned char.
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

} // namespace

std::string LoginItems::userAutostartFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config)
        return (fs::path(config) / "autostart").string();
    const char* home = std::getenv("HOME");
    return (fs::path(home ? home : ".") / ".config" / "autostart").string();
}

LoginItems::LoginItems(std::string folder) : folder_(std::move(folder)) {}

std::string LoginItems::execValue(const std::vector<std::string>& arguments)
{
    // Every argument in double quotes, with the four characters the quotes keep
    // special escaped, and "%" doubled so it is never read as a field code.
    std::string command;
    for (const auto& argument : arguments) {
        if (!command.empty())
            command += ' ';
        command += '"';
        for (char c : argument) {
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                command += '\\';
            // Example: the argument /a b/50%$x becomes "/a b/50%%\$x", and the key-file escaping
            // then doubles that backslash.
            command += c;
            if (c == '%')
                command += '%';
        }
        command += '"';
    }
    return escapeStringValue(command);
}

std::vector<std::string> LoginItems::arguments(const std::string& execValue)
{
    // The key-file layer is undone first, then the quoting, inside which a backslash takes the
    // next character literally.
    const std::string command = unescapeStringValue(execValue);
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (quoted) {
            if (c == '\\' && i + 1 < command.size())
                current += command[++i];
            else if (c == '"')
                quoted = false;
            else
                current += c;
        } else if (c == '"') {
            // A quote starts or continues the current argument, so "" yields an empty argument and
            // a"b"c joins into abc.
            quoted = inArgument = true;
        } else if (c == ' ' || c == '\t') {
            if (inArgument)
                arguments.push_back(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
        // Checked in and out of quotes, so "%%" reads as one "%" either way; a lone "%" is kept.
        if (c == '%' && i + 1 < command.size() && command[i + 1] == '%')
            ++i; // "%%" is one "%"
    }
    if (inArgument)
        arguments.push_back(current);
    return arguments;
}

std::vector<std::pair<std::string, std::string>> LoginItems::entries() const
{
    std::vector<std::pair<std::string, std::string>> found;
    std::error_code error;
    // A missing or unreadable folder leaves error set and yields no entries.
    for (const auto& file : fs::directory_iterator(folder_, error)) {
        if (file.path().extension() != ".desktop")
            continue;
        std::ifstream in(file.path());
        std::string line;
        while (std::getline(in, line)) {
            // Only the first Exec line counts; an entry whose command splits into no arguments is
            // skipped.
            if (line.rfind(kExecKey, 0) != 0)
                continue;
            const auto args = arguments(line.substr(sizeof(kExecKey) - 1));
            if (!args.empty())
                found.emplace_back(file.path().string(), args.front());
            break;
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> LoginItems::programPaths() const
{
    std::vector<std::string> paths;
    for (const auto& [file, program] : entries())
        paths.push_back(program);
    return paths;
}

bool LoginItems::contains(const std::string& programPath) const
{
    const auto paths = programPaths();
    return std::find(paths.begin(), paths.end(), programPath) != paths.end();
}

bool LoginItems::add(const std::string& programPath, const std::string& name, const std::string& fileName)
{
    // Rejects a control character, which would break the entry's lines, and a file name that is
    // empty, holds a slash or starts with a dot, which covers "..".
    if (hasControlCharacter(programPath) || hasControlCharacter(name) || fileName.empty() ||
        fileName.find('/') != std::string::npos || fileName.front() == '.') {
        Log::error("Login item not written: a path, name or file name it cannot hold");
        return false;
    }
    std::error_code error;
    fs::create_directories(folder_, error);
    const fs::path target = fs::path(folder_) / (fileName + ".desktop");
    const fs::path temporary = fs::path(folder_) / ("." + fileName + ".desktop.tmp");
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << "[Desktop Entry]\nType=Application\nName=" << escapeStringValue(name) << '\n'
            << kExecKey << execValue({programPath}) << "\nX-GNOME-Autostart-enabled=true\n";
        // The stream is flushed inside this block and closed at its end, so the whole entry is
        // written before the rename.
        if (!out.flush()) {
            Log::error("Login item not written: ", temporary.string());
            return false;
        }
    }
    // The finished file replaces the target in one rename, so the target is never seen
    // half-written; on failure the temporary is removed.
    fs::rename(temporary, target, error);
    if (error) {
        Log::error("Login item not written: ", target.string(), ": ", error.message());
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

int LoginItems::remove(const std::string& programPath)
{
    int removed = 0;
    for (const auto& [file, program] : entries()) {
        std::error_code error;
        // Every matching entry is removed, not only the first; a removal that fails is not
        // counted.
        if (program == programPath && fs::remove(file, error))
            ++removed;
    }
    return removed;
}

} // namespace plat::ui
