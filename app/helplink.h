// The main window's way into the help viewer. When the program is built
// without the help viewer, the calls do nothing.
#pragma once

class QWidget;
class QString;

void OpenHelpContext(int Context, QWidget* Parent);
void OpenHelpOnHelp(QWidget* Parent);
// Points the help viewer at the document beside the program file.
void SetProgramHelpFile(const QString& ProgramPath);
