#include "framework/LexicalCast.h"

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
    if constexpr (std::is_floating_point_v<T>) out.precision(std::numeric_limits<T>::digits10 + 1);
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
