#include "Platform/Sim/SimulatedAlerts.h"

#include "Platform/Foundation/Log.h"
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

    bool pressed = false;
    if (!answers_.empty()) {
        const Answer answer = std::move(answers_.front());
        answers_.pop_front();
        if (answer.kind == Answer::Click) {
            for (const auto& button : alert.buttons())
                if (!pressed && button->title() == answer.title && button->isEnabled()) {
                    button->performClick();
                    pressed = true;
                }
        } else if (auto content = window.contentView()) {
            const int key = answer.kind == Answer::Return ? ui::KeyCode::Return : ui::KeyCode::Escape;
            pressed = content->performKeyEquivalent(ui::Event::keyDown(key));
        }
    }
    if (!pressed) {
        Log::warning("Alert \"", alert.messageText(), "\" got no answer that presses a button: aborted");
        ui::Application::shared().abortModal();
    }
}

} // namespace plat::sim
