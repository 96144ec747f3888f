#pragma once

#include "Platform/Graphics/Image.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace plat::ui {

// Images by name, per context: the application's own resources (registered by
// name), the platform's standard images (StandardImages.h) and, for any other
// name, whatever the desktop's provider makes (the simulated desktop draws
// application icons from their handles).
class NamedImages {
public:
    using Provider = std::function<std::shared_ptr<const gfx::Image>(const std::string& name)>;

    static NamedImages& shared();
    // The image of that name; nullptr when neither the resources nor the provider have one.
    static std::shared_ptr<const gfx::Image> imageNamed(const std::string& name) { return shared().find(name); }

    void setImage(const std::string& name, std::shared_ptr<const gfx::Image> image);
    void setProvider(Provider provider) { provider_ = std::move(provider); }
    std::shared_ptr<const gfx::Image> find(const std::string& name);

private:
    std::map<std::string, std::shared_ptr<const gfx::Image>> images_;
    Provider provider_;
};

} // namespace plat::ui
