/*
 * Renders two popup windows, a centred search panel and a right-aligned sidebar, each holding one
 * list view, on a simulated two-screen desktop. It writes them as PNG pictures in a light and a
 * dark theme. makeWindow puts each list into a DemoContentView, which sizes the window from the
 * list's height plus its border insets, then aligns, lays out and orders the window front.
 * writeInterfaceKitPictures sets up the context, screens and content size before any window
 * exists. For each variant it then switches the theme and the system appearance before rendering,
 * so each picture uses that variant's palette.
 */
#include "Demos/DemoInterfaceKit.h"

#include "Interface/WFAppearance.h"
#include "Interface/WFView.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Renderer.h"
#include "Windows/WFWindow.h"
#include "Windows/WFWindowContentView.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace wfdemo {

namespace {

using plat::Rect;
using plat::gfx::Color;
using plat::gfx::SystemColor;

// Row and title-strip heights in points. listHeight, the row rectangles and the text positions in
// draw all derive from these, so changing one moves both the window size and the drawing.
constexpr double kRowHeight = 30;
constexpr double kTitleHeight = 30;

// matched must not exceed the title's length, because draw calls substr(0, matched) and then
// substr(matched), and the second throws std::out_of_range when its start is past the end.
struct Row {
    std::string title;
    std::size_t matched; // leading characters drawn as a search match
};

// A list of window titles with one selected row, drawn with the appearance's palette.
class DemoListView : public WFView {
public:
    DemoListView(std::string title, std::vector<Row> rows, std::size_t selected)
        : title_(std::move(title)), rows_(std::move(rows)), selected_(selected)
    {
    }

    // The title strip plus one row per entry: the four-row panel gives 30 + 30 × 4 = 150.
    // DemoContentView::height adds the border insets to this.
    double listHeight() const { return kTitleHeight + kRowHeight * static_cast<double>(rows_.size()); }

    void draw(const Rect&, plat::gfx::GraphicsContext& context) override
    {
        // The appearance is read on every draw, so a theme change made before rendering shows up
        // without rebuilding the view. The row font grows with the content size: 13 + 1 = 14
        // points as this demo sets it.
        auto appearance = WFAppearance::currentAppearence();
        const auto font = appearance->uiFontOfSize(13 + appearance->contentSize());
        const auto titleFont = appearance->uiFontOfSize(11);
        context.drawText(title_, titleFont, appearance->outlineRowViewSecondaryLabelColor(), {14, 9});
        const double width = bounds().width();
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            // Row i starts below the title strip: row 1 starts at 30 + 30 = 60.
            const double top = kTitleHeight + kRowHeight * static_cast<double>(i);
            const bool selected = i == selected_;
            if (selected) {
                // The highlight is inset 6 points on each side (width − 12) and rounded by 6. It
                // is filled before the text so that the text lands on top of it.
                context.fill(plat::gfx::BezierPath::roundedRect(Rect(6, top, width - 12, kRowHeight), 6),
                             Color::system(SystemColor::Blue));
            }
            const Row& row = rows_[i];
            const std::string match = row.title.substr(0, row.matched);
            const std::string rest = row.title.substr(row.matched);
            // The rest of the title starts where the matched prefix ends, measured with the same
            // font. With matched 0 the prefix is empty and both parts start at x 14.
            const double matchWidth = plat::gfx::TextMeasurer::current().sizeOf(match, font).width;
            // Places the text (30 − 17) / 2 = 6.5 points below the row's top, which centres a
            // 17-point line in the row.
            const double textTop = top + (kRowHeight - 17) / 2;
            context.drawText(match, font,
                             selected ? appearance->outlineRowViewSelectedHighlightColor()
                                      : appearance->outlineRowViewHighlightColor(),
                             {14, textTop});
            context.drawText(rest, font,
                             selected ? appearance->outlineRowViewSelectedLabelColor()
                                      : appearance->outlineRowViewLabelColor(),
                             {14 + matchWidth, textTop});
        }
    }

private:
    std::string title_;
    std::vector<Row> rows_;
    // Index of the highlighted row. A value past the end highlights nothing, since no row index
    // equals it.
    std::size_t selected_;
};

// A window content view that asks for the height of its list.
class DemoContentView : public WFWindowContentView {
public:
    explicit DemoContentView(std::shared_ptr<DemoListView> list) : list_(std::move(list)) {}

    // The base initialisation runs before the list is added to contentView() and before the style
    // update.
    void didInit() override
    {
        WFWindowContentView::didInit();
        contentView()->addSubview(list_);
        updateStyle();
    }

    // The height the content asks for: the list's own height with the top and bottom border insets
    // around it.
    double height() const override
    {
        const auto insets = borderInsets();
        return insets.top + list_->listHeight() + insets.bottom;
    }

    // After the base layout, the list fills the content view less the same border insets, matching
    // the height answered above.
    void layout() override
    {
        WFWindowContentView::layout();
        const auto insets = borderInsets();
        list_->setFrame(contentView()->bounds().insetBy(insets));
    }

private:
    std::shared_ptr<DemoListView> list_;
};

struct DemoWindow {
    std::shared_ptr<WFWindow> window;
    std::shared_ptr<DemoContentView> content;
};

