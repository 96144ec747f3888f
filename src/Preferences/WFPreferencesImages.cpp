/*
 * Draws three pictures in code and registers them as named images for the preferences screens and
 * the accessibility alert: a trackpad with a two-finger slide, a mock of the system's
 * accessibility settings window, and an alert icon. Each picture is an Image of a fixed size whose
 * handler draws into the rect it is given and returns true. The handler runs against whatever
 * context the Image supplies. Small helpers draw shared shapes: a circle, the accessibility
 * figure, and a list checkbox. The figure appears in both the icon and the settings mock.
 * registerImages stores each picture under the name constant that its consuming controller
 * declares, so drawer and reader agree on the key.
 */
#include "Preferences/WFPreferencesImages.h"

#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/NamedImages.h"
#include "Preferences/WFAccessibilityAlertWindowController.h"
#include "Preferences/WFPreferencesAccessibilityApiAccessViewController.h"
#include "Preferences/WFPreferencesGesturesViewController.h"

#include <string>

namespace {

using plat::Point;
using plat::Rect;
using plat::gfx::BezierPath;
using plat::gfx::Color;
using plat::gfx::Font;
using plat::gfx::FontWeight;

// A rounded rect whose corner radius equals half its side is a circle. For centre (10, 10) and
// radius 6, the bounding square is (4, 4, 12, 12) with corner radius 6.
BezierPath circle(Point centre, double radius)
{
    return BezierPath::roundedRect(Rect(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius), radius);
}

// A trackpad seen from above: two fingertips on its top edge at the right end,
// and the way they slide down.
std::shared_ptr<plat::gfx::Image> doubleTouchSwitchGesturePicture()
{
    // The drawings place the top edge at minY. Here the pad is the 120 × 80 area inset to x 6…114
    // and y 4…76.
    return plat::gfx::Image::withSize({120, 80}, true, [](const Rect& rect, plat::gfx::GraphicsContext& context) {
        const Rect pad = rect.insetBy(6, 4);
        context.fill(BezierPath::roundedRect(pad, 8), Color::calibratedRGB(0.93, 0.93, 0.94));
        context.stroke(BezierPath::roundedRect(pad, 8), Color::calibratedRGB(0.62, 0.63, 0.66), 1.5);

        const Color finger = Color::calibratedRGB(0.25, 0.52, 0.96, 0.85);
        // The fingers sit 14 points inside the pad's right edge: right = 114 − 14 = 100, so the
        // tips are at (80, 13) and (100, 9). The left tip is a little lower.
        const double right = pad.maxX() - 14;
        const Point fingers[] = {{right - 20, pad.minY() + 9}, {right, pad.minY() + 5}};
        // The slide: a trail below each fingertip, ending in an arrowhead.
        const Color trail = Color::calibratedRGB(0.25, 0.52, 0.96, 0.35);
        // Each trail starts 8 points below its tip, clear of the 6-point fingertip disc, and runs
        // to maxY − 14 = 62. The arrowhead's base is at 60 and its point at 67, so the head
        // overlaps the trail's end.
        for (const Point& tip : fingers) {
            BezierPath line;
            line.moveTo({tip.x, tip.y + 8});
            line.lineTo({tip.x, pad.maxY() - 14});
            context.stroke(line, trail, 3);
            BezierPath head;
            head.moveTo({tip.x - 5, pad.maxY() - 16});
            head.lineTo({tip.x + 5, pad.maxY() - 16});
            head.lineTo({tip.x, pad.maxY() - 9});
            head.closePath();
            context.fill(head, trail);
        }
        // The fingertips are filled after the trails so the discs sit on top of them.
        for (const Point& tip : fingers)
            context.fill(circle(tip, 6), finger);
        return true;
    });
}


// The accessibility figure: a head, arms spread, and legs apart, in `area`.
void drawAccessibilityFigure(plat::gfx::GraphicsContext& context, const Rect& area, const Color& color)
{
    // Every measure is a tenth of the area's width, so the figure keeps its proportions at any
    // size. The area's height only sets where the feet end, 0.6 units above maxY.
    const double unit = area.width() / 10;
    const double midX = area.midX();
    // The head's disc is centred 1.6 units down with radius 1.1, so it spans 0.5 to 2.7 units and
    // leaves a gap above the arms at 3.6.
    context.fill(circle({midX, area.minY() + 1.6 * unit}, 1.1 * unit), color);
    BezierPath body;
    // One path holds three separate strokes: the arms across, 1.2 units in from each side; the
    // torso from 3.6 to 6.2 units down; and two legs that spread 2.2 units either side of the
    // middle. Each moveTo starts a new piece.
    body.moveTo({area.minX() + 1.2 * unit, area.minY() + 3.6 * unit});
    body.lineTo({area.maxX() - 1.2 * unit, area.minY() + 3.6 * unit});
    body.moveTo({midX, area.minY() + 3.6 * unit});
    body.lineTo({midX, area.minY() + 6.2 * unit});
    body.lineTo({midX - 2.2 * unit, area.maxY() - 0.6 * unit});
    body.moveTo({midX, area.minY() + 6.2 * unit});
    body.lineTo({midX + 2.2 * unit, area.maxY() - 0.6 * unit});
    // The line width is 1.1 units, so limbs thicken with the area. In the 64-point icon the figure
    // is 30 wide, giving a unit of 3 and a width of 3.3.
    context.stroke(body, color, 1.1 * unit);
}

// The alert's icon: the accessibility figure on a blue disc.
std::shared_ptr<plat::gfx::Image> accessibilityAlertIcon()
{
    return plat::gfx::Image::withSize({64, 64}, true, [](const Rect& rect, plat::gfx::GraphicsContext& context) {
        // With the inset, the disc fills 60 × 60 and its radius is width / 2 = 30.
        const Rect disc = rect.insetBy(2, 2);
        context.fill(circle({disc.midX(), disc.midY()}, disc.width() / 2), Color::calibratedRGB(0.16, 0.47, 0.96));
        // The figure takes the disc inset by 15 and 13: 30 wide and 34 tall, which keeps it within
        // the disc's round edge.
        drawAccessibilityFigure(context, disc.insetBy(15, 13), Color::calibratedRGB(1, 1, 1));
        return true;
    });
}

// A checkbox of the settings' list, ticked or not.
void drawListCheckbox(plat::gfx::GraphicsContext& context, Point origin, bool checked)
{
    // The box is always 22 × 22 from the origin given. The caller centres it in a 40-point row by
    // offsetting y by 9.
    const Rect box(origin.x, origin.y, 22, 22);
    if (checked) {
        context.fill(BezierPath::roundedRect(box, 5), Color::calibratedRGB(0.16, 0.47, 0.96));
        BezierPath tick;
        // The tick runs from the left middle down to a point near the bottom, then up to the top
        // right. All points are measured from the box's edges so they follow its origin.
        tick.moveTo({box.minX() + 5, box.midY()});
        tick.lineTo({box.minX() + 9.5, box.maxY() - 5.5});
        tick.lineTo({box.maxX() - 4.5, box.minY() + 5});
        context.stroke(tick, Color::calibratedRGB(1, 1, 1), 3);
    } else {
        // An unticked box is drawn white with a grey outline, where a ticked one has a blue fill
        // and no outline.
        context.fill(BezierPath::roundedRect(box, 5), Color::calibratedRGB(1, 1, 1));
        context.stroke(BezierPath::roundedRect(box, 5), Color::calibratedRGB(0.66, 0.66, 0.68), 1.5);
    }
}

// The system's Security & Privacy settings on their Privacy tab, with the
// Accessibility list chosen and Wayfold ticked in it: what the user looks for.
std::shared_ptr<plat::gfx::Image> accessibilityPreferencesWindowPicture()
{
    // The picture is 800 × 640. Its window frame is inset 4 on each side, spanning 4…796 across
    // and 4…636 down, and every panel below is placed relative to that frame.
    return plat::gfx::Image::withSize({800, 640}, true, [](const Rect& rect, plat::gfx::GraphicsContext& context) {
        const Color text = Color::calibratedRGB(0.15, 0.15, 0.16);
        const Color secondary = Color::calibratedRGB(0.45, 0.45, 0.47);
        const Color line = Color::calibratedRGB(0.78, 0.78, 0.80);
        const Color blue = Color::calibratedRGB(0.16, 0.47, 0.96);
        const Color white = Color::calibratedRGB(1, 1, 1);

        // The window and its title bar.
        const Rect frame = rect.insetBy(4, 4);
        context.fill(BezierPath::roundedRect(frame, 14), Color::calibratedRGB(0.93, 0.93, 0.94));
        context.stroke(BezierPath::roundedRect(frame, 14), Color::calibratedRGB(0.60, 0.60, 0.62), 2);
        const Color lights[] = {Color::calibratedRGB(1.0, 0.37, 0.34), Color::calibratedRGB(1.0, 0.74, 0.18),
                                Color::calibratedRGB(0.16, 0.79, 0.25)};
        // Three 9-point discs, 30 points apart, at x 34, 64 and 94 and y 34. Their colours come
        // from lights in order.
        for (int index = 0; index < 3; ++index)
            context.fill(circle({frame.minX() + 30 + 30.0 * index, frame.minY() + 30}, 9), lights[index]);
        // The title starts 100 points left of the frame's middle. It is placed there by hand, not
        // measured from the text.
        context.drawText("Security & Privacy", Font::systemFont(22, FontWeight::Semibold), text,
                         {frame.midX() - 100, frame.minY() + 16});
        BezierPath bar;
        bar.moveTo({frame.minX(), frame.minY() + 60});
        bar.lineTo({frame.maxX(), frame.minY() + 60});
        context.stroke(bar, line, 2);

        // The tabs, Privacy chosen.
        const char* tabs[] = {"General", "FileVault", "Firewall", "Privacy"};
        const double tabWidth = 120;
        // The four 120-point tabs span 480 points centred on the frame: tabsX = 400 − 240 = 160.
        const double tabsX = frame.midX() - 2 * tabWidth;
        const Rect tabsFrame(tabsX, frame.minY() + 78, 4 * tabWidth, 34);
        context.fill(BezierPath::roundedRect(tabsFrame, 8), white);
        context.stroke(BezierPath::roundedRect(tabsFrame, 8), line, 1.5);
        // The chosen tab is the fourth (index 3). It is filled blue over the white strip, and the
        // loop below gives index 3 white text to match.
        context.fill(BezierPath::roundedRect(Rect(tabsX + 3 * tabWidth, tabsFrame.minY(), tabWidth, 34), 8), blue);
        for (int index = 0; index < 4; ++index)
            context.drawText(tabs[index], Font::systemFont(18), index == 3 ? white : text,
                             {tabsX + tabWidth * index + 20, tabsFrame.minY() + 6});

        // The categories, Accessibility chosen.
        const Rect categories(frame.minX() + 30, frame.minY() + 134, 250, 400);
        context.fill(BezierPath::roundedRect(categories, 6), white);
        context.stroke(BezierPath::roundedRect(categories, 6), line, 1.5);
        const char* names[] = {"Location Services", "Contacts", "Calendars", "Reminders",
                               "Photos",            "Camera",   "Accessibility", "Full Disk Access"};
        // Rows are 44 points apart and 40 tall. Eight rows end at 8 + 7 × 44 + 40 = 356, inside
        // the list's 400-point height.
        for (int index = 0; index < 8; ++index) {
            const double y = categories.minY() + 8 + 44.0 * index;
            // The chosen row is found by name, so reordering names keeps the highlight on the same
            // entry.
            const bool chosen = std::string(names[index]) == "Accessibility";
            if (chosen)
                context.fill(Rect(categories.minX() + 4, y, categories.width() - 8, 40), blue);
            const Rect icon(categories.minX() + 14, y + 6, 28, 28);
            if (chosen) {
                context.fill(circle({icon.midX(), icon.midY()}, 14), white);
                // The chosen row's icon is the accessibility figure, drawn blue on a white disc.
                // The 28-point icon inset by 7 gives a 14-wide figure with a unit of 1.4.
                drawAccessibilityFigure(context, icon.insetBy(7, 6), blue);
            } else {
                // Other icons are rounded squares whose hue steps by 0.11 per row from 0.08. Row 7
                // gets 0.85, so the hue stays below 1.
                context.fill(BezierPath::roundedRect(icon, 7),
                             Color::calibratedHSB(0.08 + 0.11 * index, 0.55, 0.90));
            }
            context.drawText(names[index], Font::systemFont(18), chosen ? white : text, {icon.maxX() + 12, y + 9});
        }

        // The applications allowed to control the computer, Wayfold ticked.
        const double listX = categories.maxX() + 30;
        context.drawText("Allow the apps below to control your computer.", Font::systemFont(18), text,
                         {listX, categories.minY()});
        // The list fills the rest of the frame's width less a 30-point margin. With listX = 34 +
        // 250 + 30 = 314, its width is 796 − 30 − 314 = 452.
        const Rect apps(listX, categories.minY() + 36, frame.maxX() - 30 - listX, 300);
        context.fill(BezierPath::roundedRect(apps, 6), white);
        context.stroke(BezierPath::roundedRect(apps, 6), line, 1.5);
        const struct {
            const char* name;
            bool checked;
            Color color;
        } rows[] = {{"Wayfold", true, Color::calibratedRGB(0.30, 0.69, 0.31)},
                    {"Terminal", false, Color::calibratedRGB(0.20, 0.20, 0.22)},
                    {"Script Editor", false, Color::calibratedRGB(0.55, 0.56, 0.60)}};
        for (int index = 0; index < 3; ++index) {
            const double y = apps.minY() + 10 + 44.0 * index;
            // Only the first row is highlighted and, below, set in semibold. Its checkbox is the
            // one the rows table marks as checked.
            if (index == 0)
                context.fill(Rect(apps.minX() + 4, y, apps.width() - 8, 40), Color::calibratedRGB(0.86, 0.91, 1.0));
            // Checkboxes, app icons and names are placed at fixed offsets from the list's left
            // edge (16, 50 and 92), so they line up across rows.
            drawListCheckbox(context, {apps.minX() + 16, y + 9}, rows[index].checked);
            context.fill(BezierPath::roundedRect(Rect(apps.minX() + 50, y + 5, 30, 30), 7), rows[index].color);
            context.drawText(rows[index].name, Font::systemFont(18, index == 0 ? FontWeight::Semibold
                                                                                 : FontWeight::Regular),
                             text, {apps.minX() + 92, y + 9});
        }
        // The list's add and remove buttons.
        const Rect plusMinus(apps.minX(), apps.maxY() + 8, 64, 28);
        context.stroke(BezierPath::roundedRect(plusMinus, 4), line, 1.5);
        context.drawText("+", Font::systemFont(20), secondary, {plusMinus.minX() + 10, plusMinus.minY() + 1});
        context.drawText("\u2212", Font::systemFont(20), secondary, {plusMinus.minX() + 40, plusMinus.minY() + 1});

        // The lock that guards changes, open.
        const double lockY = frame.maxY() - 62;
        BezierPath shackle;
        shackle.moveTo({frame.minX() + 38, lockY + 14});
        shackle.lineTo({frame.minX() + 38, lockY + 4});
        shackle.curveTo({frame.minX() + 58, lockY + 4}, {frame.minX() + 38, lockY - 8}, {frame.minX() + 58, lockY - 8});
        context.stroke(shackle, secondary, 3);
        context.fill(BezierPath::roundedRect(Rect(frame.minX() + 28, lockY + 14, 22, 20), 3), secondary);
        context.drawText("Click the lock to prevent further changes.", Font::systemFont(18), secondary,
                         {frame.minX() + 70, lockY + 10});
        return true;
    });
}

} // namespace

namespace WFPreferencesImages {

void registerImages(plat::ui::NamedImages& images)
{
    // Each picture is stored under the constant that its reading controller declares, so both
    // sides use the same name.
    images.setImage(WFPreferencesGesturesViewController::kGesturePictureName, doubleTouchSwitchGesturePicture());
    images.setImage(WFPreferencesAccessibilityApiAccessViewController::kPictureName,
                    accessibilityPreferencesWindowPicture());
    images.setImage(WFAccessibilityAlertWindowController::kIconName, accessibilityAlertIcon());
}

} // namespace WFPreferencesImages
