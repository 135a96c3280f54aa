#pragma once

namespace bank {
class TDM1;
}

namespace app {

// Fills ui::openers() with the windows of every subsystem, so one subsystem's window opens another's without
// knowing it; RemoveWindowHooks empties them again before the data module goes.
void InstallWindowHooks(bank::TDM1 &dm);
void RemoveWindowHooks();

} // namespace app
