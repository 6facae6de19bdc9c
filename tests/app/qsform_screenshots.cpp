// Pictures of the engine windows in the middle of their work, for the
// documentation: the quadratic sieve window sieving, after a failure and
// with a manual size, and the rho window running. The states that a person
// reaches from the keyboard are pictured by scripts/screenshots.sh. Run
// under an X server (Xvfb):
//   qs_form_screenshots <folder>
// Not part of the test suite.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "arith/amv.h"
#include "windows/qs/qsform.h"

#include "windows/rho/rhoform.h"

namespace {

QString Folder;

// Pictures the client area of the window: the frame belongs to whatever
// window manager runs, and may not honour the dialog's missing close box.
void Save(QWidget* Window, const char* Name) {
    if (Name == nullptr) {
        return;
    }
    QApplication::processEvents();
    const QString Path = QDir(Folder).filePath(QString::fromLatin1(Name));
    if (!Window->grab().save(Path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(Path));
    }
}

// Takes the sieving picture once the sieve has shown its progress a few
// times.
class TPicturedForm : public TQSForm {
public:
    using TQSForm::TQSForm;
    void ShowSieveProgress(uint16_t Blocks, int32_t Delta) override {
        TQSForm::ShowSieveProgress(Blocks, Delta);
        if (++FCalls == 3) {
            Save(this, "qs-sieve.png");
        }
    }

private:
    int FCalls = 0;
};

// Clicks OK in the ready and in the end state, picturing both.
template <class TForm>
void Drive(TForm& Form, const char* ReadyName, const char* EndName) {
    auto* Poll = new QTimer(&Form);
    Poll->setInterval(20);
    // Started: OK of the ready state clicked; Busy: a picture is being
    // taken (the wait inside lets this poll run again).
    auto Started = std::make_shared<bool>(false);
    auto Busy = std::make_shared<bool>(false);
    QObject::connect(Poll, &QTimer::timeout, [&Form, Poll, Started, Busy, ReadyName, EndName] {
        if (*Busy || !Form.isVisible() || !Form.OKBtn->isVisible()) {
            return;
        }
        const bool Ready = Form.CancelBtn->isVisible();
        if (Ready && *Started) {
            return;
        }
        *Busy = true;
        Save(&Form, Ready ? ReadyName : EndName);
        *Busy = false;
        *Started = true;
        if (!Ready) {
            Poll->stop();
        }
        QTest::mouseClick(Form.OKBtn, Qt::LeftButton);
    });
    Poll->start();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication App(argc, argv);
    AmvInit();
    Folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

    {
        TPicturedForm Form;
        TNumberHolder N, P, Q;
        NumFromStr("3000000000000000015830000000000000002703", N);
        int32_t Duration = 0;
        Drive(Form, nullptr, nullptr);
        Form.Factorize(N, P, Q, Duration);
        std::string Text;
        NumToStr(P, 3, Text);
        std::printf("quadratic sieve: P = %s, %d ms\n", Text.c_str(), Duration);
    }

    {
        // A prime cannot be split: the failure notice.
        TQSForm Form;
        TNumberHolder N, P, Q;
        NumFromStr("549755826233", N);
        int32_t Duration = 0;
        Drive(Form, nullptr, "qs-failure.png");
        Form.Factorize(N, P, Q, Duration);
    }

    {
        // The manual size, then Cancel.
        TQSForm Form;
        TNumberHolder N, P, Q;
        NumFromStr("3000000000000000015830000000000000002703", N);
        int32_t Duration = 0;
        QTimer Poll;
        Poll.setInterval(20);
        QObject::connect(&Poll, &QTimer::timeout, [&Form] {
            if (!Form.isVisible() || Form.CancelClicked() || !Form.PFBSCheckBox->isChecked()) {
                return;
            }
            QTest::mouseClick(Form.PFBSCheckBox, Qt::LeftButton);
            Form.PFBSEdit->setText(QStringLiteral("1200"));
            Form.PFBSEdit->setFocus();
            Save(&Form, "qs-manual.png");
            QTest::mouseClick(Form.CancelBtn, Qt::LeftButton);
        });
        Poll.start();
        Form.Factorize(N, P, Q, Duration);
    }

    {
        // Two 16-digit primes, the bound 8192: the run lasts long enough to
        // be pictured while the bar moves, then it is abandoned.
        TRhoForm Form(nullptr);
        TNumberHolder N, P, Q;
        NumFromStr("3000000000000148000000000001369", N);
        int32_t Duration = 0;
        QTimer Poll;
        Poll.setInterval(0);
        QObject::connect(&Poll, &QTimer::timeout, [&Form] {
            if (!Form.isVisible()) {
                return;
            }
            if (Form.HelpBtn->isVisible()) {
                Form.L8192Btn->click();
                QTest::mouseClick(Form.OKBtn, Qt::LeftButton);
            } else if (Form.CancelBtn->isVisible() && Form.ProgressBar->value() > 2000) {
                Save(&Form, "rho-running.png");
                QTest::mouseClick(Form.CancelBtn, Qt::LeftButton);
            }
        });
        Poll.start();
        Form.Factorize(N, P, Q, Duration);
    }
    return 0;
}
