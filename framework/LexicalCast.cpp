#include "framework/LexicalCast.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <type_traits>

namespace zu::detail {

namespace {

bool IsStreamSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The plain decimal forms the game's files hold ("-12.5", "3", "1e-05") read
// without a stream, to the same value the stream would give. Anything else,
// and any value out of range, is left to the stream (false), which decides
// what is accepted.
template <class T>
bool FromPlainDecimal(const std::string& text, T& value) {
    const char* const begin = text.data();
    const char* end = begin + text.size();
    while (end > begin && IsStreamSpace(end[-1])) --end;
    const char* p = begin;
    const bool plus = p < end && *p == '+';
    const bool minus = p < end && *p == '-';
    if (plus || minus) ++p;
    size_t digits = 0;
    while (p < end && IsDigit(*p)) ++p, ++digits;
    if constexpr (std::is_floating_point_v<T>) {
        if (p < end && *p == '.')
            for (++p; p < end && IsDigit(*p); ++p) ++digits;
        if (digits > 0 && p < end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < end && (*p == '+' || *p == '-')) ++p;
            const char* exponent = p;
            while (p < end && IsDigit(*p)) ++p;
            if (p == exponent) return false;
        }
    } else if (minus && std::is_unsigned_v<T>) {
        return false;
    }
    if (digits == 0 || p != end) return false;
    T read{};
    const std::from_chars_result result = std::from_chars(plus ? begin + 1 : begin, end, read);
    if (result.ec != std::errc() || result.ptr != end) return false;
    value = read;
    return true;
}

}  // namespace

template <class T>
bool FromText(const std::string& text, T& value) {
    if constexpr (!std::is_same_v<T, bool>)
        if (FromPlainDecimal(text, value)) return true;
    std::istringstream in(text);
    in.unsetf(std::ios::skipws);
    T read{};
    if (!(in >> read)) return false;
    in >> std::ws;
    if (in.peek() != std::char_traits<char>::eof()) return false;
    value = read;
    return true;
}

template <class T>
std::string ToText(const T& value) {
    std::ostringstream out;
    if constexpr (std::is_floating_point_v<T>) {
        // The usual digits, and more only where the value would not read back
        // as itself: a balance of 143456.78 must not come back as 143456.8.
        for (int digits = std::numeric_limits<T>::digits10 + 1; digits <= std::numeric_limits<T>::max_digits10;
             ++digits) {
            out.str(std::string());
            out.precision(digits);
            out << value;
            T back{};
            if (!std::isfinite(value) || (FromText<T>(out.str(), back) && back == value)) break;
        }
        return out.str();
    }
    out << value;
    return out.str();
}

#define ZU_LEXICAL_TYPE(T)                                      \
    template bool FromText<T>(const std::string&, T&);          \
    template std::string ToText<T>(const T&);

ZU_LEXICAL_TYPE(bool)
ZU_LEXICAL_TYPE(short)
ZU_LEXICAL_TYPE(unsigned short)
ZU_LEXICAL_TYPE(int)
ZU_LEXICAL_TYPE(unsigned int)
ZU_LEXICAL_TYPE(long)
ZU_LEXICAL_TYPE(unsigned long)
ZU_LEXICAL_TYPE(long long)
ZU_LEXICAL_TYPE(unsigned long long)
ZU_LEXICAL_TYPE(float)
ZU_LEXICAL_TYPE(double)

#undef ZU_LEXICAL_TYPE

}  // namespace zu::detail
