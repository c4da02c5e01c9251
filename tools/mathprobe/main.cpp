// tessfall-mathprobe: the results of the maths functions the rules use over ranges of float
// inputs, so that two builds (native with glibc, node with emscripten's libc) can be compared
// input by input: `raw` in one build piped into `diff` in the other lists where they differ
// (tools/mathprobe/compare does that over all 2^32 inputs); `compare` sets two functions of
// one build side by side.

#include "core/FloatMath.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A result as its bits: a float's in the low 32, or a double's.
using Bits = std::uint64_t;
using Function = std::function<Bits(float)>;

constexpr std::size_t kChunk = std::size_t{1} << 16;

float FloatOf(std::uint64_t bits) {
    const auto narrow = static_cast<std::uint32_t>(bits);
    float x = 0.0f;
    std::memcpy(&x, &narrow, sizeof x);
    return x;
}

// NaNs compare as one value: their sign and payload are no result of the rules.
Bits BitsOf(float y) {
    if (std::isnan(y)) {
        return 0x7fc00000u;
    }
    std::uint32_t b = 0;
    std::memcpy(&b, &y, sizeof b);
    return b;
}

Bits BitsOf(double y) {
    if (std::isnan(y)) {
        return 0x7ff8000000000000u;
    }
    Bits b = 0;
    std::memcpy(&b, &y, sizeof b);
    return b;
}

constexpr const char* kFunctionHelp =
    "cosf sinf (the C library's float functions), cos sin (its double functions on the float, "
    "64-bit results), cos_to_float sin_to_float (those rounded to float), floatmath_cos "
    "floatmath_sin (core/FloatMath.h), sqrtf sqrt floorf ceilf, fmodf (by --divisor)";

std::map<std::string, Function> Functions(float divisor) {
    const auto d = [](float x) { return static_cast<double>(x); };
    return {
        {"cosf", [](float x) { return BitsOf(std::cos(x)); }},
        {"sinf", [](float x) { return BitsOf(std::sin(x)); }},
        {"cos", [d](float x) { return BitsOf(std::cos(d(x))); }},
        {"sin", [d](float x) { return BitsOf(std::sin(d(x))); }},
        {"cos_to_float", [d](float x) { return BitsOf(static_cast<float>(std::cos(d(x)))); }},
        {"sin_to_float", [d](float x) { return BitsOf(static_cast<float>(std::sin(d(x)))); }},
        {"floatmath_cos", [](float x) { return BitsOf(tessfall::floatmath::Cos(x)); }},
        {"floatmath_sin", [](float x) { return BitsOf(tessfall::floatmath::Sin(x)); }},
        {"sqrtf", [](float x) { return BitsOf(std::sqrt(x)); }},
        {"sqrt", [d](float x) { return BitsOf(std::sqrt(d(x))); }},
        {"floorf", [](float x) { return BitsOf(std::floor(x)); }},
        {"ceilf", [](float x) { return BitsOf(std::ceil(x)); }},
        {"fmodf", [divisor](float x) { return BitsOf(std::fmod(x, divisor)); }},
    };
}

// Counts the inputs on which two results differ and lists the first few: input, the first
// result, the second, the input as a number.
class Differences {
  public:
    explicit Differences(int shown) : shown(shown) {}

    void Check(std::uint64_t input, Bits a, Bits b) {
        if (a == b) {
            return;
        }
        if (count < static_cast<std::uint64_t>(shown)) {
            std::printf("%08llx %016llx %016llx %.9g\n", static_cast<unsigned long long>(input),
                        static_cast<unsigned long long>(a), static_cast<unsigned long long>(b),
                        static_cast<double>(FloatOf(input)));
        }
        ++count;
    }

    void PrintTotal(std::uint64_t inputs) const {
        std::printf("differ %llu of %llu\n", static_cast<unsigned long long>(count),
                    static_cast<unsigned long long>(inputs));
    }

  private:
    int shown;
    std::uint64_t count = 0;
};

// The results as raw 64-bit words (host byte order), for `diff` in the other build to read.
void WriteRaw(const Function& f, std::uint64_t from, std::uint64_t to) {
    std::vector<Bits> buffer;
    buffer.reserve(kChunk);
    for (std::uint64_t i = from; i <= to; ++i) {
        buffer.push_back(f(FloatOf(i)));
        if (buffer.size() == kChunk || i == to) {
            std::fwrite(buffer.data(), sizeof(Bits), buffer.size(), stdout);
            buffer.clear();
        }
    }
    std::fflush(stdout);
}

