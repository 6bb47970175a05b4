// The value holder of property rows and events.
#pragma once

#include <boost/any.hpp>

namespace zu {
using boost::any;
using boost::any_cast;
using boost::bad_any_cast;
}  // namespace zu
