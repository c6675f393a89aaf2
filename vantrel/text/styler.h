// The colour-scheme front end the token storage keeps for its tokens: it answers the style of a
// scope. The text view implements it over its loaded schemes; the storage only passes it on.
#pragma once

#include "core/ref_counted.h"
#include "vantrel/text/color_f.h"
#include "vantrel/text/lexer/interned_string.h"

// What the buffer side reads of a scope's style.
struct TokenStyle {
    ColorF foreground;
    ColorF background;
    bool inverted = false;  // draw the foreground as the background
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
