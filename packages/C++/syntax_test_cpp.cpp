// SYNTAX TEST "Packages/C++/C++.quillet-syntax"
#include <vector>
// <- meta.preprocessor.include.c++ punctuation.definition.directive.c++
//^^^^^^ keyword.control.import.c++
//       ^^^^^^^^ string.quoted.other.lt-gt.include.c++
#define MAX(a, b) ((a) > (b) ? (a) : (b))
//^^^^^ meta.preprocessor.c++ keyword.control.directive.define.c++
//      ^^^ entity.name.function.preprocessor.c++
#if defined(DEBUG) // note
//  ^^^^^^^ keyword.control.directive.c++
//                 ^^^^^^^ comment.line.double-slash.c++ - meta.preprocessor

/* a block
   comment */ int x;
// <- comment.block.c++
//         ^ comment.block.c++ punctuation.definition.comment.end.c++
//            ^^^ storage.type.c++ - comment

namespace quill::detail {
// <- storage.type.namespace.c++
//        ^^^^^^^^^^^^^ entity.name.namespace.c++

template <typename T>
// <- storage.type.template.c++
//        ^^^^^^^^ keyword.other.c++
class Buffer final : public Base {
// <- storage.type.c++
//    ^^^^^^ entity.name.class.c++
//           ^^^^^ storage.modifier.c++
struct Point;
//     ^^^^^ entity.name.class.c++
enum class Colour : uint8_t { red };
//         ^^^^^^ entity.name.type.enum.c++
//                  ^^^^^^^ storage.type.c++

static std::vector<int> make_list(int count) {
//                      ^^^^^^^^^ entity.name.function.c++
// <- storage.modifier.c++
//                                ^^^ storage.type.c++
    return helper(count);
//  ^^^^^^ keyword.control.c++
//         ^^^^^^ variable.function.c++ - entity.name.function
}
int Buffer::size() const { return size_; }
//  ^^^^^^^^^^^^ entity.name.function.c++
bool operator==(const Point& a, const Point& b);
//   ^^^^^^^^^^ entity.name.function.c++
  returned = ifdef + format_x;
//^^^^^^^^ - keyword - storage
//           ^^^^^ - keyword
//                   ^^^^^^^^ - keyword - storage

const char* s = "tab\t%d\x41\"";
//              ^ string.quoted.double.c++ punctuation.definition.string.begin.c++
//                  ^^ constant.character.escape.c++
//                    ^^ constant.other.placeholder.c++
//                      ^^^^ constant.character.escape.c++
//                          ^^ constant.character.escape.c++
//                            ^ punctuation.definition.string.end.c++
auto w = u8"wide" L"long";
//       ^^ storage.type.string.c++
//         ^^^^^^ string.quoted.double.c++
auto r = R"delim(no \n escape )" here)delim";
//       ^ storage.type.string.c++
//        ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ string.quoted.double.raw.c++
//                  ^^ - constant.character.escape
//                                          ^ - string
auto q = R"(
multi-line // not a comment
// <- string.quoted.double.raw.c++ - comment
)";
// <- string.quoted.double.raw.c++
//^ - string
char c = '\n', d = 'x';
//       ^^^^ string.quoted.single.c++
//                 ^^^ string.quoted.single.c++

int n[] = {0x1F'FF, 0b1010'0101u, 1'000'000, 3.14e-10f, .5, 0x1.8p3, 10ull, 12_km};
//         ^^^^^^^ constant.numeric.hex.c++
//                  ^^^^^^^^^^^^ constant.numeric.binary.c++
//                                ^^^^^^^^^ constant.numeric.c++
//                                           ^^^^^^^^^ constant.numeric.c++
//                                                      ^^ constant.numeric.c++
//                                                          ^^^^^^^ constant.numeric.hex.c++
//                                                                   ^^^^^ constant.numeric.c++
//                                                                          ^^^^^ constant.numeric.c++

[[nodiscard]] int check();
// <- meta.annotation.c++ punctuation.definition.annotation.begin.c++
//^^^^^^^^^ meta.annotation.c++ storage.modifier.attribute.c++
//                ^^^^^ entity.name.function.c++
if (p == nullptr && !done) { x->y += 1; }
// <- keyword.control.c++
//       ^^^^^^^ constant.language.c++
//               ^^ keyword.operator.c++
//                            ^^ keyword.operator.c++
auto* p = new Point{};
//        ^^^ keyword.operator.word.c++
int unterminated = "open string
//                 ^^^^^^^^^^^^ string.quoted.double.c++
int after = 1;
//  ^^^^^ - string
/* unclosed comment to the end
int never;
// <- comment.block.c++
