#pragma once

#include "Platform/UI/Alert.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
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
    // or press Return or Escape. A button that leaves its alert running (one
    // that opens something beside it) passes the alert on to the next answer.
    // An alert with no answer waiting, or whose answer presses nothing, is
    // aborted (and logged): a run never hangs.
    void clickNext(std::string buttonTitle) { answer({Answer::Click, std::move(buttonTitle)}); }
    void pressReturnNext() { answer({Answer::Return, {}}); }
    void pressEscapeNext() { answer({Answer::Escape, {}}); }
    // An alert with no answer waiting stays open until one comes, as for a user
    // who reads it first (a script answers it at a later step), instead of being
    // aborted. Off unless set.
    void setAnswersMayComeLater(bool later) { answersMayComeLater_ = later; }
    bool isAlertOpen() const;
    // Runs while an alert is on screen, before the answer is given (to picture it).
    void setWhileOpen(std::function<void(ui::Alert&, ui::Window&)> handler) { whileOpen_ = std::move(handler); }
    const std::vector<Shown>& shownAlerts() const { return shown_; }

    void alertDidOpen(ui::Alert& alert, ui::Window& window) override;

private:
    struct Answer {
        enum Kind { Click, Return, Escape } kind;
        std::string title;
    };

    void answer(Answer answer);
    // Gives the first waiting answer to the alert; false when none presses a button.
    bool answerAlert(ui::Alert& alert, ui::Window& window);
    // Whether the modal run of the alert opened last is still going.
    bool isRunGoing() const;

    std::deque<Answer> answers_;
    bool answersMayComeLater_ = false;
    std::weak_ptr<ui::Alert> open_; // the alert left open for a later answer
    std::size_t openRuns_ = 0;      // the unstopped modal runs, its own included, when it opened
    std::function<void(ui::Alert&, ui::Window&)> whileOpen_;
    std::vector<Shown> shown_;
};

} // namespace plat::sim
