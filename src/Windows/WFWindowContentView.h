#pragma once

#include "Platform/Foundation/LockedValue.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/VisualEffectView.h"

#include <atomic>
#include <memory>
#include <mutex>

// The base content view of the panel and sidebar windows: a translucent
// backdrop whose material follows the light or dark appearance, a rounded
// corner mask whose corners follow the window's horizontal alignment, border
// insets and an inner container for the subclasses' views. Make it with
// `plat::ui::View::create<T>()`.
class WFWindowContentView : public plat::ui::VisualEffectView {
public:
    // k of the cubic quarter-circle approximation, used twice per corner.
    static constexpr double kCornerCurve = 0.55228474983079;

    explicit WFWindowContentView(const plat::Rect& frame = {});
    ~WFWindowContentView() override;

    void didInit() override;

    std::shared_ptr<plat::ui::View> contentView() const { return contentView_; }
    double cornerRadius() const { return cornerRadius_.load(); }
    void setCornerRadius(double radius) { cornerRadius_.store(radius); }
    plat::EdgeInsets borderInsets() const;
    void setBorderInsets(const plat::EdgeInsets& insets);
    // The content height the window asks for; subclasses answer their own.
    virtual double height() const { return 0; }
    double contentWidth() const { return contentWidth_; }
    void setContentWidth(double width);

    virtual void updateMask();
    virtual void updateStyle();
    void viewDidChangeEffectiveAppearance() override;

    std::shared_ptr<plat::gfx::Image> roundedCornersMaskImage() const;
    plat::gfx::BezierPath borderPathForRect(const plat::Rect& rect) const;

    void layout() override;

private:
    std::shared_ptr<plat::ui::View> contentView_;
    std::atomic<double> cornerRadius_{9};
    plat::LockedValue<plat::EdgeInsets> borderInsets_{plat::EdgeInsets{4, 0, 4, 0}};
    double contentWidth_ = 0;
    plat::ObserverToken frameObservation_;
};
