// SPDX-License-Identifier: GPL-3.0-or-later
// The factorisation run's report on numbers of up to 50 digits, against a
// model written with GMP from the report's rules: the title, the
// description of each value with its verdict, the small primes, the
// residual value, the perfect power, the engine's two factors and the
// closing block, and the editor's capacity rule. The engine is a stand-in
// that finds a factor when the input gives one.
//
// Input: a flags byte (base count, method, factor order, a nearly full
// editor and the answer to its confirmation), a byte for the editor's
// length, the engine's duration (4 bytes), the power e, the small primes
// (a count, then a 16-bit table index and an exponent each), the factor
// given to the engine (a length, then big-endian bytes), and the rest as
// the big-endian number T; N is the small primes times T^e.
#include <gmp.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "report/kvtutils.h"
#include "run/factorizationrun.h"
#include "tests/arith/mpz_util.h"

namespace {

using arith::test::TMpz;

// The editor may hold exactly this many lines without a question. The prefill chosen below lands
// on 380 to 389 lines, so both sides of the limit are tried: 384 does not ask, 385 does.
constexpr int Capacity = 384;
constexpr uint16_t BaseChoices[] = {5, 10, 20, 50};

// The primes below 65536, by their own sieve.
std::vector<unsigned long> SmallPrimes() {
    std::vector<bool> Composite(65536, false);
    std::vector<unsigned long> Primes;
    for (unsigned long p = 2; p < 65536; ++p) {
        if (!Composite[p]) {
            Primes.push_back(p);
            // Starting at p * p is enough, because smaller multiples have a smaller prime factor
            // and are already marked. For the largest p, 65535, the square is 4294836225, which
            // still fits an unsigned 32-bit type.
            for (unsigned long m = p * p; m < 65536; m += p) {
                Composite[m] = true;
            }
        }
    }
    return Primes;
}

const std::vector<unsigned long>& Primes() {
    // Built on the first call and then shared. LLVMFuzzerInitialize makes that call, so no input
    // pays for the sieve.
    static const std::vector<unsigned long> Table = SmallPrimes();
    return Table;
}

void FromMpz(PNumber X, mpz_srcptr Value) {
    size_t Count = 0;
    uint32_t Limbs[64] = {};
    // Order -1 puts the least significant word first, as the record's Limbs expect. The buffer
    // takes values of up to 2048 bits; the 50-digit limit on N keeps callers far below that. Zero
    // exports no words and gives Count 0.
    mpz_export(Limbs, &Count, -1, sizeof(uint32_t), 0, 0, Value);
    FUZZ_CHECK(Count <= size_t(AmvMaxLimbs), "a value that fits a record");
    X->Count = uint32_t(Count);
    for (size_t i = 0; i < Count; ++i) {
        X->Limbs[i] = Limbs[i];
    }
}

// Groups of three digits from the right, separated by blanks.
std::string Grouped(const std::string& Digits) {
    std::string Text;
    for (size_t i = 0; i < Digits.size(); ++i) {
        // The digits still to come decide where a blank goes: with "1234567" they number 6 at i =
        // 1 and 3 at i = 4, giving "1 234 567". The test on i avoids a leading blank when the
        // length is a multiple of three.
        if (i > 0 && (Digits.size() - i) % 3 == 0) {
            Text.push_back(' ');
        }
        Text.push_back(Digits[i]);
    }
    return Text;
}

// A prime that is itself in the table also answers true, since it divides itself. Describe
// therefore calls this only for values of 65536 and more.
bool HasTablePrimeFactor(const TMpz& V) {
    for (const unsigned long p : Primes()) {
        if (mpz_divisible_ui_p(V, p) != 0) {
            return true;
        }
    }
    return false;
}

// Collects the expected report line by line, in the order the run must write it. The comparison at
// the end is exact, so blank lines and leading blanks count too.
class TModel {
public:
    std::vector<std::string> Lines;

    void Add(const std::string& Line) { Lines.push_back(Line); }

