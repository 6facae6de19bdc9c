// SPDX-License-Identifier: GPL-3.0-or-later
// The tool bar of the main window: a panel with a lowered outer and a
// raised inner bevel, holding flat buttons side by side.
#pragma once

#include <QWidget>

class QToolButton;

class TSpeedPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int PanelHeight = 25;
    static constexpr int ButtonSize = 25;

    explicit TSpeedPanel(QWidget* Parent = nullptr);
    // Appends a flat button with its picture and hint.
    QToolButton* AddButton(const char* Name, const char* IconName, const QString& Hint);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    int FNextLeft = 2;  // clear of the bevels
};
