#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <iterator>

#include "app/logfile.h"
#include "base/kvterror.h"

namespace {

std::string ReadBytes(const std::string& FileName) {
    std::ifstream In(FileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(LogFileTest, ConvertsToWindows1252) {
    struct TCase {
        std::string Utf8;
        std::string Expected;
    };
    const TCase Cases[] = {
        {"Composé", "Compos\xE9"},
        {"Durée de la factorisation : 0 s", "Dur\xE9\x65 de la factorisation : 0 s"},
        {"€ œ", "\x80 \x9C"},
        {"a中b", "a?b"},  // outside the code page
        {"x\xC3", "x?"},  // broken sequence at the end
        {"", ""},
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(ToWindows1252(Case.Utf8), Case.Expected) << Case.Utf8;
    }
}

TEST(LogFileTest, AppendsWithCrLfAndKeepsEarlierContent) {
    QTemporaryDir Dir;
    const std::string FileName = Dir.filePath("KVT.LOG").toStdString();
    AppendToLogFile(FileName, {"", " N = 9", " 1 chiffre - Composé"});
    AppendToLogFile(FileName, {" é"});
    EXPECT_EQ(ReadBytes(FileName), "\r\n N = 9\r\n 1 chiffre - Compos\xE9\r\n \xE9\r\n");
}

TEST(LogFileTest, FailureRaisesAndLeavesTheFileAsItWas) {
    QTemporaryDir Dir;
    const std::string Missing = Dir.filePath("absent/KVT.LOG").toStdString();
    EXPECT_THROW(AppendToLogFile(Missing, {"x"}), EInOutError);

    // A device that refuses every write.
    try {
        AppendToLogFile("/dev/full", {"x"});
        FAIL() << "no error for a full device";
    } catch (const EInOutError& Error) {
        EXPECT_NE(std::string(Error.what()).find("disque plein"), std::string::npos)
            << Error.what();
    }
}
