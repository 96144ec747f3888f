#pragma once

#include "Platform/UI/Menu.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat::sim {

// The desktop's menu tracking: a menu that pops up is put on screen (a pop-up
// menu window drawn like the platform's, so screen pictures show it) and the
// user's answer comes from the script. Registered as the context's menu presenter.
class SimulatedMenus : public ui::MenuPresenter {
public:
    // The answers for the next clicks, in order: the titles of the entry to
    // choose (a submenu's title first, then its entry's), or none to dismiss. The
    // next click takes the first one waiting, and the menu that click opens is
    // answered with it; a menu that opens with no answer held is dismissed.
    void answerNextClick(std::vector<std::string> titles) { clickAnswers_.push_back(std::move(titles)); }
    // Runs `click` holding the first answer waiting for a click: the menu it opens
    // takes that answer. Returns the answer when no menu took it, which drops it,
    // so that it never reaches a later, unrelated menu.
    std::optional<std::vector<std::string>> click(const std::function<void()>& click);
    // The answers given for clicks that never came, in order.
    const std::deque<std::vector<std::string>>& answersWaitingForAClick() const { return clickAnswers_; }
    // Runs while a menu is on screen, before the answer is taken (to picture it).
    void setWhileOpen(std::function<void(ui::Menu&, ui::Window&)> handler) { whileOpen_ = std::move(handler); }
    // Hears how each menu closed: the entry chosen, or why it was dismissed.
    void setWhenClosed(std::function<void(const std::string&)> handler) { whenClosed_ = std::move(handler); }
    // The item titles of every menu that opened, in order (separators as "-").
    const std::vector<std::vector<std::string>>& openedMenus() const { return opened_; }

    std::shared_ptr<ui::MenuItem> trackMenu(ui::Menu& menu, Point location) override;

private:
    std::deque<std::vector<std::string>> clickAnswers_;
    // The answer each running click holds, innermost last (none once its menu
    // took it, or when none was given for it). A click can run inside another,
    // when the outer one's handling runs the program modally and later steps
    // click meanwhile; a menu belongs to the innermost.
    std::vector<std::optional<std::vector<std::string>>> runningClicks_;
    // The entry the titles lead to through the submenus, or nullptr (saying why).
    std::shared_ptr<ui::MenuItem> follow(ui::Menu& menu, const std::vector<std::string>& titles);
    void closed(const std::string& how) const;

    std::function<void(ui::Menu&, ui::Window&)> whileOpen_;
    std::function<void(const std::string&)> whenClosed_;
    std::vector<std::vector<std::string>> opened_;
};

} // namespace plat::sim
