#pragma once

// The desktop and the user's session `wayfold` runs when it is given none.
extern const char* const kBuiltInScenario;
extern const char* const kBuiltInScript;
