#include "Application/WFApplicationController.h"

#include "Preferences/WFPreferencesManager.h"

std::shared_ptr<WFApplicationController> WFApplicationController::sharedController()
{
    return nullptr;
}

std::shared_ptr<WFPreferencesManager> WFApplicationController::preferencesManager() const
{
    return nullptr;
}
