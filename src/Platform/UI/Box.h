#pragma once

#include "Platform/UI/View.h"

#include <memory>
#include <string>

namespace plat::ui {

// A bordered frame around one content view, with an optional title above the
// border. The content view fills the box inside the border, the margins and
// (when there is one) the title.
class Box : public View {
public:
    using View::View;

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    Size contentViewMargins() const { return margins_; }
    void setContentViewMargins(Size margins);
    const std::shared_ptr<View>& contentView() const { return contentView_; }
    // Replaces the content view (nullptr: none).
    void setContentView(std::shared_ptr<View> view);

    // The rectangle the border is drawn on, and the one the content view gets.
    Rect borderRect() const;
    Rect contentRect() const;

    bool isFlipped() const override { return true; }
    void layout() override;
    void draw(const Rect& dirtyRect, gfx::GraphicsContext& context) override;

private:
    double titleHeight() const;

    std::string title_;
    Size margins_{5, 5};
    std::shared_ptr<View> contentView_;
};

} // namespace plat::ui
