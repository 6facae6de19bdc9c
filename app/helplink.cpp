/*
 * Forwards each call to the help viewer under KVT_HAVE_HELP; without that macro the parameters go
 * unused, and maybe_unused keeps the compiler from warning.
 */
#include "helplink.h"

#include <QString>

#ifdef KVT_HAVE_HELP
#include "helpviewer.h"
#endif

void OpenHelpContext([[maybe_unused]] int Context, [[maybe_unused]] QWidget* Parent) {
#ifdef KVT_HAVE_HELP
    ShowHelpContext(Context, Parent);
#endif
}

void OpenHelpOnHelp([[maybe_unused]] QWidget* Parent) {
#ifdef KVT_HAVE_HELP
    ShowHelpOnHelp(Parent);
#endif
}

void SetProgramHelpFile([[maybe_unused]] const QString& ProgramPath) {
#ifdef KVT_HAVE_HELP
    SetHelpFile(HelpFileForProgram(ProgramPath));
#endif
}
