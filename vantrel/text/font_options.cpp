/*
 * Looks up a font option word in a small constant table; each word has a bit of its own and an
 * unknown word gives 0, so results can be OR-ed into one mask.
 */
#include "vantrel/text/font_options.h"

int32_t parse_font_option(substring word) {
    static constexpr struct {
        const char* word;
        int32_t bit;
    } table[] = {
        {"bold", font_option_bold},
        {"no_antialias", font_option_no_antialias},
        {"gray_antialias", font_option_gray_antialias},
        {"subpixel_antialias", font_option_subpixel_antialias},
        {"italic", font_option_italic},
        {"directwrite", font_option_directwrite},
        {"gdi", font_option_gdi},
        {"no_round", font_option_no_round},
    };
    for (const auto& entry : table)
        if (word == substring(entry.word)) return entry.bit;
    return 0;
}
