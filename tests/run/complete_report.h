// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the report of a complete factorisation back and checks it with
// GMP: every split and power line against the values its letters name, the
// result line's product against N, its primes prime and increasing, what it
// leaves composite named and described.
#pragma once

#include <gmp.h>

#include <map>
#include <string>
#include <vector>

#include "tests/arith/mpz_util.h"

// Parses the printed report of a factorisation and recomputes it with GMP, independently of the
// engine's own numbers. ReadCompleteReport goes over the lines twice, first to learn the value of
// the letters, then to check the splits and powers up to the result's heading; it then joins the
// result's lines, cuts them into terms and multiplies these back to N. What does not hold is added
// to Errors and the reading goes on, so one bad line does not hide the next; a report without a
// result ends it early.
struct TCompleteReport {
    bool Complete = false;             // " Décomposition en facteurs premiers"
    std::vector<std::string> Result;   // the result's lines, as written
    std::vector<std::string> Terms;    // "3^2", "182 521 213 001", "R", ...
    // In the order of the result; when nothing was found it holds "N" itself.
    std::vector<std::string> Left;     // the letters left composite
    int Splits = 0;                    // split and power lines
    std::vector<std::string> Methods;  // " Méthode : ..." of each step, in order
    std::vector<std::string> Errors;   // what does not hold
};

namespace complete_report {

// Undoes the grouping by blanks, "182 521 213 001" to "182521213001", the form mpz_set_str is
// given.
inline std::string Digits(const std::string& Text) {
    std::string D;
    for (const char C : Text) {
        if (C != ' ') {
            D.push_back(C);
        }
    }
    return D;
}

// Tells a value from a letter or an operation: "1 000 003" passes; "P", "3^2" and "P x Q" do not,
// nor does an empty text.
inline bool IsNumber(const std::string& Text) {
    return !Text.empty() && Text.find_first_not_of("0123456789 ") == std::string::npos;
}

// Gives one part more than there are separators: "3^2 x 11" cut at " x " gives "3^2" and "11", and
// a text without the separator comes back whole. By must not be empty, or the search would stay in
// place for ever.
inline std::vector<std::string> Split(const std::string& Text, const std::string& By) {
    std::vector<std::string> Parts;
    size_t From = 0;
    for (size_t At = Text.find(By); At != std::string::npos; At = Text.find(By, From)) {
        Parts.push_back(Text.substr(From, At - From));
        From = At + By.size();
    }
    Parts.push_back(Text.substr(From));
    return Parts;
}

}  // namespace complete_report

