// SPDX-License-Identifier: GPL-3.0-or-later
// The about box: a navy panel with the product name, the version and the
// maker's notice, and an OK button under it. Fixed size, centred on the
// screen, no buttons in its title bar.
#include "app/aboutbox.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "uikit/fonts.h"
#include "uikit/windowplacement.h"

namespace {

// Lays out a small fixed-size dialog by hand: a panel painted in code, a column of centred labels
// inside it and a button below that accepts the dialog. The constructor sets everything up once;
// afterwards the panel repaints itself and an event filter places the window again at each show.
// The widgets and the filter all have the dialog or its panel as parent, so they are freed with
// it.
const int ClientWidth = 244;
const int ClientHeight = 184;
const QColor PanelColour(0, 0, 128);

// A panel with a lowered outer and a raised inner bevel, one pixel each.
class TBevelPanel : public QWidget {
public:
    explicit TBevelPanel(QWidget* Parent) : QWidget(Parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter P(this);
        const QColor Light(255, 255, 255);
        const QColor Shadow(128, 128, 128);
        QRect R = rect();
        P.fillRect(R, PanelColour);
        // The fill comes first, or it would cover the lines. The second ring is the same rectangle
        // shrunk by one pixel on each side, with the two colours swapped.
        DrawBevel(P, R, Shadow, Light);
        DrawBevel(P, R.adjusted(1, 1, -1, -1), Light, Shadow);
    }

private:
    static void DrawBevel(QPainter& P, const QRect& R, const QColor& TopLeft,
                          const QColor& BottomRight) {
        P.setPen(TopLeft);
        P.drawLine(R.topLeft(), R.topRight());
        P.drawLine(R.topLeft(), R.bottomLeft());
        // Drawn last on purpose: the bottom-left and top-right corner pixels belong to both pairs
        // of lines, and they end up in this colour.
        P.setPen(BottomRight);
        P.drawLine(R.bottomLeft(), R.bottomRight());
        P.drawLine(R.topRight(), R.bottomRight());
    }
};

QLabel* PanelLabel(QWidget* Parent, const QString& Text, const QFont& Font) {
    auto* Label = new QLabel(Text, Parent);
    Label->setFont(Font);
    Label->setAlignment(Qt::AlignCenter);
    QPalette Palette = Label->palette();
    Palette.setColor(QPalette::WindowText, Qt::white);
    Label->setPalette(Palette);
    return Label;
}

// Centres its window on the screen each time the window is shown.
class TCentreOnShow : public QObject {
public:
    // The window is also the filter's parent, so FWindow stays valid as long as the filter is in
    // use.
    explicit TCentreOnShow(QWidget* Window) : QObject(Window), FWindow(Window) {
        Window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Watched == FWindow && Event->type() == QEvent::Show) {
            CentreOnScreen(FWindow);
        }
        // False lets the event go on to the window, which still handles its own showing.
        return false;
    }

private:
    QWidget* FWindow;
};

}  // namespace

TAboutBox::TAboutBox(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("AboutBox");
    setWindowTitle("A propos");
    setFixedSize(ClientWidth, ClientHeight);

    auto* Panel = new TBevelPanel(this);
    Panel->setObjectName("Panel");
    Panel->setGeometry(8, 8, ClientWidth - 16, 132);

    const QFont Notice = SansSerifFont(11);
    auto* Column = new QVBoxLayout(Panel);
    Column->setContentsMargins(6, 6, 6, 8);
    Column->setSpacing(0);
    auto* ProductName = PanelLabel(Panel, "KVT~50", CourierNewFont(48, true));
    ProductName->setObjectName("ProductName");
    Column->addWidget(ProductName);
    auto* Version = PanelLabel(Panel, "Version 2.0", SansSerifFont(11, true));
    Version->setObjectName("Version");
    Column->addWidget(Version);
    Column->addSpacing(10);
    for (const char* Line : {"Factorisation d'entiers", "de 50 chiffres décimaux au plus",
                             "Réalisé par l'équipe KVT 50"}) {
        Column->addWidget(PanelLabel(Panel, QString::fromUtf8(Line), Notice));
    }
    Column->addStretch();

    auto* OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    // The integer division gives (244 - 75) / 2 = 84 pixels on the left and 85 on the right. The
    // panel ends at 8 + 132 = 140, which leaves 9 pixels above the button.
    OKBtn->setGeometry((ClientWidth - 75) / 2, 149, 75, 27);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    new TCentreOnShow(this);
}
