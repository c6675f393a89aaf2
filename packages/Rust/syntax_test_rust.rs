// SYNTAX TEST "Packages/Rust/Rust.quillet-syntax"
/// Adds one.
// <- comment.line.documentation.rust
#[derive(Debug, Clone)]
// <- meta.attribute.rust punctuation.definition.attribute.rust
//^^^^^^^^^^^^^^^^^^^^^ meta.attribute.rust
pub struct Point<'a> { name: &'a str }
// <- storage.modifier.rust
//         ^^^^^ entity.name.type.rust
//               ^^ storage.modifier.lifetime.rust
//                            ^^ storage.modifier.lifetime.rust
//                               ^^^ storage.type.rust
/* outer /* nested */ still comment */ fn
// <- comment.block.rust
//                    ^^^^^^^^^^^^^^^^ comment.block.rust
//                                     ^^ - comment
fn main() -> Result<(), String> {
// <- storage.type.function.rust
// ^^^^ entity.name.function.rust
    let x = 0x1F_u8 + 1_000i64 + 2.5e-3f64 + 0b1010 + 0o777;
//  ^^^ storage.modifier.rust
//          ^^^^^^^ constant.numeric.integer.rust
//                    ^^^^^^^^ constant.numeric.integer.rust
//                               ^^^^^^^^^ constant.numeric.rust
//                                           ^^^^^^ constant.numeric
//                                                    ^^^^^ constant.numeric
    let s = "tab\t \u{1F600} \q";
//          ^^^^^^^^^^^^^^^^^^^^ string.quoted.double.rust
//              ^^ constant.character.escape.rust
//                 ^^^^^^^^^ constant.character.escape.rust
//                           ^^ invalid.illegal.escape.rust
    let r = r#"raw "quoted" \n"#;
//          ^^^^^^^^^^^^^^^^^^^^ string.quoted.other.raw.rust
//                          ^^ - constant.character.escape
    let multi = r##"one "# still
//                  ^^^^^^^^^^^^ string.quoted.other.raw.rust
  two"##;
//^^^^^^ string.quoted.other.raw.rust
//      ^ - string
    let c = 'x'; let e = '\n'; let b = b"bytes";
//          ^^^ string.quoted.single.rust
//                       ^^^^ string.quoted.single.rust
//                                     ^ storage.type.string.rust
//                                      ^^^^^^^ string.quoted.double.rust
    println!("{}", x);
//  ^^^^^^^^ support.function.macro.rust
    if x > 1 { return Ok(()); } else { loop { break; } }
//  ^^ keyword.control.rust
//             ^^^^^^ keyword.control.rust
//                              ^^^^ keyword.control.rust
    let iffy = format_args;
//      ^^^^ - keyword
}
trait Shape { fn area(&self) -> f64; }
// <- storage.type.rust
//    ^^^^^ entity.name.type.rust
//               ^^^^ entity.name.function.rust
//                     ^^^^ constant.language.rust
