// SPDX-License-Identifier: GPL-3.0-or-later
// The about box "A propos".
#pragma once

#include <QDialog>

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* Parent = nullptr);
};