    // The two description lines; true for a prime or probable prime.
    bool Describe(const TMpz& V, char Letter) {
        const std::string Digits = V.str();
        const std::string Label = std::string(" ") + Letter + " = ";
        bool Prime;
        std::string Verdict;
        if (mpz_cmp_ui(V, 65536) < 0) {
            Add(Label + Digits);
            Prime = mpz_probab_prime_p(V, 30) != 0;
            Verdict = Prime ? "Premier" : "Composé";
        } else {
            Add(Label + Grouped(Digits));
            Prime = !HasTablePrimeFactor(V);
            TMpz D, X, NMinus1;
            // Uses the first BaseCount primes as bases and stops at the first one that proves V
            // composite. A small factor found above skips the tests altogether.
            for (int i = 0; Prime && i < BaseCount; ++i) {
                Prime = arith::test::MpzStrongTest(V, Primes()[i], D, X, NMinus1);
            }
            // The plain verdict covers values of up to 34 bits. From 2^34 = 17179869184 on, the
            // verdict is only "probable" and names the number of bases.
            Verdict = !Prime ? "Composé"
                      : mpz_sizeinbase(V, 2) < 35
                          ? "Premier"
                          : "Probablement premier (fpp-" + std::to_string(BaseCount) + ")";
        }
        const std::string Count = Digits.size() == 1
                                      ? " 1 chiffre - "
                                      : " " + std::to_string(Digits.size()) + " chiffres - ";
        Add(Count + Verdict);
        return Prime;
    }

    // Divides out the primes below 65536; true when one divided.
    bool Eliminate(TMpz& V) {
        bool Found = false;
        for (const unsigned long p : Primes()) {
            if (mpz_cmp_ui(V, 1) == 0) {
                break;
            }
            int e = 0;
            // V must not be zero, which every prime divides, or this loop would not end; the lower
            // limit on N ensures that. V is reduced in place, so 56 yields the lines " 2^3" and "
            // 7" and leaves 1.
            while (mpz_divisible_ui_p(V, p) != 0) {
                mpz_divexact_ui(V, V, p);
                ++e;
            }
            if (e > 0) {
                // The heading waits for the first divisor, so a number without small factors adds
                // no lines at all.
                if (!Found) {
                    Add("");
                    Add(" Elimination des facteurs premiers inférieurs à 65537");
                    Add(" " + std::string(52, '~'));
                    Found = true;
                }
                Add(" " + std::to_string(p) + (e > 1 ? "^" + std::to_string(e) : ""));
            }
        }
        return Found;
    }
};

// The largest k with V = r^k, 1 when none; numbers below 65536 are never
// powers.
unsigned PowerExponent(const TMpz& V) {
    if (mpz_sizeinbase(V, 2) <= 16 || mpz_perfect_power_p(V) == 0) {
        return 1;
    }
    // Going down from the bit length finds the largest exponent first: a sixth power answers 6,
    // not 2 or 3. The root taken with that exponent is then no perfect power itself.
    for (unsigned k = unsigned(mpz_sizeinbase(V, 2)); k >= 2; --k) {
        TMpz Root;
        if (mpz_root(Root, V, k) != 0) {
            return k;
        }
    }
    return 1;
}

std::string Duration(int32_t Ms) {
    // Division drops the milliseconds and the sign is removed afterwards, as the input can give a
    // negative duration. Both 65000 and -65000 become "1 mn 05 s", while 5000 gives "5 s" without
    // padding.
    int64_t s = Ms / 1000;
    s = s < 0 ? -s : s;
    std::string Text = std::to_string(s % 60) + " s";
    if (s / 60 > 0) {
        Text = std::to_string(s / 60) + " mn " + (s % 60 < 10 ? "0" : "") + Text;
    }
    return Text;
}

class TInput {
public:
    TInput(const uint8_t* Data, size_t Size) : FData(Data), FSize(Size) {}
    // Reading past the end gives zeros, so a short input still decodes fully. FAt never passes
    // FSize, which keeps the subtractions in Number and Left from wrapping.
    uint8_t Byte() { return FAt < FSize ? FData[FAt++] : 0; }
    void Number(size_t Count, TMpz& V) {
        const size_t Take = Count < FSize - FAt ? Count : FSize - FAt;
        mpz_import(V, Take, 1, 1, 0, 0, FData + FAt);
        FAt += Take;
    }
    size_t Left() const { return FSize - FAt; }

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FAt = 0;
};

class TStandInEngine : public TFactorEngine {
public:
    TStandInEngine(const TMpz& Factor, bool Swap, int32_t Ms)
        : FFactor(Factor), FSwap(Swap), FMs(Ms) {}

