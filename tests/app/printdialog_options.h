// SPDX-License-Identifier: GPL-3.0-or-later
// The print dialog shown as the editor's print shows it, with its options
// (copies, order, duplex, colour) unfolded below the printer.
#pragma once

#include <QPrintDialog>
#include <QPushButton>

#include "app/userdialogs.h"

inline void ShowPrintDialogWithOptions(QPrintDialog& Dialog) {
    ConfigurePrintDialog(Dialog);
    Dialog.show();
    for (QPushButton* Button : Dialog.findChildren<QPushButton*>()) {
        if (Button->text().contains(u">>")) {
            Button->click();
        }
    }
}
