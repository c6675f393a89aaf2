// SYNTAX TEST "Packages/JavaScript/JavaScript.quillet-syntax"
import { readFile } from "fs";
// <- keyword.control.import.js
//                  ^^^^ keyword.control.import.js
//                       ^^^^ string.quoted.double.js

/* block
   comment */ let x = 1;
// <- comment.block.js
//            ^^^ storage.type.js - comment

async function load(path) {
// <- storage.modifier.async.js
//    ^^^^^^^^ storage.type.function.js
//             ^^^^ entity.name.function.js
    const text = await readFile(path, 'utf8');
//               ^^^^^ keyword.control.js
//                     ^^^^^^^^ variable.function.js
//                                    ^^^^^^ string.quoted.single.js
    return /^a+[/]b$/gi.test(text);
//         ^ string.regexp.js punctuation.definition.string.begin.js
//          ^^^^^^^^ string.regexp.js
//                   ^^ string.regexp.js keyword.other.js
}
const half = total / 2 / count;
//                 ^ keyword.operator.js - string
//                     ^ keyword.operator.js - string

class Reader extends Base {
// <- storage.type.class.js
//    ^^^^^^ entity.name.class.js
//           ^^^^^^^ storage.modifier.js
    static create(options) {
//  ^^^^^^ storage.modifier.js
//         ^^^^^^ entity.name.function.method.js
        if (options) return new Reader();
//      ^^ keyword.control.js
//                          ^^^ keyword.operator.word.js
    }
    static async load(key) {
//  ^^^^^^ storage.modifier.js
//         ^^^^^ storage.modifier.js
//               ^^^^ entity.name.function.method.js
    }
    async fetch(url) {
//  ^^^^^ storage.modifier.js
//        ^^^^^ entity.name.function.method.js
    }
    get size() {
//  ^^^ storage.modifier.js
//      ^^^^ entity.name.function.method.js
    }
    static set size(value) {
//  ^^^^^^ storage.modifier.js
//         ^^^ storage.modifier.js
//             ^^^^ entity.name.function.method.js
    }
    get() {
//  ^^^ entity.name.function.method.js - storage
    }
}
const add = (a, b) => a + b;
//    ^^^ entity.name.function.js
//                 ^^ storage.type.function.arrow.js
const iffy = formatted ?? null;
//    ^^^^ - keyword
//           ^^^^^^^^^ - keyword
//                     ^^ keyword.operator.js
//                        ^^^^ constant.language.js

const s = "tab\t\u{1F600}\"";
//        ^ string.quoted.double.js punctuation.definition.string.begin.js
//            ^^ constant.character.escape.js
//              ^^^^^^^^^ constant.character.escape.js
//                       ^^ constant.character.escape.js
const t = `sum: ${a + `inner ${b}`} and ${ {k: 1}.k } done`;
//        ^ string.quoted.template.js punctuation.definition.string.begin.js
//              ^^ punctuation.section.interpolation.begin.js
//                  ^ keyword.operator.js - string.quoted.template.js string
//                    ^^^^^^^ string.quoted.template.js
//                            ^ meta.interpolation.js meta.interpolation.js
//                                                    ^^^^^ string.quoted.template.js
//                                      ^^^^^^^^^^^^^ meta.interpolation.js
//                                                    ^^^^^ string.quoted.template.js
const multi = `first
second ${x}
// <- string.quoted.template.js
//      ^ meta.interpolation.js
end`;
//  ^ - string

const n = [0xFF_FF, 0o17, 0b1010, 1_000_000, 3.14e-10, .5, 10n];
//         ^^^^^^^ constant.numeric.hex.js
//                  ^^^^ constant.numeric.octal.js
//                        ^^^^^^ constant.numeric.binary.js
//                                ^^^^^^^^^ constant.numeric.js
//                                           ^^^^^^^^ constant.numeric.js
//                                                     ^^ constant.numeric.js
//                                                         ^^^ constant.numeric.bigint.js
console.log(this, undefined);
// <- support.class.builtin.js
//          ^^^^ variable.language.js
const open = "unclosed
//           ^^^^^^^^^ string.quoted.double.js
let after;
// <- storage.type.js

// Methods whose parameters hold calls or go on over lines, fields, and the modifier words as names.
class Loader extends Base {
//    ^^^^^^ entity.name.class.js
//           ^^^^^^^ storage.modifier.js
    run(cb = f()) {
//  ^^^ entity.name.function.method.js
//           ^ variable.function.js - entity
        return cb(this.items.get(0));
//             ^^ variable.function.js
//                           ^^^ variable.function.js - storage
    }
    open(path,
//  ^^^^ entity.name.function.method.js
         mode = defaults()) {
//       ^^^^ - entity
//              ^^^^^^^^ variable.function.js - entity
        if (mode) {
//      ^^ keyword.control.js
            this.set(path);
//               ^^^ variable.function.js - storage
        }
    }
    static count = start(1);
//  ^^^^^^ storage.modifier.js
//                 ^^^^^ variable.function.js - entity
    handle = (event) => {
//  ^^^^^^ - entity
//                   ^^ storage.type.function.arrow.js
        this.close(event);
//           ^^^^^ variable.function.js - entity
    };
    #reset() {}
//  ^^^^^^ entity.name.function.method.js
    *items() {
//   ^^^^^ entity.name.function.method.js
        yield 1;
    }
    fetch(url) {
//  ^^^^^ entity.name.function.method.js
    }
}
m.set(a, b);
//^^^ variable.function.js - storage
obj.get(x);
//  ^^^ variable.function.js - storage
get = 2;
// <- - storage
let set = static_ + async;
//  ^^^ - storage
//                  ^^^^^ - storage
x.static = y.async;
//^^^^^^ - storage
//           ^^^^^ - storage
const go = async () => 1;
//    ^^ entity.name.function.js
//         ^^^^^ storage.modifier.js
const later = async x => x;
//            ^^^^^ storage.modifier.js
run(a,
// <- variable.function.js - entity
    b);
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
    get [k]() {}
