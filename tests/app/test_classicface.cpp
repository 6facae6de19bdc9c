// SPDX-License-Identifier: GPL-3.0-or-later
// The captions of both engine windows as they are drawn on the classic
// face, read from pictures of a run: each caption in a single colour,
// black while its control is enabled and in a display box, one grey for
// every disabled setting, which reads on the face (4.5:1 or better) and
// still stands apart from the black. Whatever platform, theme or style
// draws the window, the pixels are what a person sees.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "arith/amv.h"
#include "windows/qs/qsform.h"
#include "windows/rho/rhoform.h"

namespace {

// Relative luminance and contrast ratio of the web's accessibility
// guidelines.
double Luminance(QRgb Colour) {
    const auto Linear = [](int Channel) {
        const double C = Channel / 255.0;
        return C <= 0.04045 ? C / 12.92 : std::pow((C + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * Linear(qRed(Colour)) + 0.7152 * Linear(qGreen(Colour)) +
           0.0722 * Linear(qBlue(Colour));
}

double Contrast(QRgb A, QRgb B) {
    const double LA = Luminance(A);
    const double LB = Luminance(B);
    return (std::max(LA, LB) + 0.05) / (std::min(LA, LB) + 0.05);
}

// A caption read from a picture: the face is its most frequent colour, the
// ink every colour that stands out from it (the faint lines of a box's frame
// behind a button do not).
struct TReading {
    QRgb Face = 0;
    std::set<QRgb> Ink;
};

TReading Read(const QImage& Picture, const QRect& Area) {
    std::map<QRgb, int> Count;
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y) {
        for (int X = Area.left(); X <= Area.right(); ++X) {
            ++Count[Picture.pixel(X, Y) | 0xff000000u];
        }
    }
    TReading Reading;
    int Most = 0;
    for (const auto& [Colour, N] : Count) {
        if (N > Most) {
            Most = N;
            Reading.Face = Colour;
        }
    }
    for (const auto& Entry : Count) {
        if (Contrast(Entry.first, Reading.Face) >= 1.5) {
            Reading.Ink.insert(Entry.first);
        }
    }
    return Reading;
}

QRect InWindow(const QWidget* Widget, const QRect& Area) {
    return QRect(Widget->mapTo(Widget->window(), Area.topLeft()), Area.size());
}

// Where the style writes the title of a group box, above the controls
// inside the box (placed as designed, some reach into the title's margin).
QRect CaptionArea(const QGroupBox* Box) {
    QStyleOptionGroupBox Option;
    Option.initFrom(Box);
    Option.text = Box->title();
    Option.textAlignment = Box->alignment();
    Option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    Option.lineWidth = 1;
    QRect Area =
        Box->style()->subControlRect(QStyle::CC_GroupBox, &Option, QStyle::SC_GroupBoxLabel, Box);
    for (const QWidget* Control : Box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        Area.setBottom(std::min(Area.bottom(), Control->y() - 1));
    }
    return InWindow(Box, Area);
}

// Where the style writes the caption of a radio button or a check box.
QRect CaptionArea(const QAbstractButton* Button) {
    QStyleOptionButton Option;
    Option.initFrom(Button);
    Option.text = Button->text();
    const QStyle::SubElement Contents = qobject_cast<const QRadioButton*>(Button)
                                            ? QStyle::SE_RadioButtonContents
                                            : QStyle::SE_CheckBoxContents;
    return InWindow(Button, Button->style()->subElementRect(Contents, &Option, Button));
}

struct TCaption {
    const char* Name;
    QRect Area;
    // A setting of the ready state, disabled from the start of the run on.
    bool Setting;
};

struct TPictures {
    QImage Ready;
    QImage End;
};

// Runs the window on Value as a person does (OK, then OK of the end
// state), picturing it ready and at the end.
TPictures PictureARun(TEngineForm& Form, const char* Value) {
    TPictures Pictures;
    QTimer Poll;
    Poll.setInterval(1);
    QObject::connect(&Poll, &QTimer::timeout, &Form, [&Form, &Pictures] {
        if (!Form.isVisible() || !Form.OKBtn->isVisible()) {
            return;
        }
        QImage& Picture = Form.CancelBtn->isVisible() ? Pictures.Ready : Pictures.End;
        if (Picture.isNull()) {
            Picture = Form.grab().toImage();
            Form.OKBtn->click();
        }
    });
    Poll.start();
    TNumberHolder N;
    TNumberHolder P;
    TNumberHolder Q;
    NumFromStr(Value, N);
    NumSetWord(0, P);
    NumSetWord(0, Q);
    int32_t Duration = 0;
    Form.Factorize(N, P, Q, Duration);
    return Pictures;
}

class ClassicFaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Main.resize(300, 200);
        Main.show();
    }

    // Reads every caption in both pictures of the run, recording the ink of
    // the disabled settings.
    void ExpectCaptionsRead(const TPictures& Pictures, const std::vector<TCaption>& Captions) {
        ASSERT_FALSE(Pictures.Ready.isNull());
        ASSERT_FALSE(Pictures.End.isNull());
        for (const TCaption& Caption : Captions) {
            SCOPED_TRACE(Caption.Name);
            ASSERT_FALSE(Caption.Area.isEmpty());
            const TReading Ready = Read(Pictures.Ready, Caption.Area);
            const TReading End = Read(Pictures.End, Caption.Area);
            EXPECT_EQ(Ready.Ink, std::set<QRgb>{qRgb(0, 0, 0)});
            ASSERT_EQ(End.Ink.size(), 1u);
            const QRgb Ink = *End.Ink.begin();
            if (!Caption.Setting) {
                EXPECT_EQ(Ink, qRgb(0, 0, 0));
                continue;
            }
            DisabledInk.insert(Ink);
            EXPECT_GE(Contrast(Ink, End.Face), 4.5);
            // Greyed: lighter than the black of the same caption enabled.
            EXPECT_GE(Contrast(Ink, qRgb(0, 0, 0)), 2.0);
        }
    }

    QWidget Main;
    std::set<QRgb> DisabledInk;
};

TEST_F(ClassicFaceTest, DisabledCaptionsReadInOneGreyInBothWindows) {
    TRhoForm Rho(&Main);
    const TPictures RhoPictures = PictureARun(Rho, "1000000016000000063");
    ExpectCaptionsRead(RhoPictures, {
                                        {"BoundBox", CaptionArea(Rho.BoundBox), true},
                                        {"L1024Btn", CaptionArea(Rho.L1024Btn), true},
                                        {"L2048Btn", CaptionArea(Rho.L2048Btn), true},
                                        {"L4096Btn", CaptionArea(Rho.L4096Btn), true},
                                        {"L8192Btn", CaptionArea(Rho.L8192Btn), true},
                                        {"FactorBox", CaptionArea(Rho.FactorBox), false},
                                        {"FactorTimeBox", CaptionArea(Rho.FactorTimeBox), false},
                                    });

    TQSForm QS(&Main);
    const TPictures QSPictures = PictureARun(QS, "7000000000402000000005031");
    ExpectCaptionsRead(QSPictures, {
                                       {"PFBSBox", CaptionArea(QS.PFBSBox), true},
                                       {"PFBSCheckBox", CaptionArea(QS.PFBSCheckBox), true},
                                       {"BaseBox", CaptionArea(QS.BaseBox), false},
                                       {"SieveBox", CaptionArea(QS.SieveBox), false},
                                       {"GaussBox", CaptionArea(QS.GaussBox), false},
                                       {"FactorBox", CaptionArea(QS.FactorBox), false},
                                       {"BaseTimeBox", CaptionArea(QS.BaseTimeBox), false},
                                   });
    EXPECT_EQ(DisabledInk.size(), 1u);
}

}  // namespace
