// The defaults file: any bytes load without a crash; a file that loads keeps
// every value it held through the file's own encoding.
#include "FuzzSupport.h"
#include "Platform/Foundation/JsonCoding.h"
#include "Platform/Foundation/UserDefaults.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    wffuzz::quietLog();
    wffuzz::emptyScratchFolder();
    const auto file = wffuzz::scratchFolder() / "defaults.json";
    wffuzz::writeFile(file, data, size);
    auto defaults = plat::UserDefaults::create(file);
    const bool accepted = std::filesystem::exists(file);
    for (auto& [key, value] : defaults->persistentDomain()) {
        if (!accepted)
            wffuzz::acceptedGarbage("a file moved aside left values behind");
        const auto encoded = plat::jsoncoding::encodeValue(value);
        auto again = plat::jsoncoding::decodeValue(encoded);
        if (!again || plat::jsoncoding::encodeValue(*again) != encoded)
            wffuzz::acceptedGarbage("a loaded value does not survive its encoding");
        defaults->integerForKey(key);
        defaults->boolForKey(key);
        defaults->stringForKey(key);
        defaults->doubleForKey(key);
    }
    return 0;
}