    void Factorize(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration) override {
        // The run must clear both factors and the duration before the call. The test presets the
        // factors to 78 and 79, so an omitted clearing shows here.
        FUZZ_CHECK(NumIsZero(P) && NumIsZero(Q) && Duration == 0, "the engine's entry");
        Given = TMpz(Value);
        ++Calls;
        TMpz g, Other;
        mpz_gcd(g, Given, FFactor);
        // Only a proper divisor counts. A zero Factor makes the gcd equal to Given and is refused
        // by the second comparison; P and Q then stay zero, which signals failure.
        if (mpz_cmp_ui(g, 1) > 0 && mpz_cmp(g, Given) < 0) {
            mpz_divexact(Other, Given, g);
            // Swap reverses the order in which the two factors are handed back, so the run has to
            // sort them itself.
            FromMpz(FSwap ? Q : P, g);
            FromMpz(FSwap ? P : Q, Other);
        }
        Duration = FMs;
    }

    TMpz Given;
    int Calls = 0;

private:
    TMpz FFactor;
    bool FSwap;
    int32_t FMs;
};

class THost : public TRunHost {
public:
    THost(TLineBuffer& Memo, bool Answer) : FMemo(Memo), FAnswer(Answer) {}
    bool ConfirmClearEditor() override {
        ++Asked;
        // The host empties the editor, not the run; the model clears its own lines in the same
        // case.
        if (FAnswer) {
            FMemo.Lines.clear();
        }
        return FAnswer;
    }
    void UpdateCommands() override { ++Updates; }
    int Asked = 0;
    int Updates = 0;

private:
    TLineBuffer& FMemo;
    bool FAnswer;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    AmvInit();
    Primes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TInput In(Data, Size);
    const uint8_t Flags = In.Byte();
    // Set before the model is built, because Describe reads BaseCount for both its tests and its
    // wording.
    BaseCount = BaseChoices[Flags & 3];
    const TFactorMethod Method = (Flags & 4) != 0 ? fmQS : fmRho;
    const bool Swap = (Flags & 8) != 0;
    const int Prefill = (Flags & 16) != 0 ? Capacity - 4 + In.Byte() % 10 : In.Byte() % 4;
    const bool Answer = (Flags & 32) != 0;
    int32_t Ms = 0;
    for (int i = 0; i < 4; ++i) {
        // Little-endian, assembled unsigned so that the top byte may set the sign bit: 10 27 00 00
        // (hex) is 10000 ms, four FF bytes are -1.
        Ms = int32_t(uint32_t(Ms) | (uint32_t(In.Byte()) << (8 * i)));
    }
    const unsigned Power = 1 + In.Byte() % 6;

    TMpz N(1);
    const int Small = In.Byte() % 5;
    // The same prime may be drawn more than once; its exponents then add up, and Eliminate must
    // report them as one power.
    for (int i = 0; i < Small; ++i) {
        const unsigned Index = (unsigned(In.Byte()) << 8 | In.Byte()) % Primes().size();
        TMpz Part;
        mpz_ui_pow_ui(Part, Primes()[Index], 1 + In.Byte() % 4);
        mpz_mul(N, N, Part);
    }
    TMpz Factor;
    In.Number(In.Byte() % 24, Factor);
    TMpz T;
    In.Number(In.Left(), T);
    mpz_pow_ui(T, T, Power);
    mpz_mul(N, N, T);
    // An exhausted input makes T, and so N, zero and is dropped here. Returning -1 tells libFuzzer
    // to keep such an input out of the corpus.
    if (mpz_cmp_ui(N, 2) <= 0 || N.str().size() > 50) {
        return -1;
    }

