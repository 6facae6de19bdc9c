// SPDX-License-Identifier: GPL-3.0-or-later
// Exceptions shared by every layer of the program.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// Base of the program's own exceptions. Messages are UTF-8 French text,
// ready to be shown to the user as they stand.
class EKvt : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failure that a unit numbers: Code says where it arose, Kind what went
// wrong. The message is the unit's name, two spaces, "Erreur ", Code, "-"
// and Kind ("Amv  Erreur 29-1").
class ECodedError : public EKvt {
public:
    ECodedError(const std::string& Unit, uint16_t Code, uint16_t Kind);
    uint16_t Code;
    uint16_t Kind;
};

// A file could not be opened, read, written or renamed. The message names
// the file and the reason in French; ErrorCode keeps the errno value.
class EInOutError : public EKvt {
public:
    EInOutError(const std::string& FileName, const std::string& Reason, int ErrorCode);

    const std::string& FileName() const { return FFileName; }
    int ErrorCode() const { return FErrorCode; }

    // French reason for an errno value ("fichier introuvable", ...).
    static std::string ReasonFor(int ErrorCode);

private:
    std::string FFileName;
    int FErrorCode;
};
