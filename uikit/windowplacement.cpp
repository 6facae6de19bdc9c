#include "uikit/windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CentreOnScreen(QWidget* Window) {
    const QScreen* Screen = Window->screen();
    if (Screen == nullptr) {
        Screen = QGuiApplication::primaryScreen();
    }
    if (Screen == nullptr) {
        return;
    }
    QRect Frame = Window->frameGeometry();
    Frame.moveCenter(Screen->availableGeometry().center());
    Window->move(Frame.topLeft());
}
