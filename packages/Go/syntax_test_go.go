// SYNTAX TEST "Packages/Go/Go.quillet-syntax"
package main
// <- keyword.control.import.go
//      ^^^^ - keyword

/* block
   comment */ import "fmt"
// ^^^^^^^^^^ comment.block.go
//            ^^^^^^ keyword.control.import.go
//                   ^^^^^ string.quoted.double.go

type Point struct{ X, Y float64 }
// <- storage.type.go
//   ^^^^^ entity.name.type.go
//         ^^^^^^ storage.type.go
//                      ^^^^^^^ storage.type.go

func (p *Point) Scale(f float64) {
// <- storage.type.function.go
//    ^ variable.parameter.receiver.go
//       ^^^^^ variable.parameter.receiver.go
//              ^^^^^ entity.name.function.go
}
func main() {
//   ^^^^ entity.name.function.go
	s := "tab\t %5.2f \q" // trailing
	//   ^^^^^^^^^^^^^^^^ string.quoted.double.go
	//       ^^ constant.character.escape.go
	//          ^^^^^ constant.other.placeholder.go
	//                ^^ invalid.illegal.escape.go
	//                    ^^^^^^^^^^^ comment.line.double-slash.go
	raw := `no \n escape
	//     ^^^^^^^^^^^^^ string.quoted.raw.go
second line`
// <- string.quoted.raw.go
//^^^^^^^^^^ string.quoted.raw.go
	n := 0x_1F + 1_000 + 0b1010 + 0o17 + 1.5e-3 + 2i
	//   ^^^^^ constant.numeric.go
	//           ^^^^^ constant.numeric.go
	//                   ^^^^^^ constant.numeric.go
	//                            ^^^^ constant.numeric.go
	//                                   ^^^^^^ constant.numeric.go
	//                                            ^^ constant.numeric.go
	r := 'x'
	//   ^^^ string.quoted.single.rune.go
	for i := range n { if i > 2 { break } }
	// <- keyword.control.go
	//^ keyword.control.go
	//       ^^^^^ keyword.control.go
	//                 ^^ keyword.control.go
	//                            ^^^^^ keyword.control.go
	fmt.Println(len(s), nil, formatted)
	//  ^^^^^^^ variable.function.go
	//          ^^^ support.function.builtin.go
	//                  ^^^ constant.language.go
	//                       ^^^^^^^^^ - keyword
}
// <- - string
