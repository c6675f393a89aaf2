# SYNTAX TEST "Packages/Python/Python.quillet-syntax"
import os.path
# <- keyword.control.import.python
from typing import List  # trailing note
#                        ^^^^^^^^^^^^^^^ comment.line.number-sign.python

@dataclass
# <- meta.annotation.python punctuation.definition.decorator.python
#^^^^^^^^^ entity.name.function.decorator.python
class Widget(Base):
# <- storage.type.class.python
#     ^^^^^^ entity.name.class.python
    @property
#   ^ punctuation.definition.decorator.python
    def size(self) -> int:
#   ^^^ storage.type.function.python
#       ^^^^ entity.name.function.python
#            ^^^^ variable.language.python
#                  ^^ keyword.operator.python
        return len(self.items)
#       ^^^^^^ keyword.control.python
#              ^^^ support.function.builtin.python

async def fetch(url):
# <- storage.modifier.async.python
#         ^^^^^ entity.name.function.python
    if undefined is not None and format_x:
#   ^^ keyword.control.python
#      ^^^^^^^^^ - keyword
#                ^^ keyword.operator.logical.python
#                       ^^^^ constant.language.python
#                                ^^^^^^^^ - keyword
        await go(url)
#             ^^ variable.function.python

s = "tab\t\x41\N{BULLET}\"end"
#   ^ string.quoted.double.python punctuation.definition.string.begin.python
#       ^^ constant.character.escape.python
#         ^^^^ constant.character.escape.python
#             ^^^^^^^^^^ constant.character.escape.python
#                       ^^ constant.character.escape.python
#                              ^ - string
r = r'C:\new\'still' + b"\x00"
#   ^ storage.type.string.python
#    ^^^^^^^^^^^^^^^ string.quoted.single.raw.python
#       ^^ - constant.character.escape
#                      ^ storage.type.string.python
#                        ^^^^ constant.character.escape.python
f = f"{name!r:>10} {{literal}} {len(x)}"
#   ^ storage.type.string.python
#     ^ punctuation.section.interpolation.begin.python
#      ^^^^ meta.interpolation.python
#                  ^^ constant.character.escape.python
#                               ^^^ variable.function.python
doc = """first line
with # no comment and 'quotes'
# <- string.quoted.double.block.python
#    ^^^^^^^^^^^^ - comment
end"""
#  ^^^ punctuation.definition.string.end.python
#     ^ - string
raw = rb'''\d+
\s*'''
# <- string.quoted.single.block.raw.python
#  ^^^ punctuation.definition.string.end.python

n = [0x_FF, 0o17, 0b1010_1010, 1_000_000, 3.14e-10, .5, 10j, 1.]
#    ^^^^^ constant.numeric.hex.python
#           ^^^^ constant.numeric.octal.python
#                 ^^^^^^^^^^^ constant.numeric.binary.python
#                              ^^^^^^^^^ constant.numeric.python
#                                         ^^^^^^^^ constant.numeric.python
#                                                   ^^ constant.numeric.python
#                                                       ^^^ constant.numeric.python
#                                                            ^^ constant.numeric.python
x = value if ok else other
#         ^^ keyword.control.python
#               ^^^^ keyword.control.python
bad = "unclosed
#     ^^^^^^^^^ string.quoted.double.python
after = 1
# <- - string