// The content's corner radius is set before its rounded-corners mask is handed to the window.
// Alignment, width and screen are all set before layoutAnimated(false) and orderFront, which come
// last.
DemoWindow makeWindow(const plat::ui::ScreenRef& screen, const char* horizontal, const char* vertical, double width,
                      double cornerRadius, std::shared_ptr<DemoListView> list)
{
    DemoWindow demo;
    demo.window = std::make_shared<WFWindow>(Rect(), plat::ui::WindowStyleNonactivatingPanel);
    demo.window->setLevel(plat::ui::WindowLevelPopUpMenu);
    demo.content = plat::ui::View::create<DemoContentView>(std::move(list));
    demo.content->setCornerRadius(cornerRadius);
    demo.window->setContentView(demo.content);
    demo.window->setCornerMask(demo.content->roundedCornersMaskImage());
    demo.window->setHorizontalAlignment(horizontal);
    demo.window->setVerticalAlignment(vertical);
    demo.window->setWidth(width);
    demo.window->setDisplayScreen(screen);
    demo.window->layoutAnimated(false);
    demo.window->orderFront();
    return demo;
}

// Formats a rectangle through its stream operator for the printed report.
std::string describe(const Rect& rect)
{
    std::ostringstream out;
    out << rect;
    return out.str();
}

} // namespace

int writeInterfaceKitPictures(const std::filesystem::path& folder)
{
    // With an error_code, create_directories reports failure instead of throwing, and an existing
    // folder is not an error.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "wayfold: cannot create %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }

    // The context lives until the function returns, so the windows and the rendering below all run
    // inside it on a simulated executor.
    plat::Context context(std::make_unique<plat::SimulatedExecutor>());
    auto& application = plat::ui::Application::shared();
    // Both windows are shown on this first 1440×900 screen, and it is the one pictured. The second
    // screen lies to its right.
    const auto screen = plat::ui::Screen::create(Rect(0, 0, 1440, 900), 24, 1);
    application.setScreens({screen, plat::ui::Screen::create(Rect(1440, 0, 1920, 1080), 24, 2)});
    auto appearance = WFAppearance::currentAppearence();
    // Content size 1 makes rows draw at 13 + 1 = 14 points.
    appearance->setContentSize(1);

    // The search panel is 550 wide with corners rounded by 12. Every row has its first 2
    // characters drawn as matched, and the second row (index 1) is selected.
    auto panel = makeWindow(screen, WFWindowHorizontalAlignmentCenter, WFWindowVerticalAlignmentSpotlight, 550, 12,
                            std::make_shared<DemoListView>(
                                "Fast Search: \"te\"",
                                std::vector<Row>{{"Terminal \xE2\x80\x94 ./dev test", 2},
                                                 {"Text Editor \xE2\x80\x94 DESIGN.md", 2},
                                                 {"Telegram \xE2\x80\x94 Wayfold team", 2},
                                                 {"Tetris \xE2\x80\x94 Level 9", 2}},
                                1));
    // The sidebar is 240 wide on the right, with corners rounded by 8. It has no matched prefix,
    // and the third row (index 2) is selected.
    auto sidebar = makeWindow(screen, WFWindowHorizontalAlignmentRight, WFWindowVerticalAlignmentCenter, 240, 8,
                              std::make_shared<DemoListView>(
                                  "Sidebar",
                                  std::vector<Row>{{"Files \xE2\x80\x94 Home", 0},
                                                   {"Browser \xE2\x80\x94 News", 0},
                                                   {"Mail \xE2\x80\x94 Inbox (3)", 0},
                                                   {"Calendar \xE2\x80\x94 Week 51", 0},
                                                   {"Music \xE2\x80\x94 Playing", 0}},
                                  2));

    // Two pixels per point, so the 1440×900 screen becomes a 2880×1800 picture.
    const plat::ui::Renderer renderer(2);
    struct Variant {
        const char* theme;
        const char* name;
    };
    // The variant name picks both the system appearance and the file names, and the theme is set
    // before either picture is rendered.
    for (const Variant variant : {Variant{WFAppearanceNamedVibrantLight, "light"},
                                  Variant{WFAppearanceNamedVibrantDark, "dark"}}) {
        appearance->setTheme(variant.theme);
        application.setSystemAppearance(std::strcmp(variant.name, "dark") == 0 ? plat::gfx::Appearance::Dark
                                                                                : plat::gfx::Appearance::Light);
        const auto screenPath = folder / (std::string("interface-kit-screen-") + variant.name + ".png");
        const auto panelPath = folder / (std::string("interface-kit-panel-") + variant.name + ".png");
        // Stops at the first failed write and returns 1. Pictures already written stay in the
        // folder.
        if (!renderer.writeScreen(*screen, screenPath.string()) ||
            !renderer.writeWindow(*panel.window, panelPath.string())) {
            std::fprintf(stderr, "wayfold: cannot write pictures to %s\n", folder.c_str());
            return 1;
        }
        // Both window frames are printed again for each variant.
        std::printf("interface kit (%s): panel at %s, sidebar at %s\n  wrote %s\n  wrote %s\n", variant.name,
                    describe(panel.window->frame()).c_str(), describe(sidebar.window->frame()).c_str(),
                    screenPath.c_str(), panelPath.c_str());
    }
    return 0;
}

} // namespace wfdemo
