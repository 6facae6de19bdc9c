// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the engine windows in the middle of their work, for the
// documentation: the quadratic sieve window sieving, after a failure and
// with a manual size, the rho window running, the multiple-polynomial
// sieve's window sieving a 50-digit number on one thread and on all, and
// the complete factorisation's window at work. The states that a person
// reaches from the keyboard are pictured by scripts/screenshots.sh. Run
// under an X server (Xvfb):
//   qs_form_screenshots <folder>
// Not part of the test suite.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "arith/amv.h"
#include "tests/run/split_journal.h"
#include "windows/complete/completeform.h"
#include "windows/qs/qsform.h"
#include "windows/siqs/siqsform.h"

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

// Pictures the window as the screen shows it, the window manager's frame
// included.
void SaveScreen(QWidget* Window, const char* Name) {
    QApplication::processEvents();
    const QRect Frame = Window->frameGeometry();
    const QString Path = QDir(Folder).filePath(QString::fromLatin1(Name));
    const QPixmap Shot =
        Window->screen()->grabWindow(0, Frame.x(), Frame.y(), Frame.width(), Frame.height());
    if (!Shot.save(Path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(Path));
    }
}

// The multiple-polynomial sieve's window pictured at its tenth report of
// the sieve.
class TPicturedSiqsForm : public TSiqsForm {
public:
    explicit TPicturedSiqsForm(const char* Name) : FName(Name) {}
    void ShowPolynomialProgress(uint32_t Polynomials, int32_t Missing) override {
        TSiqsForm::ShowPolynomialProgress(Polynomials, Missing);
        if (++FCalls == 10) {
            // The figures as they stand, whatever their pace.
            PolyEdit->setText(QString::number(Polynomials));
            LineEdit->setText(QString::number(Missing));
            SaveScreen(this, FName);
        }
    }

private:
    const char* FName;
    int FCalls = 0;
};

// The complete factorisation's window pictured while its sieve works.
class TPicturedCompleteForm : public TCompleteForm {
public:
    // Every figure shows as it comes.
    TPicturedCompleteForm() {
        SetDisplayClock([Now = uint32_t(0)]() mutable { return Now += 1000; });
    }
    void ShowPolynomialProgress(uint32_t Polynomials, int32_t Missing) override {
        TCompleteForm::ShowPolynomialProgress(Polynomials, Missing);
        if (++FCalls == 5) {
            ProcessMessages();
            SaveScreen(this, "complete-running.png");
        }
    }

private:
    int FCalls = 0;
};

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

    // The multiple-polynomial sieve on a 50-digit product of two 25-digit
    // primes, on one thread (KVT_THREADS=1) and on all.
    for (const auto& [Threads, Name] :
         {std::pair<const char*, const char*>{"1", "siqs-sieve-1.png"},
          {nullptr, "siqs-sieve.png"}}) {
        if (Threads != nullptr) {
            qputenv("KVT_THREADS", Threads);
        } else {
            qunsetenv("KVT_THREADS");
        }
        TPicturedSiqsForm Form(Name);
        TNumberHolder N, P, Q;
        NumFromStr("15282505849019351228249869997318804192847104374273", N);
        int32_t Duration = 0;
        Drive(Form, nullptr, nullptr);
        Form.Factorize(N, P, Q, Duration);
        std::printf("multiple-polynomial sieve, %s thread(s): %d ms\n", Threads ? Threads : "all",
                    Duration);
    }

    {
        // 1 000 003 x two primes of 21 and 22 digits: rho takes the first,
        // the sieve splits the rest.
        TPicturedCompleteForm Form;
        TNumberHolder N;
        NumFromStr("1000003", N);
        TNumberHolder A, B;
        NumFromStr("100000000000000000039", A);
        NumFromStr("3000000000000000000053", B);
        NumMul(N, A);
        NumMul(N, B);
        TFactorList Factors;
        Factors.Add(N, 1, TFactorKind::Composite);
        TRecordingJournal Journal;
        int32_t Duration = 0;
        Drive(Form, nullptr, nullptr);
        Form.FactorizeCompletely(Factors, Journal, Duration);
    }
    return 0;
}
