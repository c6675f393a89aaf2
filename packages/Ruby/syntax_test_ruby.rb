# SYNTAX TEST "Packages/Ruby/Ruby.quillet-syntax"
require "json" # load
# <- support.function.kernel.ruby
#^^^^^^ support.function.kernel.ruby
#       ^^^^^^ string.quoted.double.ruby
#              ^^^^^^ comment.line.number-sign.ruby
=begin
# <- comment.block.documentation.ruby
#^^^^^ comment.block.documentation.ruby
a block comment with "quotes"
# <- comment.block.documentation.ruby
#^^^^^^^^^^^^^^^^^^^^^^^^^^^^ comment.block.documentation.ruby
=end
# <- comment.block.documentation.ruby
#^^^ comment.block.documentation.ruby
module Geometry
# <- keyword.control.class.ruby
#^^^^^ keyword.control.class.ruby
#      ^^^^^^^^ entity.name.class.ruby
  class Point < Base
# ^^^^^ keyword.control.class.ruby
#       ^^^^^ entity.name.class.ruby
#               ^^^^ support.class.ruby
    attr_reader :x, :y
#   ^^^^^^^^^^^ support.function.kernel.ruby
#               ^^ constant.other.symbol.ruby
    def initialize(x, y = 0x1F, z: 1_000.5e3)
#   ^^^ keyword.control.def.ruby
#       ^^^^^^^^^^ entity.name.function.ruby
#                         ^^^^ constant.numeric.ruby
#                               ^^ constant.other.symbol.ruby
#                                  ^^^^^^^^^ constant.numeric.ruby
      @x = "sum #{x + y} \t done"
#     ^^ variable.other.readwrite.instance.ruby
#          ^^^^^ string.quoted.double.ruby
#               ^^ punctuation.section.embedded.begin.ruby
#                 ^^^^^ meta.interpolation.ruby
#                   ^ keyword.operator.ruby
#                        ^^ constant.character.escape.ruby
#                          ^^^^^^ string.quoted.double.ruby
      @y = 'no #{interpolation}'
#          ^^^^^^^^^^^^^^^^^^^^^ string.quoted.single.ruby - meta.interpolation
      $stdout.puts(ending) if valid? && x =~ /a+b/i
#     ^^^^^^^ variable.other.readwrite.global.ruby
#                          ^^ keyword.control.ruby
#                             ^^^^^^ - keyword
#                                            ^^^^^^ string.regexp.ruby
    end
#   ^^^ keyword.control.ruby
    def self.build = new(1, 2)
#       ^^^^^^^^^^ entity.name.function.ruby
    TEXT = <<~EOS
#          ^^^ punctuation.definition.string.begin.ruby
#             ^^^ keyword.other.heredoc-delimiter.ruby
      heredoc text #{name} "quoted"
#     ^^^^^^^^^^^^^ string.unquoted.heredoc.ruby
#                  ^^ punctuation.section.embedded.begin.ruby
#                          ^^^^^^^^ string.unquoted.heredoc.ruby
    EOS
#   ^^^ keyword.other.heredoc-delimiter.ruby
    [1, 2].each { |n| puts n }
#          ^^^^ - keyword
#                 ^ punctuation.separator.variable.ruby
#                     ^^^^ support.function.kernel.ruby
  end
end
# <- keyword.control.ruby
#^^ keyword.control.ruby
x = nil
#   ^^^ constant.language.ruby
list = %w(alpha #beta (nested) gamma) # a real comment
#      ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ string.quoted.other.ruby - comment
#                                     ^^^^^^^^^^^^^^^^ comment.line.number-sign.ruby
text = %Q{sum #{a + b} {braces} # kept}
#      ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ string.quoted.other.ruby - comment
#             ^^ punctuation.section.embedded.begin.ruby
#                 ^ keyword.operator.ruby
raw = %q(no #{interpolation} (here)) # done
#     ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ string.quoted.other.ruby - meta.interpolation
#                                    ^^^^^^ comment.line.number-sign.ruby
bare = %{plain # string}
#      ^^^^^^^^^^^^^^^^^ string.quoted.other.ruby - comment
pattern = %r{^/usr/(?:local|#{dir})/bin$}i
#         ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ string.regexp.ruby - comment
#                           ^^ punctuation.section.embedded.begin.ruby
piped = %q|a # b| + %i<one <two>> # end
#       ^^^^^^^^^ string.quoted.other.ruby - comment
#                   ^^^^^^^^^^^^^ string.quoted.other.ruby
#                                 ^^^^^ comment.line.number-sign.ruby
shell = %x(ls #{dir})
#       ^^^^^^^^^^^^^ string.interpolated.ruby
sym = %s(done)
#     ^^^^^^^^ constant.other.symbol.ruby
words = %W[
  first # #{x} kept
# ^^^^^^^^^^^^^^^^^ string.quoted.other.ruby - comment
]
rest = 10 % 3 # modulus
# <- - string
#         ^ keyword.operator.ruby - string
#             ^^^^^^^^^ comment.line.number-sign.ruby
