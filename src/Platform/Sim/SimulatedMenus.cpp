/*
 * Stands in for the user at pop-up menus. click runs a callback while the next queued answer, a
 * path of item titles, sits on a stack of running clicks. trackMenu records the menu's titles and
 * shows it in a borderless pop-up-level window drawn by MenuView so whileOpen_ can picture it. It
 * then closes the window and takes the innermost click's answer. follow walks that path through
 * the submenus, updating each through its delegate, and reports how the menu closed through
 * whenClosed_. An answer no menu took is handed back by click.
 */
#include "Platform/Sim/SimulatedMenus.h"

#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <utility>

namespace plat::sim {

namespace {

constexpr double kItemHeight = 22;
constexpr double kSeparatorHeight = 11;
constexpr double kVerticalPadding = 5;
constexpr double kImageSize = 16;
constexpr double kMarkColumn = 22;

gfx::Font menuFont() { return gfx::Font::systemFont(gfx::Font::systemFontSize()); }

// Modifier marks come in a fixed order (control, option, shift, command), followed by the key
// uppercased byte by byte. Command-shift with "s" gives the shift mark, the command mark, then
// "S".
std::string shortcutText(const ui::MenuItem& item)
{
    if (item.keyEquivalent().empty())
        return {};
    std::string text;
    const auto mask = item.keyEquivalentModifierMask();
    if (mask & ui::ModifierControl)
        text += "\xE2\x8C\x83";
    if (mask & ui::ModifierOption)
        text += "\xE2\x8C\xA5";
    if (mask & ui::ModifierShift)
        text += "\xE2\x87\xA7";
    if (mask & ui::ModifierCommand)
        text += "\xE2\x8C\x98";
    std::string key = item.keyEquivalent();
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text + key;
}

// Draws a menu's items as the platform's pop-up menus look: a state mark
// column, an optional 16-point image, the title, the key equivalent at the right.
class MenuView : public ui::View {
public:
    explicit MenuView(ui::Menu& menu) : menu_(menu) {}

    // Flipped, so y grows downwards and rows are laid out from the top.
    bool isFlipped() const override { return true; }

    bool hasImages() const
    {
        return std::any_of(menu_.items().begin(), menu_.items().end(), [](const auto& item) { return item->image(); });
    }
    // Three items and one separator give 10 + 3 × 22 + 11 = 87 points of height. The width is
    // titleX plus the widest title (adding 24 and the shortcut's width where there is one) plus a
    // 20-point margin.
    Size fittingSize() const
    {
        const auto& measurer = gfx::TextMeasurer::current();
        double width = 0;
        double height = 2 * kVerticalPadding;
        for (const auto& item : menu_.items()) {
            height += item->isSeparatorItem() ? kSeparatorHeight : kItemHeight;
            const std::string shortcut = shortcutText(*item);
            double itemWidth = measurer.sizeOf(item->title(), menuFont()).width;
            if (!shortcut.empty())
                itemWidth += 24 + measurer.sizeOf(shortcut, menuFont()).width;
            width = std::max(width, itemWidth);
        }
        return {titleX() + width + 20, height};
    }
    // 22 points without images, or 44 with them (22 + 16 + 6).
    double titleX() const { return kMarkColumn + (hasImages() ? kImageSize + 6 : 0); }

