// Keyed archives: any bytes decode or answer "not decodable"; an archive that
// decodes archives back to the same objects.
#include "FuzzSupport.h"
#include "Platform/Foundation/KeyedArchiver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    wffuzz::quietLog();
    plat::Value::Data archive(data, data + size);
    auto decoded = plat::KeyedUnarchiver::unarchivedObject(archive);
    if (!decoded)
        return 0;
    const auto archived = plat::KeyedArchiver::archivedData(*decoded);
    auto again = plat::KeyedUnarchiver::unarchivedObject(archived);
    if (!again || plat::KeyedArchiver::archivedData(*again) != archived)
        wffuzz::acceptedGarbage("a decoded archive does not survive archiving");
    decoded->toValue();
    return 0;
}
