#pragma once

#include <string>
#include <vector>

namespace plat::ui {

// The user's login items on this desktop: XDG autostart entries
// ($XDG_CONFIG_HOME/autostart/*.desktop). An item is the program its entry's
// command runs; the command is written quoted and escaped as desktop entries
// require, so a path with spaces, quotes, dollars or backslashes runs as it is.
class LoginItems {
public:
    // The user's autostart folder.
    static std::string userAutostartFolder();

    explicit LoginItems(std::string folder = userAutostartFolder());

    // The program paths of every entry that can be read, in file-name order.
    std::vector<std::string> programPaths() const;
    bool contains(const std::string& programPath) const;
    // Writes `<fileName>.desktop` running the program; false (logged) when the
    // path cannot be written safely (a control character) or the file cannot.
    bool add(const std::string& programPath, const std::string& name, const std::string& fileName);
    // Removes every entry that runs the program; answers how many.
    int remove(const std::string& programPath);

    // The command line as an entry's Exec value, and back to its arguments.
    static std::string execValue(const std::vector<std::string>& arguments);
    static std::vector<std::string> arguments(const std::string& execValue);

private:
    std::vector<std::pair<std::string, std::string>> entries() const; // (file, program path)

    std::string folder_;
};

} // namespace plat::ui
