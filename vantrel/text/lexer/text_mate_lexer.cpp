// Reading .tmLanguage grammars comes with the property-list reader.
#include "vantrel/text/lexer/text_mate_lexer.h"
#include "core/parse_exception.h"
TextMateGrammar::TextMateGrammar() : arena_(4096) {}
void TextMateGrammar::toDefinition(SyntaxDefinition&) const {}
void load_text_mate_grammar(resource_access&, const std::string&, TextMateGrammar&) {
    throw ParseException(".tmLanguage grammars cannot be read yet", int16_t(-1), int16_t(-1));
}
