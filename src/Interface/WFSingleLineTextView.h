#pragma once

#include "Platform/UI/TextView.h"

#include <memory>
#include <mutex>

class WFSingleLineTextView;

// The search field's delegate (the panels controller): it sees every key first
// and learns where the caret was drawn.
class WFSingleLineTextViewDelegate : public plat::ui::TextViewDelegate {
public:
    // True when the delegate handled the key.
    virtual bool performKeyEquivalent(const plat::ui::Event& event) = 0;
    virtual void textViewDidDrawInsertionPointInRect(WFSingleLineTextView& textView, const plat::Rect& rect) = 0;
    virtual void textViewDidDraw(WFSingleLineTextView& textView) = 0;
};

// The panel's one-line search field. It never wraps, allows only in-line
// editing commands, and can draw, once, a caret it does not own: the focused
// field's caret mirrored on the other screens' panels.
class WFSingleLineTextView : public plat::ui::TextView {
public:
    // Wide enough that no search text ever wraps.
    static constexpr double kContainerWidth = 100000;

    WFSingleLineTextView();
    explicit WFSingleLineTextView(const plat::Rect& frame);

    std::shared_ptr<WFSingleLineTextViewDelegate> singleLineDelegate() const;

    // Height of "Atq" in the view's font plus the vertical insets; no intrinsic width.
    plat::Size intrinsicContentSize() const override;

    void keyDown(const plat::ui::Event& event) override;
    void doCommandBySelector(const std::string& command) override;

    bool forceDrawInsertionPoint() const;
    void setForceDrawInsertionPoint(bool force);
    plat::Rect insertionPointRectToDraw() const;
    void setInsertionPointRect(const plat::Rect& rect);

    // Runs after the view drew: the forced caret (once), then the delegate's `textViewDidDraw`.
    void viewDidDraw(plat::gfx::GraphicsContext& context) override;
    void drawInsertionPoint(const plat::Rect& rect, const plat::gfx::Color& color, bool turnedOn,
                            plat::gfx::GraphicsContext& context) override;

private:
    void configure();

    mutable std::mutex caretMutex_;
    plat::Rect forcedInsertionPointRect_;
    bool forceDrawInsertionPoint_ = false;
};
