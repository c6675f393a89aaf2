// Goto Symbol over the shipped JavaScript and TypeScript grammars: every method of a class is
// listed in whichever form it is written (return types, calls in default values, parameters over
// two lines, modifiers, computed names), whatever the fields before it hold, and no call is.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/utf.h"
#include "quillet_text/symbol_parser.h"
#include "support/shipped_packages.h"
#include "support/test_packages.h"
#include "support/test_settings_files.h"
#include "vantrel/text/meta_info.h"
#include "vantrel/text/syntax/syntax_manager.h"
#include "vantrel/text/syntax_loader.h"
#include "vantrel/text/text_buffer.h"

namespace {

// Runs source text through the real shipped grammars and compares the names that buffer_symbols
// returns with lists written by hand. The constructor registers the packages, then builds from
// them the managers and the loader that symbols() uses to fill a new buffer on each call. Whole
// vectors are compared, so a missing name, an extra one such as a call, or a changed order fails a
// test. Samples without type syntax go through both grammars and must give the same list.
struct ShippedSymbols : testing::Test {
    ShippedSymbols() {
        support::add_every_shipped_package(packages);
        manager = std::make_unique<SyntaxManager>(&packages, &settings, nullptr);
        loader = std::make_unique<SyntaxLoader>(&packages, manager.get());
        meta = std::make_unique<MetaInfoManager>(&packages);
    }

    // The names Goto Symbol lists for the text in the grammar, in order.
    std::vector<std::string> symbols(const std::string& syntax, const std::string& text) {
        SP<TextBuffer> buffer(new TextBuffer(loader.get(), nullptr, nullptr, nullptr));
        // The syntax is set while the buffer is still empty, so the text arrives with its grammar
        // already in place.
        buffer->storage().setSyntax(loader->getSyntax(syntax));
        buffer->insertCharacters(0, utf8_to_utf32(text), true);
        std::vector<std::string> names;
        for (const symbol_entry& e : buffer_symbols(*buffer, *meta)) names.push_back(e.name);
        return names;
    }

    // The order of these members matters: settings is initialised from packages, so packages must
    // stay above it. Destruction runs in reverse, so the managers and the loader go before the
    // packages and settings they hold pointers to.
    test_packages packages;
    test_settings_files settings{packages};
    std::unique_ptr<SyntaxManager> manager;
    std::unique_ptr<SyntaxLoader> loader;
    std::unique_ptr<MetaInfoManager> meta;
};

// Both languages: the TypeScript grammar builds on the JavaScript one.
const char* const class_methods = R"js(class Loader extends Base {
    constructor(options) {
        super(options);
    }
    run(cb = f()) {
        return cb(this.items.get(0));
    }
    open(path,
         mode = defaults()) {
        if (mode) {
            this.set(path);
        }
    }
    static count = start(1);
    handle = (event) => {
        this.close(event);
    };
    #reset() {}
    *items() {
        yield 1;
    }
    static async create(key) {
        return new Loader(key);
    }
    get size() { return 1; }
    set size(value) {}
    get() { return obj.get(x); }
}
const tools = {
    format(text) {
        return text.trim();
    },
};
m.set(a, b);
get = 2;
run(a,
    b);
)js";

// In source order. The getter and the setter each give a "size", "#reset" keeps its mark and
// "*items" loses its star. The fields count and handle, the constant tools and the closing lines
// m.set, get = 2 and run(a, b) add nothing; "get" comes from the method of that name.
const std::vector<std::string> class_method_names = {"Loader", "constructor", "run",  "open", "#reset", "items",
                                                     "create", "size",        "size", "get",  "format"};

TEST_F(ShippedSymbols, EveryMethodOfAJavaScriptClassIsListed) {
    EXPECT_EQ(symbols("Packages/JavaScript/JavaScript.quillet-syntax", class_methods), class_method_names);
}

