-- SYNTAX TEST "Packages/Lua/Lua.quillet-syntax"
#!/usr/bin/env lua
-- <- comment.line.shebang.lua
local json = require("json") -- load
-- <- storage.modifier.local.lua
--           ^^^^^^^ support.function.builtin.lua
--                   ^^^^^^ string.quoted.double.lua
--                           ^^^^^^^ comment.line.double-dash.lua
--[[ a long comment
-- <- comment.block.lua
  with "quotes" and -- dashes ]] local after = 1
-- <- comment.block.lua
--^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ comment.block.lua
--                               ^^^^^ storage.modifier.local.lua - comment
--[==[ closes only on two equals ]] still ]=] comment ]==] x = nil
-- <- comment.block.lua
-- ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ comment.block.lua
--                                                        ^^ - comment
--                                                             ^^^ constant.language.lua
local text = [[first
--           ^^^^^^^ string.quoted.other.multiline.lua
second ]] .. [=[ has ]] inside ]=]
-- <- string.quoted.other.multiline.lua
--^^^^^^^ string.quoted.other.multiline.lua
--        ^^ keyword.operator.lua - string
--           ^^^^^^^^^^^^^^^^^^^^^ string.quoted.other.multiline.lua
local function area(w, h, ...)
--    ^^^^^^^^ storage.type.function.lua
--             ^^^^ entity.name.function.lua
--                  ^ variable.parameter.function.lua
--                     ^ variable.parameter.function.lua
--                        ^^^ variable.parameter.varargs.lua
  if w == nil or h ~= 0 then return 0x1F + 0xA.8p1 + 1.5e-3 + .25 + 3. end
--^^ keyword.control.lua
--     ^^ keyword.operator.lua
--        ^^^ constant.language.lua
--            ^^ keyword.operator.logical.lua
--                 ^^ keyword.operator.lua
--                      ^^^^ keyword.control.lua
--                           ^^^^^^ keyword.control.lua
--                                  ^^^^ constant.numeric.lua
--                                         ^^^^^^^ constant.numeric.lua
--                                                   ^^^^^^ constant.numeric.lua
--                                                            ^^^ constant.numeric.lua
--                                                                  ^^ constant.numeric.lua
--                                                                     ^^^ keyword.control.lua
  return w * h // 2
--             ^^ keyword.operator.lua - comment
end
-- <- keyword.control.lua
function M.shapes.Box:draw(self2)
-- <- storage.type.function.lua
--       ^^^^^^^^^^^^^^^^^ entity.name.function.lua
--                         ^^^^^ variable.parameter.function.lua
  print(self.name, string.format("%d\t\x41\u{48}\z   !", 'it\'s', "bad \q"))
--^^^^^ support.function.builtin.lua
--      ^^^^ variable.language.self.lua
--           ^^^^ - support
--                 ^^^^^^ support.class.lua
--                        ^^^^^^ support.function.library.lua
--                                  ^^^^^^^^^^^^^^ constant.character.escape.lua
--                                                ^^^^^ string.quoted.double.lua
--                                                       ^^^^^^^ string.quoted.single.lua
--                                                          ^^ constant.character.escape.lua
--                                                                     ^^ invalid.illegal.character.escape.lua
  local gap = "before \z
      after the gap" .. x
--    ^^^^^^^^^^^^^^ string.quoted.double.lua
--                   ^^ keyword.operator.lua - string
end
M.handler = function(event) return event.type, obj:print() end
--^^^^^^^ entity.name.function.lua
--          ^^^^^^^^ storage.type.function.lua
--                   ^^^^^ variable.parameter.function.lua
--                                       ^^^^ - support
--                                                 ^^^^^ - support
local limit <const> = 10
--          ^ punctuation.definition.attribute.begin.lua
--           ^^^^^ storage.modifier.attribute.lua
for i, v in ipairs(items) do goto continue ::continue:: end
-- <- keyword.control.lua
--       ^^ keyword.control.lua
--          ^^^^^^ support.function.builtin.lua
--                        ^^ keyword.control.lua
--                           ^^^^ keyword.control.lua
--                                         ^^^^^^^^^^^^ entity.name.label.lua
local endings, done_flag, x_and = "ending", untilx, _ENV
--    ^^^^^^^ - keyword
--             ^^^^^^^^^ - keyword
--                        ^^^^^ - keyword
--                                          ^^^^^^ - keyword
--                                                  ^^^^ variable.language.lua
local unclosed = "no end
--               ^^^^^^^ string.quoted.double.lua
x = 1
-- <- - string
s = [==[ unclosed long string ]] ]=]
--  ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ string.quoted.other.multiline.lua