inline TCompleteReport ReadCompleteReport(const std::vector<std::string>& Lines,
                                          const std::string& N) {
    using namespace complete_report;
    using arith::test::TMpz;
    TCompleteReport R;
    std::map<std::string, std::string> Values;  // letter -> digits
    // A pass of its own, because a split such as " N = P x Q" is printed before the lines that
    // give P and Q.
    for (const std::string& Line : Lines) {
        const size_t Equal = Line.find(" = ");
        // Takes " P = 1 000 003" as P = 1000003; the left side must be one word. A letter met
        // again takes its last value.
        if (Line.size() > 1 && Line[0] == ' ' && Equal != std::string::npos &&
            IsNumber(Line.substr(Equal + 3)) &&
            Line.substr(1, Equal - 1).find(' ') == std::string::npos) {
            Values[Line.substr(1, Equal - 1)] = Digits(Line.substr(Equal + 3));
        }
    }
    const auto Value = [&](const std::string& Letter, TMpz& X) {
        const auto It = Values.find(Letter);
        if (It == Values.end()) {
            R.Errors.push_back("no value for " + Letter);
            return false;
        }
        mpz_set_str(X, It->second.c_str(), 10);
        return true;
    };

    size_t Heading = Lines.size();
    for (size_t I = 0; I < Lines.size(); ++I) {
        if (Lines[I] == " Décomposition en facteurs premiers" ||
            Lines[I] == " Décomposition incomplète") {
            Heading = I;
        }
        // Looked for before the tests below, which skip a line without " = ".
        if (Lines[I].rfind(" Méthode : ", 0) == 0) {
            R.Methods.push_back(Lines[I]);
        }
        // A split " A = B x C" or a power " A = B^k" between letters.
        const size_t Equal = Lines[I].find(" = ");
        // Once the heading is met, Heading is a real index, so the result line, such as " N = 2^10
        // x 3^5", is not taken for a split.
        if (Heading < Lines.size() || Equal == std::string::npos ||
            IsNumber(Lines[I].substr(Equal + 3))) {
            continue;
        }
        const bool Operation =
            Lines[I].find(" x ") != std::string::npos || Lines[I].find('^') != std::string::npos;
        if (!Operation) {
            continue;
        }
        const std::string A = Lines[I].substr(1, Equal - 1);
        const std::string Rest = Lines[I].substr(Equal + 3);
        TMpz X, Y, Z, W;
        if (!Value(A, X)) {
            continue;
        }
        // In "P x Q" Times is 1, so the letters are read from 0 and from 4. The smaller factor
        // must come first and exceed 1; equal factors pass.
        if (const size_t Times = Rest.find(" x "); Times != std::string::npos) {
            if (Value(Rest.substr(0, Times), Y) && Value(Rest.substr(Times + 3), Z)) {
                mpz_mul(W, Y, Z);
                if (mpz_cmp(W, X) != 0 || mpz_cmp_ui(Y, 1) <= 0 || mpz_cmp(Y, Z) > 0) {
                    R.Errors.push_back("wrong split: " + Lines[I]);
                }
            }
        } else {
            const size_t Hat = Rest.find('^');
            if (Value(Rest.substr(0, Hat), Y)) {
                mpz_pow_ui(W, Y, std::stoul(Rest.substr(Hat + 1)));
                if (mpz_cmp(W, X) != 0) {
                    R.Errors.push_back("wrong power: " + Lines[I]);
                }
            }
        }
        // Counted even if the check failed, but not if the left letter has no value.
        ++R.Splits;
    }
    // The result starts two lines below the heading, after its underline. Without a heading,
    // Heading is still Lines.size() and the reading ends here too.
    if (Heading + 2 >= Lines.size()) {
        R.Errors.push_back("no result");
        return R;
    }
    R.Complete = Lines[Heading] == " Décomposition en facteurs premiers";
    std::string Product;
    for (size_t I = Heading + 2; I < Lines.size() && !Lines[I].empty(); ++I) {
        R.Result.push_back(Lines[I]);
        if (I == Heading + 2 && Lines[I] == " Aucun facteur trouvé") {
            // N is then the one term, a letter whose value was read from the report itself.
            Product = "N";
        } else if (I == Heading + 2) {
            if (Lines[I].rfind(" N = ", 0) != 0) {
                R.Errors.push_back("result line: " + Lines[I]);
            }
            // Both beginnings, " N = " and "   x ", are five characters long, hence the same cut
            // here and below.
            Product = Lines[I].substr(5);
        } else {
            if (Lines[I].rfind("   x ", 0) != 0) {
                R.Errors.push_back("continuation: " + Lines[I]);
            }
            Product += " x " + Lines[I].substr(5);
        }
        if (Lines[I].size() > 76) {
            R.Errors.push_back("too long: " + Lines[I]);
        }
    }
    R.Terms = Split(Product, " x ");

    TMpz Whole("1"), Last("0"), X;
    for (const std::string& Term : R.Terms) {
        const size_t Hat = Term.find('^');
        const std::string Base = Term.substr(0, Hat);
        const unsigned long Exponent =
            Hat == std::string::npos ? 1 : std::stoul(Term.substr(Hat + 1));
        if (IsNumber(Base)) {
            mpz_set_str(X, Digits(Base).c_str(), 10);
            if (mpz_probab_prime_p(X, 30) == 0) {
                R.Errors.push_back("not prime: " + Term);
            }
            // Equality is refused too: a repeated prime has to be written as one power.
            if (mpz_cmp(X, Last) <= 0) {
                R.Errors.push_back("out of order: " + Term);
            }
            // Keeps the base, before the power is taken: in 2^10 x 3^5 the comparison is 3 after
            // 2, not 243 after 1024. Letters take no part in the order.
            mpz_set(Last, X);
        } else {
            R.Left.push_back(Base);
            if (!Value(Base, X)) {
                continue;
            }
            if (mpz_probab_prime_p(X, 30) != 0) {
                R.Errors.push_back("left but prime: " + Term);
            }
        }
        mpz_pow_ui(X, X, Exponent);
        mpz_mul(Whole, Whole, X);
    }
    if (mpz_cmp(Whole, TMpz(N)) != 0) {
        R.Errors.push_back("the product is not N");
    }
    // A complete result must leave no letter, an incomplete one at least one.
    if (R.Complete != R.Left.empty()) {
        R.Errors.push_back("heading and letters disagree");
    }
    return R;
}
