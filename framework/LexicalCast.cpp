#include "framework/LexicalCast.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

namespace zu::detail {

template <class T>
bool FromText(const std::string& text, T& value) {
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
