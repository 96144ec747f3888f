#pragma once

namespace plat::ui {
class NamedImages;
}

// The preferences' own pictures, drawn in code, among the application's named
// images: the picture of the two-finger slide from the trackpad's top edge, the
// picture of the system's accessibility settings that the welcome screen shows,
// and the icon of the accessibility alert.
namespace WFPreferencesImages {

// Registers the pictures under their names; registering again replaces them.
void registerImages(plat::ui::NamedImages& images);

} // namespace WFPreferencesImages
