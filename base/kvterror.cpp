// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/kvterror.h"

#include <cerrno>

namespace {

// Built by appending: GCC 12 warns falsely (-Wrestrict) on chains of +.
std::string InOutMessage(const std::string& FileName, const std::string& Reason) {
    // Reason should come without a final full stop, since one is added here.
    std::string text = "Erreur d'entrée/sortie sur le fichier ";
    text.append(FileName).append(" : ").append(Reason).append(".");
    return text;
}

// Two spaces separate the unit from the error: unit Amv with code 37 and kind 1 gives "Amv  Erreur
// 37-1".
std::string CodedMessage(const std::string& Unit, uint16_t Code, uint16_t Kind) {
    std::string text = Unit;
    text.append("  Erreur ").append(std::to_string(Code)).append("-").append(std::to_string(Kind));
    return text;
}

}  // namespace

// Inside the parentheses Code and Kind are the parameters, not the members of the same name, so
// the base class can use them before the members are set.
ECodedError::ECodedError(const std::string& Unit, uint16_t Code, uint16_t Kind)
    : EKvt(CodedMessage(Unit, Code, Kind)), Code(Code), Kind(Kind) {}

EInOutError::EInOutError(const std::string& FileName, const std::string& Reason, int ErrorCode)
    : EKvt(InOutMessage(FileName, Reason)), FFileName(FileName), FErrorCode(ErrorCode) {}

std::string EInOutError::ReasonFor(int ErrorCode) {
    switch (ErrorCode) {
        case ENOENT:
            return "fichier ou dossier introuvable";
        case EACCES:
        case EPERM:
            return "accès refusé";
        case ENOSPC:
            return "disque plein";
        case EDQUOT:
            return "quota disque dépassé";
        case EROFS:
            return "support en lecture seule";
        case EISDIR:
            return "c'est un dossier";
        case ENOTDIR:
            return "chemin invalide";
        case ENAMETOOLONG:
            return "nom de fichier trop long";
        case EMFILE:
        // EMFILE is the limit of the process and ENFILE that of the whole system; the user reads
        // the same reason for both.
        case ENFILE:
            return "trop de fichiers ouverts";
        case EFBIG:
            return "fichier trop volumineux";
        case EIO:
            return "erreur matérielle de lecture ou d'écriture";
        case ENXIO:
            return "aucun programme ne lit ce tube, ou le périphérique est absent";
        case EPIPE:
            return "le programme qui lisait ce tube l'a fermé";
        // On Linux EWOULDBLOCK has the same value, so a separate case for it would not compile.
        case EAGAIN:
            return "le tube ou le périphérique n'accepte rien pour l'instant";
        case ETXTBSY:
            return "fichier en cours d'utilisation";
        case ELOOP:
            return "trop de liens symboliques";
        // The braces confine text to this branch; without them, a case label added below would
        // jump over its initialisation, which the language forbids.
        default: {
            std::string text = "erreur système ";
            text.append(std::to_string(ErrorCode));
            return text;
        }
    }
}