// Braces in strings, comments, regular expressions and template substitutions, static blocks,
// arrow fields and a class expression inside a method keep the members apart.
TEST_F(ShippedSymbols, MethodsAfterBracesOfEveryKindAreListed) {
    // Some braces here are unbalanced on purpose, such as the "{" in the filter string and the one
    // in the line comment. Counted as code, they would shift where the class seems to end, and the
    // members after them would be listed wrongly.
    const std::string text = R"js(import { EventEmitter } from "events";

export default class Store extends EventEmitter {
  static #instances = new Map();
  static {
    Store.ready = true;
  }
  state = { items: [], filter: "{" };
  #count = 0;
  onChange = (e) => {
    const re = /[{}]+/g;
    this.emit("change", `${e.type} ${ {a: 1}.a }`);
  };

  constructor(options = {}) {
    super();
    this.options = { ...options, retries: options.retries ?? 3 };
    // a brace in a comment {
    /* and } another */
  }

  get size() { return this.state.items.length; }
  set size(value) { throw new Error("read only }"); }

  async *stream(source,
                limit = Math.max(1, parseInt("2"))) {
    for await (const chunk of source) {
      if (limit-- <= 0) break;
      yield chunk;
    }
  }

  static create(...args) {
    return new Store(...args);
  }

  toJSON() {
    const Inner = class {
      value() { return 1; }
    };
    return { items: this.state.items.map((item) => ({ ...item, inner: new Inner() })) };
  }
}

function helper(a, b) {
  return a.get(b) || a.set(b, {});
}
)js";
    // "value" belongs to the class expression inside toJSON, and Inner itself is not listed. The
    // static block, the fields and the a.get(b) and a.set(b, {}) calls in helper give no entry
    // either.
    const std::vector<std::string> expected = {"Store",  "constructor", "size",  "size",  "stream",
                                               "create", "toJSON",      "value", "helper"};
    EXPECT_EQ(symbols("Packages/JavaScript/JavaScript.quillet-syntax", text), expected);
    EXPECT_EQ(symbols("Packages/TypeScript/TypeScript.quillet-syntax", text), expected);
}

// Each member after a computed name, a field whose value holds a regular expression in a call, ends
// in a comment or goes on over lines, and accessors of object literals opened on their own line.
TEST_F(ShippedSymbols, MembersAfterEveryFormOfFieldAndNameAreListed) {
    struct fixture {
        const char* text;
        std::vector<std::string> names;
    };
    // Computed names keep their brackets, so get, set and async [key] give three equal entries.
    // Most fields here end without a semicolon, leaving just a line break before the next member.
    // In Patterns the "(" sits inside a regular expression's character class; taken for a real
    // bracket, it would leave the call open when first() comes.
    const std::vector<fixture> fixtures = {
        {R"js(class Computed {
    get [key]() { return 1; }
    set [key](value) {}
    async [key]() {}
    async *[Symbol.asyncIterator]() {}
    static async *[other]() {}
    after() {}
}
)js",
         {"Computed", "[key]", "[key]", "[key]", "[Symbol.asyncIterator]", "[other]", "after"}},
        {R"js(class Patterns {
    #runId = new Date().toISOString().replace(/[.:(]/g, '_')
    first() {}
    pattern = f(/[(]/g)
    second() {}
}
)js",
         {"Patterns", "first", "second"}},
        {R"js(class Comments {
    p = 1 // a comment
    first() {}
    static q = 2 /* another */ // and one more
    second() {}
}
)js",
         {"Comments", "first", "second"}},
        {R"js(class Lines {
    d = [
        f(1),
        new Item(2),
    ]
    async first () {}
    chained = source
        .map(g)
    second() {}
}
)js",
         {"Lines", "first", "second"}},
        {R"js(const o = { get x() { return 1; } };
f({ async m() {} });
const literal = {
    async *gen() {},
};
)js",
         {"x", "m", "gen"}},
    };
    for (const fixture& f : fixtures) {
        // The source text serves as the trace label, so a failure shows which sample it came from.
        SCOPED_TRACE(f.text);
        EXPECT_EQ(symbols("Packages/JavaScript/JavaScript.quillet-syntax", f.text), f.names);
        EXPECT_EQ(symbols("Packages/TypeScript/TypeScript.quillet-syntax", f.text), f.names);
    }
}

TEST_F(ShippedSymbols, EveryMethodOfATypeScriptClassIsListed) {
    // Plain JavaScript must read the same in the TypeScript grammar, so both the sample and its
    // expected names are reused unchanged.
    EXPECT_EQ(symbols("Packages/TypeScript/TypeScript.quillet-syntax", class_methods), class_method_names);
    // Return types, type parameters and access modifiers surround the names but are not part of
    // them: create<K> is expected as "create" and Store<T> as "Store".
    const std::string typed = R"ts(abstract class Store<T> extends Base<T> implements Shape {
    private count: number = 0;
    async load(): Promise<number> {
        const n: number = await this.read();
        return n;
    }
    run(cb = f()): void {
    }
    private open(path: string,
                 mode: number): boolean {
        return this.map.has(path);
    }
    get(key: string): T | undefined { return this.map.get(key); }
    abstract area(): number;
    static create<K>(key: K): Store<K> {
        return new Store(key);
    }
}
interface Shape {
    area(): number;
}
)ts";
    // "area" appears once, for the abstract method without a body; the interface's own area() is
    // not listed, though Shape is. The parentheses around the vector are needed because the macro
    // would otherwise split its arguments at the commas inside the braces.
    EXPECT_EQ(symbols("Packages/TypeScript/TypeScript.quillet-syntax", typed),
              (std::vector<std::string>{"Store", "load", "run", "open", "get", "area", "create", "Shape"}));
}

}  // namespace
