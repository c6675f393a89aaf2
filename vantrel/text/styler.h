// The colour-scheme front end the token storage keeps for its tokens: it answers the style of a
// scope. The text view implements it over its loaded schemes; the storage only passes it on.
#pragma once

#include "core/ref_counted.h"
#include "vantrel/text/color_f.h"
#include "vantrel/text/lexer/interned_string.h"

enum : int32_t {
    underline_none = 0,
    underline_solid = 1,
    underline_squiggly = 2,
    underline_stippled = 3,
};

// A scope's resolved style: black on white, no underline, until a scheme says otherwise.
struct TokenStyle {
    ColorF foreground{0, 0, 0, 1};
    ColorF background{1, 1, 1, 1};
    ColorF underline_color{0, 0, 0, 1};
    int32_t underline = underline_none;
    // Text of this style gets no background of its own.
    bool background_is_scheme_background = true;
    bool bold = false;
    bool italic = false;
    bool inverted = false;  // draw the foreground as the background

    void reset() { *this = TokenStyle(); }
};

class Styler : public ref_counted {
public:
    // Never null; resolved and cached on the first request for a scope.
    virtual const TokenStyle* styleForScope(InternedString scope) = 0;
    // Scope ids are unique only within one lexer's pool: called when the syntax changes.
    virtual void clearCache() = 0;
    // The colour scheme the styler resolves from; two stylers over one scheme answer alike.
    virtual const void* scheme() const = 0;
};
