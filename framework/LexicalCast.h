// Conversions between text and numbers for everything the game reads from and
// writes to its files. Text is read as a string stream reads it with white-space
// skipping off: leading white space fails, trailing white space is accepted,
// anything else after the value fails ("5.0" and "5x" are not ints). Floats are
// written with 7 significant digits (1.5, 0.3333333, 100), up to 9 where 7 would not read back the same. A failure throws
// zu::bad_lexical_cast; file readers use TryLexicalCast, which never throws, and
// treat a failed value as unreadable.
#pragma once

#include <boost/lexical_cast/bad_lexical_cast.hpp>

#include <string>
#include <type_traits>

namespace zu {

using boost::bad_lexical_cast;

namespace detail {
// Defined for bool, short, int, long, long long and their unsigned forms, float
// and double.
template <class T>
bool FromText(const std::string& text, T& value);
template <class T>
std::string ToText(const T& value);
}  // namespace detail

template <class Target, class Source>
Target lexical_cast(const Source& source) {
    if constexpr (std::is_same_v<Target, std::string>) {
        if constexpr (std::is_convertible_v<Source, std::string>) return std::string(source);
        else return detail::ToText<Source>(source);
    } else {
        Target value{};
        if (!detail::FromText<Target>(std::string(source), value)) throw bad_lexical_cast();
        return value;
    }
}

// The value read from text, or false (value untouched) when it does not convert.
template <class Target>
bool TryLexicalCast(const std::string& text, Target& value) {
    Target read{};
    if (!detail::FromText<Target>(text, read)) return false;
    value = read;
    return true;
}

}  // namespace zu
