// SYNTAX TEST "Packages/TypeScript/TypeScript.quillet-syntax"
import { Options } from "./options";
// <- keyword.control.import.js
//                      ^^^^^^^^^^^ string.quoted.double.js

export interface Shape extends Base {
//     ^^^^^^^^^ storage.type.interface.ts
//               ^^^^^ entity.name.interface.ts
    readonly area: number;
//  ^^^^^^^^ storage.modifier.ts
//                 ^^^^^^ support.type.primitive.ts
}
type Pair<T> = [T, T];
// <- storage.type.type.ts
//   ^^^^ entity.name.type.ts
const enum Colour { Red = 1 }
//    ^^^^ storage.type.enum.ts
//         ^^^^^^ entity.name.type.enum.ts
//                        ^ constant.numeric.js

@Component({ selector: "app" })
// <- meta.annotation.ts punctuation.definition.decorator.ts
//^^^^^^^^ entity.name.function.decorator.ts
class Panel implements Shape {
// <- storage.type.class.js
//    ^^^^^ entity.name.class.js
//          ^^^^^^^^^^ storage.modifier.ts
    private count: number = 0x10;
//  ^^^^^^^ storage.modifier.ts
//                          ^^^^ constant.numeric.hex.js
    static async read(key: string) {
//  ^^^^^^ storage.modifier.js
//         ^^^^^ storage.modifier.js
//               ^^^^ entity.name.function.method.js
    }
    get size() {
//  ^^^ storage.modifier.js
//      ^^^^ entity.name.function.method.js
    }
}

function area(s: Shape): number {
//       ^^^^ entity.name.function.js
    // measure it
//  ^^^^^^^^^^^^^ comment.line.double-slash.js
    return s.area * `${s.name}`.length;
//  ^^^^^^ keyword.control.js
//                  ^^^^^^^^^^^ string.quoted.template.js
}
let typed: stringy = other;
//         ^^^^^^^ - support.type