    // The model of the whole run.
    TModel Model;
    for (int i = 0; i < Prefill; ++i) {
        Model.Add(" ligne " + std::to_string(i));
    }
    TLineBuffer Memo;
    Memo.Lines = Model.Lines;
    const bool Asks = Prefill > Capacity;
    // A refused confirmation leaves the model with just the prefilled lines, so the line
    // comparison also shows that the editor was left alone.
    const bool Cancelled = Asks && !Answer;
    TRunOutcome Expected = TRunOutcome::Complete;
    TMpz EngineValue;
    TMpz P, Q;
    bool EngineRuns = false;
    if (!Cancelled) {
        if (Asks) {
            Model.Lines.clear();
        }
        Model.Add("");
        Model.Add(" " + std::string(75, '='));
        Model.Add(Method == fmQS ? " FACTORISATION (Crible quadratique)"
                                 : " FACTORISATION (Rho-méthode de Pollard)");
        Model.Add("");
        // L moves on with each new value. The longest path is N, residual P, P = Q^k, then Q = R x
        // S, so index 4 is the highest used.
        const char* Letters = "NPQRST";
        int L = 0;
        TMpz V(N);
        bool Done = Model.Describe(V, Letters[L]);
        if (!Done && Model.Eliminate(V)) {
            Done = mpz_cmp_ui(V, 1) == 0;
            if (!Done) {
                ++L;
                Model.Add("");
                Model.Add(" Valeur résiduelle");
                Model.Add(" ~~~~~~~~~~~~~~~~~");
                Done = Model.Describe(V, Letters[L]);
            }
        }
        if (!Done) {
            const unsigned k = PowerExponent(V);
            if (k >= 2) {
                Model.Add("");
                Model.Add(std::string(" ") + Letters[L] + " = " + Letters[L + 1] + "^" +
                          std::to_string(k));
                Model.Add(" ~~~~~~~");
                ++L;
                mpz_root(V, V, k);
                Done = Model.Describe(V, Letters[L]);
            }
        }
        bool Success = true;
        if (!Done) {
            EngineRuns = true;
            EngineValue = V;
            TMpz g;
            mpz_gcd(g, V, Factor);
            if (mpz_cmp_ui(g, 1) > 0 && mpz_cmp(g, V) < 0) {
                P = g;
                mpz_divexact(Q, V, g);
                if (mpz_cmp(P, Q) > 0) {
                    mpz_swap(P, Q);
                }
                Model.Add("");
                Model.Add(std::string(" ") + Letters[L] + " = " + Letters[L + 1] + " x " +
                          Letters[L + 2]);
                Model.Add(" ~~~~~~~~~");
                // The verdicts on the two factors are only reported: a composite factor is not
                // split further and the run still counts as a success.
                Model.Describe(P, Letters[L + 1]);
                Model.Add("");
                Model.Describe(Q, Letters[L + 2]);
            } else {
                Success = false;
                Expected = TRunOutcome::Failed;
            }
        }
        Model.Add("");
        Model.Add(Success ? " Durée de la factorisation : " + Duration(EngineRuns ? Ms : 0)
                          : " Echec (ou abandon) de la factorisation");
        Model.Add(" " + std::string(75, '='));
    } else {
        Expected = TRunOutcome::Cancelled;
    }

    // The run itself.
    TNumberHolder NValue, WorkValue, FactorP, FactorQ;
    FromMpz(NValue, N);
    // Non-zero leftovers show whether the run really clears its working value and factors.
    NumSetWord(77, WorkValue);
    NumSetWord(78, FactorP);
    NumSetWord(79, FactorQ);
    TStandInEngine Engine(Factor, Swap, Ms);
    THost Host(Memo, Answer);
    const TRunOutcome Outcome =
        RunFactorization(Method, {NValue, WorkValue, FactorP, FactorQ}, Memo, Engine, Host);

    FUZZ_CHECK(Outcome == Expected, "the run's outcome");
    FUZZ_CHECK(Memo.Lines == Model.Lines, "the report's lines");
    FUZZ_CHECK(Host.Asked == (Asks ? 1 : 0), "the confirmation of a full editor");
    FUZZ_CHECK(TMpz(NValue.get()).str() == N.str(), "N is never changed");
    FUZZ_CHECK(Engine.Calls == (EngineRuns ? 1 : 0), "the engine's calls");
    if (Cancelled) {
        FUZZ_CHECK(Host.Updates == 0, "a cancelled run changes nothing");
        return 0;
    }
    FUZZ_CHECK(Host.Updates == 1, "the commands brought up to date once");
    FUZZ_CHECK(NumIsZero(WorkValue), "the working value is cleared");
    if (EngineRuns) {
        FUZZ_CHECK(mpz_cmp(Engine.Given, EngineValue) == 0, "the value given to the engine");
        FUZZ_CHECK(mpz_probab_prime_p(EngineValue, 30) == 0, "the engine gets a composite");
        FUZZ_CHECK(!HasTablePrimeFactor(EngineValue), "without small prime factors");
        FUZZ_CHECK(PowerExponent(EngineValue) == 1, "and no perfect power");
    }
    // After a failed engine call neither branch applies, so the contents of the factors are left
    // unchecked.
    if (Expected == TRunOutcome::Complete && EngineRuns) {
        FUZZ_CHECK(TMpz(FactorP.get()).str() == P.str() && TMpz(FactorQ.get()).str() == Q.str(),
                   "the factors, the smaller first");
    } else if (!EngineRuns) {
        FUZZ_CHECK(NumIsZero(FactorP) && NumIsZero(FactorQ), "no factors without the engine");
    }
    return 0;
}
