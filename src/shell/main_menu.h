#pragma once

namespace calvo {

// Runs the main menu until the user quits; every screen is reached from it.
void MainMenu();

}  // namespace calvo
