#pragma once

#include "Platform/UI/Alert.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace plat::sim {

// The desktop's alerts: an alert that runs is on screen (so screen pictures
// show it) and the user's answer comes from the test or the script. Registered
// as the context's alert presenter.
class SimulatedAlerts : public ui::AlertPresenter {
public:
    struct Shown {
        std::string messageText;
        std::string informativeText;
        std::vector<std::string> buttons;
    };

    // Answers for the next alerts, in order: click the button with that title,
    // or press Return or Escape. An alert with no answer waiting, or whose
    // answer presses nothing, is aborted (and logged): a run never hangs.
    void clickNext(std::string buttonTitle) { answers_.push_back({Answer::Click, std::move(buttonTitle)}); }
    void pressReturnNext() { answers_.push_back({Answer::Return, {}}); }
    void pressEscapeNext() { answers_.push_back({Answer::Escape, {}}); }
    // Runs while an alert is on screen, before the answer is given (to picture it).
    void setWhileOpen(std::function<void(ui::Alert&, ui::Window&)> handler) { whileOpen_ = std::move(handler); }
    const std::vector<Shown>& shownAlerts() const { return shown_; }

    void alertDidOpen(ui::Alert& alert, ui::Window& window) override;

private:
    struct Answer {
        enum Kind { Click, Return, Escape } kind;
        std::string title;
    };

    std::deque<Answer> answers_;
    std::function<void(ui::Alert&, ui::Window&)> whileOpen_;
    std::vector<Shown> shown_;
};

} // namespace plat::sim
