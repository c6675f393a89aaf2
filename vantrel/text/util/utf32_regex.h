// The regex library over UTF-32 text with the editor's character traits.
#pragma once

#include <boost/regex.hpp>

#include "vantrel/text/util/utf32_regex_traits.h"

typedef boost::basic_regex<char32_t, utf32_regex_traits> utf32_regex;
