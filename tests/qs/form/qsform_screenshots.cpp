// Pictures of the engine windows for the documentation: the quadratic sieve
// window ready, sieving and at the end of a 40-digit run, and the rho
// window. Run under an X server (Xvfb):
//   qs_form_screenshots <folder>
// Not part of the test suite.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "amv.h"
#include "qsform.h"

#ifdef KVT_SCREENSHOT_RHO
#include "rhoform.h"
#endif

namespace {

QString Folder;

void Save(QWidget* Window, const char* Name) {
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
    auto Started = std::make_shared<bool>(false);
    QObject::connect(Poll, &QTimer::timeout, [&Form, Poll, Started, ReadyName, EndName] {
        if (!Form.isVisible() || !Form.OKBtn->isVisible()) {
            return;
        }
        const bool Ready = Form.CancelBtn->isVisible();
        if (Ready && *Started) {
            return;
        }
        *Started = true;
        Save(&Form, Ready ? ReadyName : EndName);
        QTest::mouseClick(Form.OKBtn, Qt::LeftButton);
        if (!Ready) {
            Poll->stop();
        }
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
        Drive(Form, "qs-ready.png", "qs-end.png");
        Form.Factorize(N, P, Q, Duration);
        std::string Text;
        NumToStr(P, 3, Text);
        std::printf("quadratic sieve: P = %s, %d ms\n", Text.c_str(), Duration);
    }

#ifdef KVT_SCREENSHOT_RHO
    {
        TRhoForm Form(nullptr);
        TNumberHolder N, P, Q;
        NumFromStr("1000000016000000063", N);
        int32_t Duration = 0;
        Drive(Form, "rho-ready.png", "rho.png");
        Form.Factorize(N, P, Q, Duration);
    }
#endif
    return 0;
}
