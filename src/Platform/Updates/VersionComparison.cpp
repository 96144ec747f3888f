#include "Platform/Updates/VersionComparison.h"

#include <cctype>
#include <vector>

namespace plat::upd {

namespace {

enum class PartKind { Number, Letters, Separator };

struct Part {
    PartKind kind;
    std::string text;
};

PartKind kindOf(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    if (std::isdigit(byte))
        return PartKind::Number;
    if (std::isalpha(byte) || byte >= 0x80)
        return PartKind::Letters;
    return PartKind::Separator;
}

std::vector<Part> parts(const std::string& version)
{
    std::vector<Part> result;
    for (char c : version) {
        const PartKind kind = kindOf(c);
        // Every separator stands alone; digits and letters gather into runs.
        if (!result.empty() && result.back().kind == kind && kind != PartKind::Separator)
            result.back().text += c;
        else
            result.push_back({kind, std::string(1, c)});
    }
    return result;
}

int compareNumbers(std::string a, std::string b)
{
    a.erase(0, std::min(a.find_first_not_of('0'), a.size()));
    b.erase(0, std::min(b.find_first_not_of('0'), b.size()));
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a < b ? -1 : (a > b ? 1 : 0);
}

int compareParts(const Part& a, const Part& b)
{
    if (a.kind == b.kind) {
        if (a.kind == PartKind::Number)
            return compareNumbers(a.text, b.text);
        if (a.kind == PartKind::Letters)
            return a.text < b.text ? -1 : (a.text > b.text ? 1 : 0);
        return 0; // separators of any kind are equal
    }
    // Letters mark a pre-release, so they lose to a number or a separator
    // ("1.0b3" < "1.0.1"); a number beats a separator.
    auto rank = [](PartKind kind) { return kind == PartKind::Number ? 2 : kind == PartKind::Separator ? 1 : 0; };
    return rank(a.kind) < rank(b.kind) ? -1 : 1;
}

// What it means for `longer` to go on after the common parts: newer when it goes
// on with a number, older when it goes on with letters (a pre-release).
int compareTail(const std::vector<Part>& longer, std::size_t from)
{
    for (std::size_t i = from; i < longer.size(); ++i) {
        if (longer[i].kind == PartKind::Number)
            return 1;
        if (longer[i].kind == PartKind::Letters)
            return -1;
    }
    return 0;
}

} // namespace

int compareVersions(const std::string& a, const std::string& b)
{
    const std::vector<Part> left = parts(a);
    const std::vector<Part> right = parts(b);
    const std::size_t common = std::min(left.size(), right.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (const int order = compareParts(left[i], right[i]); order != 0)
            return order;
    }
    if (left.size() > common)
        return compareTail(left, common);
    if (right.size() > common)
        return -compareTail(right, common);
    return 0;
}

} // namespace plat::upd
