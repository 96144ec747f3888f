#include "Platform/Foundation/Bundle.h"

namespace plat {

const BundleInfo& mainBundle()
{
    static const BundleInfo info{WF_BUNDLE_IDENTIFIER, "Wayfold", WF_BUNDLE_VERSION, WF_SHORT_VERSION,
                                  "Copyright © 2026 The Wayfold developers."};
    return info;
}

} // namespace plat
