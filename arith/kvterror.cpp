/*
 * Builds the French message of a file input/output error and translates errno values into the
 * reasons it quotes. The constructor takes the reason as ready text and does not derive it from
 * ErrorCode, so the caller has to keep the two consistent, for instance by passing the result of
 * ReasonFor.
 */
#include "kvterror.h"

#include <cerrno>

EInOutError::EInOutError(const std::string& FileName, const std::string& Reason, int ErrorCode)
    : EKvt("Erreur d'entrée/sortie sur le fichier " + FileName + " : " + Reason + "."),
      FFileName(FileName),
      FErrorCode(ErrorCode) {}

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
        case ENFILE:
            return "trop de fichiers ouverts";
        case EFBIG:
            return "fichier trop volumineux";
        case EIO:
            return "erreur matérielle de lecture ou d'écriture";
        // Codes without a wording of their own still show their number.
        default:
            return "erreur système " + std::to_string(ErrorCode);
    }
}
