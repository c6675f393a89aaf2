// SYNTAX TEST "Packages/C/C.quillet-syntax"
#include <stdio.h>
// <- meta.preprocessor.include.c punctuation.definition.directive.c
//       ^^^^^^^^^ string.quoted.other.lt-gt.include.c
#define SQUARE(x) ((x) * (x))
//      ^^^^^^ entity.name.function.preprocessor.c
#define LONG_ONE 1 + \
    + 1
    //^ meta.preprocessor.c constant.numeric.c
#ifdef DEBUG // why
//           ^^^^^^ comment.line.double-slash.c - meta.preprocessor
#endif

/* a block
   comment */ static int counter;
// <- comment.block.c
//            ^^^^^^ storage.modifier.c - comment
//                   ^^^ storage.type.c

struct point {
// <- storage.type.c
//     ^^^^^ entity.name.struct.c
    int x, y;
};
enum colour { RED, GREEN };
//   ^^^^^^ entity.name.type.enum.c
typedef struct point point_t;
//             ^^^^^ - entity.name

static const char *name_of(enum colour c) {
//                 ^^^^^^^ entity.name.function.c
// <- storage.modifier.c
    switch (c) {
    case RED: return "red\n";
    //                ^^^ string.quoted.double.c
    //                   ^^ constant.character.escape.c
    default: return format_of(c, '\'', L'x');
    //              ^^^^^^^^^ variable.function.c
    //                           ^^^^ string.quoted.single.c
    //                                 ^^^^ string.quoted.single.c
    }
}
int main(void) { printf("%5.2f%%\n", 0x1.8p3); }
//  ^^^^ entity.name.function.c
//       ^^^^ storage.type.c
//               ^^^^^^ variable.function.c
//                       ^^^^^ constant.other.placeholder.c
//                                   ^^^^^^^ constant.numeric.hex.c
unsigned long n[] = {0xFFul, 0b1010, 1'000'000, 017, 3.5e-2f, .5L, 42u};
//                   ^^^^^^ constant.numeric.hex.c
//                           ^^^^^^ constant.numeric.binary.c
//                                   ^^^^^^^^^ constant.numeric.c
//                                              ^^^ constant.numeric.c
//                                                   ^^^^^^^ constant.numeric.c
//                                                            ^^^ constant.numeric.c
//                                                                 ^^^ constant.numeric.c
  returned = sizeof n + iffy;
  //         ^^^^^^ keyword.operator.word.c
  //                    ^^^^ - keyword
[[nodiscard]] int check(void);
// <- meta.annotation.c punctuation.definition.annotation.begin.c
//                ^^^^^ entity.name.function.c
const char *open = "never closed
//                  ^^^^^ string.quoted.double.c
int after;
// <- storage.type.c - string
/* an unclosed comment
int never;
// <- comment.block.c
