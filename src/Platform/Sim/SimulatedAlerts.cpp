/*
 * Stands in for the user at modal alerts. Each alert that opens is recorded and shown to
 * whileOpen_, then given queued answers one by one until its modal run ends. An empty queue, or an
 * answer that presses nothing, aborts the run unless answers may come later. In that case the
 * alert is kept in open_ and answer() presses it when the next answer arrives. A run counts as
 * going while the main run loop's unstopped modal runs stay at or above openRuns_.
 */
#include "Platform/Sim/SimulatedAlerts.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Application.h"

namespace plat::sim {

void SimulatedAlerts::alertDidOpen(ui::Alert& alert, ui::Window& window)
{
    Shown shown{alert.messageText(), alert.informativeText(), {}};
    for (const auto& button : alert.buttons())
        shown.buttons.push_back(button->title());
    shown_.push_back(std::move(shown));
    if (whileOpen_)
        whileOpen_(alert, window);
    // Taken after whileOpen_, so the count includes this alert's own run. With 2 runs counted
    // here, a button that stops the run leaves 1, and isRunGoing turns false.
    openRuns_ = RunLoop::main().unstoppedModalRuns();
    // Answers waiting are given in turn until one ends the run.
    while (!answers_.empty()) {
        if (!answerAlert(alert, window)) {
            Log::warning("Alert \"", alert.messageText(), "\" got no answer that presses a button: aborted");
            ui::Application::shared().abortModal();
            return;
        }
        if (!isRunGoing())
            return;
    }
    if (answersMayComeLater_) {
        open_ = alert.weak_from_this();
        return;
    }
    Log::warning("Alert \"", alert.messageText(), "\" got no answer that ends it: aborted");
    ui::Application::shared().abortModal();
}

bool SimulatedAlerts::isRunGoing() const { return RunLoop::main().unstoppedModalRuns() >= openRuns_; }

bool SimulatedAlerts::isAlertOpen() const
{
    auto alert = open_.lock();
    auto window = alert ? alert->window() : nullptr;
    return window && window->isVisible() && isRunGoing();
}

void SimulatedAlerts::answer(Answer answer)
{
    answers_.push_back(std::move(answer));
    if (!isAlertOpen())
        return;
    auto alert = open_.lock();
    auto window = alert->window();
    if (!answerAlert(*alert, *window)) {
        Log::warning("Alert \"", alert->messageText(), "\" got an answer that presses no button: it stays open");
        return;
    }
    // A button that leaves the alert running keeps it open for the next answer.
    if (!isRunGoing())
        open_.reset();
}

bool SimulatedAlerts::answerAlert(ui::Alert& alert, ui::Window& window)
{
    if (answers_.empty())
        return false;
    // The answer is used up even when it presses nothing.
    const Answer answer = std::move(answers_.front());
    answers_.pop_front();
    if (answer.kind == Answer::Click) {
        for (const auto& button : alert.buttons())
            if (button->title() == answer.title && button->isEnabled()) {
                button->performClick();
                return true;
            }
        return false;
    }
    auto content = window.contentView();
    const int key = answer.kind == Answer::Return ? ui::KeyCode::Return : ui::KeyCode::Escape;
    return content && content->performKeyEquivalent(ui::Event::keyDown(key));
}

} // namespace plat::sim