// Reads the other build's raw results of the same range from standard input and lists where
// they differ from this build's (this build's result first). False when the input ran short.
bool PrintDifferences(const Function& f, std::uint64_t from, std::uint64_t to, int shown) {
    std::vector<Bits> theirs(kChunk);
    Differences differences(shown);
    std::uint64_t i = from;
    while (i <= to) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, to - i + 1));
        const std::size_t got = std::fread(theirs.data(), sizeof(Bits), want, stdin);
        for (std::size_t k = 0; k < got; ++k, ++i) {
            differences.Check(i, f(FloatOf(i)), theirs[k]);
        }
        if (got < want) {
            std::printf("input ended at %08llx\n", static_cast<unsigned long long>(i));
            return false;
        }
    }
    differences.PrintTotal(to - from + 1);
    return true;
}

void PrintComparison(const Function& f, const Function& g, std::uint64_t from, std::uint64_t to,
                     int shown) {
    Differences differences(shown);
    for (std::uint64_t i = from; i <= to; ++i) {
        const float x = FloatOf(i);
        differences.Check(i, f(x), g(x));
    }
    differences.PrintTotal(to - from + 1);
}

void PrintValues(const Function& f, std::uint64_t from, std::uint64_t to) {
    for (std::uint64_t i = from; i <= to; ++i) {
        const float x = FloatOf(i);
        std::printf("%08llx %016llx %.9g\n", static_cast<unsigned long long>(i),
                    static_cast<unsigned long long>(f(x)), static_cast<double>(x));
    }
}

std::uint64_t ParseBits(const std::string& text) {
    std::size_t used = 0;
    const std::uint64_t bits = std::stoull(text, &used, 16);
    if (used != text.size() || bits > 0xffffffffu) {
        throw std::invalid_argument(text);
    }
    return bits;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Results of the maths functions the rules use over a range of float inputs (given as "
        "bit patterns, hexadecimal), to compare two builds input by input."};
    app.require_subcommand(1);
    std::string name;
    std::string other;
    std::string fromText = "0";
    std::string toText = "ffffffff";
    float divisor = 1.0f;
    int shown = 20;
    const auto command = [&](const char* commandName, const char* description) {
        CLI::App* c = app.add_subcommand(commandName, description);
        c->add_option("function", name, kFunctionHelp)->required();
        c->add_option("--from", fromText, "first input's bits (hex, default 0)");
        c->add_option("--to", toText, "last input's bits (hex, default ffffffff)");
        c->add_option("--divisor", divisor, "fmodf's divisor");
        return c;
    };
    CLI::App* raw = command("raw", "the results as 64-bit words, for diff in another build");
    CLI::App* diff = command("diff", "where another build's raw results (stdin) differ");
    diff->add_option("--shown", shown, "differences listed");
    CLI::App* values = command("values", "every input and its result");
    CLI::App* compare = command("compare", "where two functions of this build differ");
    compare->add_option("other", other, "the second function")->required();
    compare->add_option("--shown", shown, "differences listed");
    CLI11_PARSE(app, argc, argv);

    std::uint64_t from = 0;
    std::uint64_t to = 0;
    try {
        from = ParseBits(fromText);
        to = ParseBits(toText);
    } catch (const std::exception&) {
        std::fprintf(stderr, "tessfall-mathprobe: --from and --to take 32-bit hex patterns\n");
        return 2;
    }
    const auto functions = Functions(divisor);
    const auto find = [&functions](const std::string& n) -> const Function* {
        const auto it = functions.find(n);
        return it == functions.end() ? nullptr : &it->second;
    };
    const Function* f = find(name);
    const Function* g = compare->parsed() ? find(other) : f;
    if (f == nullptr || g == nullptr || from > to) {
        std::fprintf(stderr, "tessfall-mathprobe: unknown function or empty range\n");
        return 2;
    }
    if (raw->parsed()) {
        WriteRaw(*f, from, to);
    } else if (diff->parsed()) {
        return PrintDifferences(*f, from, to, shown) ? 0 : 1;
    } else if (values->parsed()) {
        PrintValues(*f, from, to);
    } else {
        PrintComparison(*f, *g, from, to, shown);
    }
    return 0;
}
