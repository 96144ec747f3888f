#include "Platform/Graphics/Font.h"

namespace plat::gfx {

// Prints family, point size and the weight's enumerator number; Semibold prints as weight 2.
std::ostream& operator<<(std::ostream& out, const Font& font)
{
    return out << "Font(" << font.family << ", " << font.pointSize << ", weight " << static_cast<int>(font.weight)
               << ")";
}

} // namespace plat::gfx
