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

// Methods with return types, calls in default values and parameters over two lines.
abstract class Store<T> extends Base<T> {
// <- storage.modifier.ts
//       ^^^^^ storage.type.class.js
//             ^^^^^ entity.name.class.js
//                      ^^^^^^^ storage.modifier.js
    async load(): Promise<number> {
//  ^^^^^ storage.modifier.js
//        ^^^^ entity.name.function.method.js
//                ^^^^^^^ support.class.builtin.js
//                        ^^^^^^ support.type.primitive.ts
        const n: number = await this.read();
//               ^^^^^^ support.type.primitive.ts
//                                   ^^^^ variable.function.js - entity
        return n;
//      ^^^^^^ keyword.control.js
    }
    run(cb = f()): void {
//  ^^^ entity.name.function.method.js
//           ^ variable.function.js - entity
    }
    private open(path: string,
//  ^^^^^^^ storage.modifier.ts
//          ^^^^ entity.name.function.method.js
//                     ^^^^^^ support.type.primitive.ts
                 mode: number): boolean {
//               ^^^^ - entity
//                     ^^^^^^ support.type.primitive.ts
//                              ^^^^^^^ support.type.primitive.ts
        return this.map.has(path);
//                      ^^^ variable.function.js - entity
    }
    get(key: string) { return this.map.get(key); }
//  ^^^ entity.name.function.method.js - storage
//                                     ^^^ variable.function.js - storage
    abstract area(): number;
//  ^^^^^^^^ storage.modifier.ts
//           ^^^^ entity.name.function.method.js
    readonly limit: number = max(2);
//  ^^^^^^^^ storage.modifier.ts
//           ^^^^^ - entity
//                  ^^^^^^ support.type.primitive.ts
//                           ^^^ variable.function.js - entity
    static create<K>(key: K): Store<K> {
//  ^^^^^^ storage.modifier.js
//         ^^^^^^ entity.name.function.method.js
        return new Box(key);
//             ^^^ keyword.operator.word.js
    }
}
m.set(a, b);
//^^^ variable.function.js - storage
let get = 2;
//  ^^^ - storage
class Patterns {
//    ^^^^^^^^ entity.name.class.js
    closing = /[)}]+/g;
//            ^ string.regexp.js punctuation.definition.string.begin.js
//               ^ string.regexp.js
    test(s) {
//  ^^^^ entity.name.function.method.js
        return this.closing.test(s);
    }
}

// Accessors, async and generator methods with computed names.
class Computed {
    get [k](): number { return 1; }
//  ^^^ storage.modifier.js
//      ^^^ entity.name.function.method.js
//             ^^^^^^ support.type.primitive.ts
    set [k](v: number) {}
//  ^^^ storage.modifier.js
//      ^^^ entity.name.function.method.js
    async [k]() {}
//  ^^^^^ storage.modifier.js
//        ^^^ entity.name.function.method.js
    async *[Symbol.asyncIterator](): AsyncIterator<string> {}
//  ^^^^^ storage.modifier.js
//        ^ keyword.generator.asterisk.js
//         ^^^^^^^^^^^^^^^^^^^^^^ entity.name.function.method.js
//                                                 ^^^^^^ support.type.primitive.ts
    private static async *[x]() {}
//  ^^^^^^^ storage.modifier.ts
//          ^^^^^^ storage.modifier.js
//                 ^^^^^ storage.modifier.js
//                       ^ keyword.generator.asterisk.js
//                        ^^^ entity.name.function.method.js
    [key: string]: unknown;
//   ^^^ - entity
//                 ^^^^^^^ support.type.primitive.ts
}
// Regular expressions in calls, brackets and braces of a field's value.
class Fields {
    b = f(/re/g)
//        ^ string.regexp.js punctuation.definition.string.begin.js
//           ^ string.regexp.js punctuation.definition.string.end.js
//            ^ string.regexp.js keyword.other.js
    #runId: string = new Date().toISOString().replace(/[.:]/g, '_')
//          ^^^^^^ support.type.primitive.ts
//                                                    ^^^^^^ string.regexp.js
    list: RegExp[] = [/a/, { re: /b/ }]
//                    ^^^ string.regexp.js
//                               ^^^ string.regexp.js
}
// Fields whose values end in a comment or go on over lines.
class T {
    p: number = 1 // x
//                ^^^^ comment.line.double-slash.js
    static q = 2
//  ^^^^^^ storage.modifier.js
    d: number[] = [
        f(1),
//      ^ variable.function.js - entity
        new Item(2),
//          ^^^^ variable.function.js - entity
    ]
    async m (): Promise<void> {}
//  ^^^^^ storage.modifier.js
//        ^ entity.name.function.method.js
    chained = source
        .map(f)
//       ^^^ variable.function.js - entity
    sum = first +
        second(1)
//      ^^^^^^ variable.function.js - entity
    readonly n = 1
    o() {}
//  ^ entity.name.function.method.js
}
// Accessors, async and generator methods of object literals, on the line that opens them too.
const o = { get x(): number { return 1; } };
//          ^^^ storage.modifier.js
//              ^ entity.name.function.method.js
//                   ^^^^^^ support.type.primitive.ts
f({ async m() {} });
//  ^^^^^ storage.modifier.js
//        ^ entity.name.function.method.js
const q = {
    async *g() {},
//  ^^^^^ storage.modifier.js
//        ^ keyword.generator.asterisk.js
//         ^ entity.name.function.method.js
};
class Holder {
    make(): object {
        return { get x() { return 1 } };
//               ^^^ storage.modifier.js
//                   ^ entity.name.function.method.js
    }
    o = { get x(): number { return 1; } };
//        ^^^ storage.modifier.js
//            ^ entity.name.function.method.js
    c = f({ async *[k]() {} });
//          ^^^^^ storage.modifier.js
//                ^ keyword.generator.asterisk.js
//                 ^^^ entity.name.function.method.js
    after() {}
//  ^^^^^ entity.name.function.method.js
}
