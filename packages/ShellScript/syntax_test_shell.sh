# SYNTAX TEST "Packages/ShellScript/Bash.quillet-syntax"
#!/bin/bash
set -euo pipefail  # strict mode
# <- support.function.builtin.shell
#                  ^^^^^^^^^^^^^^ comment.line.number-sign.shell
url=http://host/a#frag
# <- variable.other.assignment.shell
#                ^^^^^ - comment

build_all() {
# <- entity.name.function.shell
    local target="$1"
#   ^^^^^ support.function.builtin.shell
#         ^^^^^^ variable.other.assignment.shell
#                ^^^^ string.quoted.double.shell
#                 ^^ variable.language.special.shell
    if [[ -n "${target:-none}" ]]; then
#   ^^ keyword.control.shell
#                     ^^ keyword.operator.expansion.shell
#             ^^^^^^^^^^^^^^^ meta.interpolation.parameter.shell
#                                  ^^^^ keyword.control.shell
        echo "building $target in $(pwd) at `date`" >> log.txt
#       ^^^^ support.function.builtin.shell
#                      ^^^^^^^ variable.other.readwrite.shell
#                                 ^^^^^^ meta.interpolation.command.shell
#                                   ^^^ support.function.builtin.shell
#                                           ^^^^^^ meta.interpolation.command.shell
#                                                   ^^ keyword.operator.redirect.shell
    fi
#   ^^ keyword.control.shell
}
function clean {
# <- storage.type.function.shell
#        ^^^^^ entity.name.function.shell
    rm -rf "$dir/"* 'no $expansion here' $'tab\there'
#                   ^^^^^^^^^^^^^^^^^^^^ string.quoted.single.shell
#                       ^^^^^^^^^^ - variable
#                                             ^^ constant.character.escape.shell
}
count=$(( total + 2 * (x - 1) ))
#     ^^^ punctuation.section.arithmetic.begin.shell
#         ^^^^^ variable.other.readwrite.shell
#                 ^ constant.numeric.shell
#                             ^^ punctuation.section.arithmetic.end.shell
iffy=done_x; fifo=1
# <- - keyword
#    ^^^^^^ - keyword
cat <<EOF | grep -v skip
# <- - string
#   ^^ keyword.operator.heredoc.shell
#     ^^^ keyword.control.heredoc-token.shell
#         ^ keyword.operator.logical.shell
Hello $USER, it's "fine" # not a comment
# <- string.unquoted.heredoc.shell
#     ^^^^^ variable.other.readwrite.shell
#                        ^^^^^^^^^^^^^^^ - comment
EOF
# <- keyword.control.heredoc-token.shell
cat <<-'END'
	literal $HOME
	#       ^^^^^ string.unquoted.heredoc.shell - variable
	END
	# <- keyword.control.heredoc-token.shell
case "$1" in
  start|stop) run ;;
#             ^^^ - keyword
#                 ^^ keyword.operator.logical.shell
esac
# <- keyword.control.shell
echo "unclosed
#    ^^^^^^^^^ string.quoted.double.shell
