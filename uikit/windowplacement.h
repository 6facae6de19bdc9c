// Where the program's windows appear.
#pragma once

class QWidget;

// Puts the window, frame included, in the middle of its screen (the
// primary screen while it has none yet).
void CentreOnScreen(QWidget* Window);
