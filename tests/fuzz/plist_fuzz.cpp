// links: vantrel_text_lexer
// max_len: 409600
// The property-list readers on any bytes: the XML reader either throws ParseException or gives a
// tree whose binary form reads back to the same tree; the binary reader takes the same bytes as
// a damaged cache payload without crashing.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/parse_exception.h"
#include "vantrel/text/lexer/plist.h"

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PlistStorage storage;
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    boost::any tree;
    bool parsed = true;
    try {
        parse_plist_xml("Packages/Fuzz/Fuzz.tmLanguage", text.data(), tree, storage);
    } catch (const ParseException&) {
        parsed = false;
    }
    if (parsed) {
        byte_writer out;
        out << tree;
        PlistStorage other;
        boost::any back;
        byte_reader in(out.data(), out.data() + out.size());
        readFromStream(in, back, other);
        check(in.at_end());
        check(to_value(back) == to_value(tree));
    }
    byte_reader raw(data, data + size);
    boost::any damaged;
    readFromStream(raw, damaged, storage);
    to_value(damaged);
    return 0;
}
