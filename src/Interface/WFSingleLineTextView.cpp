/*
 * Configures a text view for one line of search text and filters its editing. Keys go first to the
 * delegate, commands outside a fixed in-line set are dropped, and the two document-end moves
 * become single-character moves. It can also draw a caret set from outside: setInsertionPointRect
 * and setForceDrawInsertionPoint(true) arm it, and the next viewDidDraw draws it once. The flag
 * and rect share one mutex.
 */
#include "Interface/WFSingleLineTextView.h"

#include "Platform/Graphics/TextMeasurer.h"

#include <set>
#include <string>

WFSingleLineTextView::WFSingleLineTextView() { configure(); }

WFSingleLineTextView::WFSingleLineTextView(const plat::Rect& frame) : plat::ui::TextView(frame) { configure(); }

void WFSingleLineTextView::configure()
{
    setDrawsBackground(false);
    const plat::Size container = containerSize();
    setWidthTracksTextView(false);
    // Only the width changes. The container keeps the height it had before width tracking was
    // turned off.
    setContainerSize({kContainerWidth, container.height});
}

std::shared_ptr<WFSingleLineTextViewDelegate> WFSingleLineTextView::singleLineDelegate() const
{
    return std::dynamic_pointer_cast<WFSingleLineTextViewDelegate>(delegate().lock());
}

plat::Size WFSingleLineTextView::intrinsicContentSize() const
{
    // "Atq" has a capital and a descender, so its height covers the font's full line.
    const double textHeight = plat::gfx::TextMeasurer::current().sizeOf("Atq", font()).height;
    return {kNoIntrinsicMetric, textHeight + 2 * textContainerInset().height};
}

void WFSingleLineTextView::keyDown(const plat::ui::Event& event)
{
    // A key the delegate handles stops here, so the text view never inserts or acts on it.
    if (auto delegate = singleLineDelegate(); delegate && delegate->performKeyEquivalent(event))
        return;
    plat::ui::TextView::keyDown(event);
}

void WFSingleLineTextView::doCommandBySelector(const std::string& command)
{
    static const std::set<std::string> inLine{
        "moveLeft:",           "moveRight:",
        "moveForward:",        "moveBackward:",
        "moveToLeftEndOfLine:", "moveToRightEndOfLine:",
        "moveToBeginningOfParagraph:", "moveToEndOfParagraph:",
        "deleteBackward:",     "deleteForward:",
        "deleteBackwardByDecomposingPreviousCharacter:", "deleteWordBackward:",
        "deleteToBeginningOfLine:",
    };
    // The cancel command keeps the text view's default handling, and in-line moves and deletions
    // run unchanged. A jump to the document's end or start becomes one character forward or
    // backward.
    if (command == "cancelOperation:")
        plat::ui::TextView::doCommandBySelector(command);
    else if (inLine.count(command))
        performCommand(command);
    else if (command == "scrollToEndOfDocument:")
        performCommand("moveForward:");
    else if (command == "scrollToBeginningOfDocument:")
        performCommand("moveBackward:");
    // Anything else (new lines, tabs, vertical and page moves) has no place in one line.
}

bool WFSingleLineTextView::forceDrawInsertionPoint() const
{
    std::lock_guard lock(caretMutex_);
    return forceDrawInsertionPoint_;
}

void WFSingleLineTextView::setForceDrawInsertionPoint(bool force)
{
    {
        std::lock_guard lock(caretMutex_);
        forceDrawInsertionPoint_ = force;
    }
    setNeedsDisplay();
}

plat::Rect WFSingleLineTextView::insertionPointRectToDraw() const
{
    std::lock_guard lock(caretMutex_);
    return forcedInsertionPointRect_;
}

void WFSingleLineTextView::setInsertionPointRect(const plat::Rect& rect)
{
    std::lock_guard lock(caretMutex_);
    forcedInsertionPointRect_ = rect;
}

void WFSingleLineTextView::viewDidDraw(plat::gfx::GraphicsContext& context)
{
    plat::ui::TextView::viewDidDraw(context);
    bool force = false;
    plat::Rect rect;
    {
        std::lock_guard lock(caretMutex_);
        force = forceDrawInsertionPoint_;
        rect = forcedInsertionPointRect_;
        // The flag is cleared in the same locked step that reads it. A forced caret therefore
        // appears on one draw only, and each further draw needs a new request.
        forceDrawInsertionPoint_ = false;
    }
    if (force)
        drawInsertionPoint(rect, insertionPointColor(), true, context);
    if (auto delegate = singleLineDelegate())
        delegate->textViewDidDraw(*this);
}

void WFSingleLineTextView::drawInsertionPoint(const plat::Rect& rect, const plat::gfx::Color& color, bool turnedOn,
                                              plat::gfx::GraphicsContext& context)
{
    plat::ui::TextView::drawInsertionPoint(rect, color, turnedOn, context);
    // Only a caret drawn on is reported to the delegate; the blink-off call is not.
    if (!turnedOn)
        return;
    if (auto delegate = singleLineDelegate())
        delegate->textViewDidDrawInsertionPointInRect(*this, rect);
}
