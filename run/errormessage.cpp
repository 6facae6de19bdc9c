// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/errormessage.h"

#include <new>
#include <stdexcept>

// Rethrows the stored error to sort it by type; bad_alloc is caught first because it too derives
// from std::exception.
std::string ErrorMessage(const std::exception_ptr& Error) {
    try {
        std::rethrow_exception(Error);
    } catch (const std::bad_alloc&) {
        return "Mémoire insuffisante.";
    } catch (const std::exception& E) {
        return E.what();
    } catch (...) {
        return "Erreur inconnue.";
    }
}