//  ^^^ storage.modifier.js
//      ^^^ entity.name.function.method.js
    set [k](v) {}
//  ^^^ storage.modifier.js
//      ^^^ entity.name.function.method.js
//          ^ - entity
    async [k]() {}
//  ^^^^^ storage.modifier.js
//        ^^^ entity.name.function.method.js
    async *[Symbol.asyncIterator]() {}
//  ^^^^^ storage.modifier.js
//        ^ keyword.generator.asterisk.js
//         ^^^^^^^^^^^^^^^^^^^^^^ entity.name.function.method.js
    static async *[x]() {}
//  ^^^^^^ storage.modifier.js
//         ^^^^^ storage.modifier.js
//               ^ keyword.generator.asterisk.js
//                ^^^ entity.name.function.method.js
    [key] = 1;
//  ^^^^^ - entity
    [Symbol.iterator]() {}
//  ^^^^^^^^^^^^^^^^^ entity.name.function.method.js
}
// Regular expressions in calls, brackets and braces of a field's value.
class Fields {
    b = f(/re/g)
//        ^ string.regexp.js punctuation.definition.string.begin.js
//         ^^ string.regexp.js
//           ^ string.regexp.js punctuation.definition.string.end.js
//            ^ string.regexp.js keyword.other.js
    #runId = new Date().toISOString().replace(/[.:]/g, '_')
//                                            ^^^^^^ string.regexp.js
//                                                  ^ string.regexp.js keyword.other.js
//                                                     ^^^ string.quoted.single.js
    list = [/a/, { re: /b/ }]
//          ^^^ string.regexp.js
//                     ^^^ string.regexp.js
    run() {
//  ^^^ entity.name.function.method.js
        return items.filter(x => f(/a+/.test(x)));
//                                 ^^^^ string.regexp.js
    }
}
// Fields whose values end in a comment or go on over lines.
class T {
    p = 1 // x
//        ^^^^ comment.line.double-slash.js
    static q = 2
//  ^^^^^^ storage.modifier.js
//         ^ - comment
    r = 3 /* y */
    s() {}
//  ^ entity.name.function.method.js
    d = [
        f(1),
//      ^ variable.function.js - entity
        new Item(2),
//          ^^^^ variable.function.js - entity
    ]
    async m () {}
//  ^^^^^ storage.modifier.js
//        ^ entity.name.function.method.js
    e = {
        a: g(1),
//         ^ variable.function.js - entity
    }
    chained = source
        .map(f)
//       ^^^ variable.function.js - entity
        ?.filter(g)
//        ^^^^^^ variable.function.js - entity
    sum = first +
        second(1)
//      ^^^^^^ variable.function.js - entity
    later =
        make(2)
//      ^^^^ variable.function.js - entity
    handler = (event) =>
        this.close(event)
//           ^^^^^ variable.function.js - entity
    count = i++
    n() {}
//  ^ entity.name.function.method.js
}
// Accessors, async and generator methods of object literals, on the line that opens them too.
const o = { get x() {} };
//          ^^^ storage.modifier.js
//              ^ entity.name.function.method.js
const p = { async m() {}, y: 1 };
//          ^^^^^ storage.modifier.js
//                ^ entity.name.function.method.js
f({ get x() { return 1 } });
//  ^^^ storage.modifier.js
//      ^ entity.name.function.method.js
const q = {
    async *g() {},
//  ^^^^^ storage.modifier.js
//        ^ keyword.generator.asterisk.js
//         ^ entity.name.function.method.js
    *h() {},
//  ^ keyword.generator.asterisk.js
//   ^ entity.name.function.method.js
};
class Holder {
    make() {
        return { get x() { return 1 } };
//               ^^^ storage.modifier.js
//                   ^ entity.name.function.method.js
        f({ async m() {} }, { async *[k]() {} });
//          ^^^^^ storage.modifier.js
//                ^ entity.name.function.method.js
//                            ^^^^^ storage.modifier.js
//                                  ^ keyword.generator.asterisk.js
//                                   ^^^ entity.name.function.method.js
        if (ok) { /a/.test(s); }
//                ^^^ string.regexp.js
    }
    o = { get x() {} };
//        ^^^ storage.modifier.js
//            ^ entity.name.function.method.js
    c = f({ get x() { return 1 } });
//          ^^^ storage.modifier.js
//              ^ entity.name.function.method.js
    after() {}
//  ^^^^^ entity.name.function.method.js
}
