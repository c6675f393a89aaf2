// SYNTAX TEST "Packages/Java/Java.quillet-syntax"
package org.example;
// <- keyword.control.import.java
/** Docs with @param tags. */
// <- comment.block.documentation.java
//^^^^^^ comment.block.documentation.java
//            ^^^^^^ keyword.other.documentation.java
@Deprecated(since = "9")
// <- meta.annotation.java punctuation.definition.annotation.java
//^^^^^^^^^ storage.type.annotation.java
//                  ^^^ string.quoted.double.java
public final class Point extends Base implements Shape {
// <- storage.modifier.java
//^^^^ storage.modifier.java
//           ^^^^^ storage.type.java
//                 ^^^^^ entity.name.class.java
//                       ^^^^^^^ storage.modifier.java
//                               ^^^^ support.type.java
    /* block */ private static int count = 0x1F_FF + 1_000L + 1.5e-3f + 0b101;
//  ^^^^^^^^^^^ comment.block.java
//                             ^^^ storage.type.primitive.java
//                                         ^^^^^^^ constant.numeric.java
//                                                   ^^^^^^ constant.numeric.java
//                                                            ^^^^^^^ constant.numeric.java
//                                                                      ^^^^^ constant.numeric.java
    public double area(int scale) throws IOException {
//                ^^^^ entity.name.function.java
//         ^^^^^^ storage.type.primitive.java
//                                ^^^^^^ storage.modifier.java
        String s = "tab\t \u0041 \q"; // note
//                 ^^^^^^^^^^^^^^^^^ string.quoted.double.java
//                     ^^ constant.character.escape.java
//                        ^^^^^^ constant.character.escape.java
//                               ^^ invalid.illegal.escape.java
//                                    ^^^^^^^ comment.line.double-slash.java
        char c = 'x'; char e = '\n';
//               ^^^ string.quoted.single.java
//                             ^^^^ string.quoted.single.java
        String block = """
//                     ^^^ string.quoted.triple.java punctuation.definition.string.begin.java
            text "quoted" \n
//          ^^^^^^^^^^^^^^^^ string.quoted.triple.java
//                        ^^ constant.character.escape.java
            """;
//          ^^^ string.quoted.triple.java
//             ^ - string
        if (s instanceof String t) { return helper(t); } else { iffy = null; }
//      ^^ keyword.control.java
//            ^^^^^^^^^^ keyword.operator.instanceof.java
//                                   ^^^^^^ keyword.control.java
//                                          ^^^^^^ variable.function.java
//                                                              ^^^^ - keyword
//                                                                     ^^^^ constant.language.java
    }
}
interface Shape { }
//        ^^^^^ entity.name.class.java
record Pair(int a, int b) { }
//     ^^^^ entity.name.class.java