    void draw(const Rect&, gfx::GraphicsContext& context) override
    {
        const auto label = gfx::Color::system(gfx::SystemColor::Label);
        const auto disabled = gfx::Color::system(gfx::SystemColor::TertiaryLabel);
        context.fill(gfx::BezierPath::roundedRect(bounds(), 6), gfx::Color::system(gfx::SystemColor::WindowBackground));
        // Inset by half a point so the outline stays inside the bounds.
        context.stroke(gfx::BezierPath::roundedRect(bounds().insetBy(0.5, 0.5), 6), gfx::Color::system(gfx::SystemColor::Separator));
        const auto& measurer = gfx::TextMeasurer::current();
        double y = kVerticalPadding;
        for (const auto& item : menu_.items()) {
            if (item->isSeparatorItem()) {
                context.fill(Rect(10, y + kSeparatorHeight / 2, bounds().width() - 20, 1),
                             gfx::Color::system(gfx::SystemColor::Separator));
                y += kSeparatorHeight;
                continue;
            }
            const auto color = item->isEnabled() ? label : disabled;
            // Text is centred in the row using the height of "M" in the menu font.
            const double textY = y + (kItemHeight - measurer.sizeOf("M", menuFont()).height) / 2;
            // On, and every other state that is not Off, draw different marks in the mark column.
            if (item->state() != ui::ControlState::Off)
                context.drawText(item->state() == ui::ControlState::On ? "\xE2\x9C\x93" : "\xE2\x80\x93", menuFont(),
                                 color, {8, textY});
            if (auto image = item->image())
                context.drawImage(*image, Rect(kMarkColumn, y + (kItemHeight - kImageSize) / 2, kImageSize, kImageSize));
            context.drawText(item->title(), menuFont(), color, {titleX(), textY});
            if (const std::string shortcut = shortcutText(*item); !shortcut.empty()) {
                const double width = measurer.sizeOf(shortcut, menuFont()).width;
                // Shortcuts are right-aligned 12 points from the edge and always drawn in the
                // disabled colour.
                context.drawText(shortcut, menuFont(), disabled, {bounds().width() - 12 - width, textY});
            }
            if (item->submenu())
                context.drawText("\xE2\x80\xBA", menuFont(), color, {bounds().width() - 16, textY});
            y += kItemHeight;
        }
    }

private:
    ui::Menu& menu_;
};

// The menu's frame moved onto the screen that holds its top left, as the
// platform keeps menus on screen: one with no room at the right opens to the
// left of its point, one with no room below moves up.
Rect onScreen(Rect frame)
{
    const auto& screens = ui::Application::shared().screens();
    const Point topLeft{frame.minX(), frame.maxY()};
    auto screen = std::find_if(screens.begin(), screens.end(), [&](const auto& candidate) {
        return candidate->frame().contains(topLeft);
    });
    if (screen == screens.end())
        return frame;
    const Rect area = (*screen)->frame();
    // On a screen spanning x 0 to 1000, a 200-wide menu at x 900 would end at 1100, so it opens at
    // 700. The clamps then keep it on the screen; one wider or taller than the screen keeps its
    // left or top edge on it. A frame whose top left is on no screen is returned unchanged.
    if (frame.maxX() > area.maxX())
        frame.origin.x -= frame.width();
    frame.origin.x = std::max(area.minX(), std::min(frame.minX(), area.maxX() - frame.width()));
    frame.origin.y = std::min(area.maxY() - frame.height(), std::max(frame.minY(), area.minY()));
    return frame;
}

std::vector<std::string> titlesOf(const ui::Menu& menu)
{
    std::vector<std::string> titles;
    for (const auto& item : menu.items())
        titles.push_back(item->isSeparatorItem() ? "-" : item->title());
    return titles;
}

} // namespace

std::optional<std::vector<std::string>> SimulatedMenus::click(const std::function<void()>& click)
{
    std::optional<std::vector<std::string>> answer;
    // With no answer queued, the click's slot holds nullopt, so any menu it opens is dismissed.
    if (!clickAnswers_.empty()) {
        answer = std::move(clickAnswers_.front());
        clickAnswers_.pop_front();
    }
    // A stack, so a click made inside another click's callback gets its own slot.
    runningClicks_.push_back(std::move(answer));
    click();
    // Clicks inside this one have come and gone by now, so the last slot is this click's.
    std::optional<std::vector<std::string>> unused = std::move(runningClicks_.back());
    runningClicks_.pop_back();
    return unused;
}

std::shared_ptr<ui::MenuItem> SimulatedMenus::trackMenu(ui::Menu& menu, Point location)
{
    opened_.push_back(titlesOf(menu));
    auto view = ui::View::create<MenuView>(menu);
    const Size size = view->fittingSize();
    // `location` is the menu's top left; windows are placed by their bottom left.
    auto window = std::make_shared<ui::Window>(onScreen(Rect(location.x, location.y - size.height, size.width, size.height)),
                                               ui::WindowStyleBorderless);
    window->setLevel(ui::WindowLevelPopUpMenu);
    window->setOpaque(false);
    window->setBackgroundColor(gfx::Color::system(gfx::SystemColor::Clear));
    window->setContentView(view);
    window->orderFront();
    if (whileOpen_)
        whileOpen_(menu, *window);

    window->orderOut();
    window->close();
    std::optional<std::vector<std::string>> answer;
    // Exchanging leaves nullopt behind. click then hands back nothing for a used answer, and a
    // second menu in the same click finds no answer.
    if (!runningClicks_.empty())
        answer = std::exchange(runningClicks_.back(), std::nullopt);
    if (!answer) {
        closed("the menu was dismissed: no answer was waiting");
        return nullptr;
    }
    return follow(menu, *answer);
}

void SimulatedMenus::closed(const std::string& how) const
{
    if (whenClosed_)
        whenClosed_(how);
}

std::shared_ptr<ui::MenuItem> SimulatedMenus::follow(ui::Menu& menu, const std::vector<std::string>& titles)
{
    // An empty path dismisses the menu without choosing anything.
    if (titles.empty()) {
        closed("the menu was dismissed");
        return nullptr;
    }
    // Follow the titles through the submenus, which update as they open.
    std::string chosenPath;
    std::shared_ptr<ui::MenuItem> chosen;
    ui::Menu* current = &menu;
    for (const auto& title : titles) {
        // Grows to "File" › "Open" so messages can name how far the path got.
        chosenPath += (chosenPath.empty() ? "\"" : " › \"") + title + "\"";
        // Null here means the previous title was an entry without a submenu.
        if (!current) {
            closed("the menu was dismissed: " + chosenPath + " is past an entry without a submenu");
            return nullptr;
        }
        chosen = current->itemWithTitle(title);
        if (!chosen) {
            closed("the menu was dismissed: it has no entry " + chosenPath);
            return nullptr;
        }
        if (!chosen->isEnabled()) {
            closed("the menu was dismissed: the entry " + chosenPath + " is disabled");
            return nullptr;
        }
        current = chosen->submenu().get();
        if (current) {
            // The delegate updates the submenu before the next title is looked up, so entries it
            // adds can be chosen.
            if (auto delegate = current->delegate())
                delegate->menuNeedsUpdate(*current);
            opened_.push_back(titlesOf(*current));
        }
    }
    // A path must end on an entry without a submenu. ["File", "Open Recent"] is dismissed if Open
    // Recent has a submenu.
    if (current) {
        closed("the menu was dismissed: the entry " + chosenPath + " only opens a submenu");
        return nullptr;
    }
    closed("chose " + chosenPath);
    return chosen;
}

} // namespace plat::sim
