# SYNTAX TEST "Packages/CMake/CMake.quillet-syntax"
cmake_minimum_required(VERSION 3.25)  # needed
# <- support.function.cmake
#                              ^^^^ constant.numeric.cmake
#                                     ^^^^^^^^ comment.line.number-sign.cmake
#[==[ a bracket
comment ]] still ]==] project(demo)
# <- comment.block.bracket.cmake
#       ^^ comment.block.bracket.cmake
#                     ^^^^^^^ support.function.cmake - comment
option(QUILL_FAST "Build fast" ON)
#                  ^^^^^ string.quoted.double.cmake
#                              ^^ constant.language.boolean.cmake
function(add_widget name)
# <- storage.type.function.cmake
#        ^^^^^^^^^^ entity.name.function.cmake
  set(path "${CMAKE_SOURCE_DIR}/src/${name}.cpp\t" CACHE STRING "")
  # <- support.function.cmake
  #         ^^^^^^^^^^^^^^^^^^^ string.quoted.double.cmake variable.other.readwrite.cmake
  #                                            ^^ constant.character.escape.cmake
  #                                                ^^^^^ variable.parameter.keyword.cmake
  if(NOT DEFINED ENV{HOME} AND path MATCHES "^/")
  # <- keyword.control.cmake
  #  ^^^ keyword.operator.cmake
  #                                 ^^^^^^^ keyword.operator.cmake
  endif()
  # <- keyword.control.cmake
  target_link_libraries(${name} PRIVATE $<$<CONFIG:Debug>:dbg> $ENV{LIBS})
  #                             ^^^^^^^ variable.parameter.keyword.cmake
  #                                     ^^^^^^^^^^^^^^^^^^^^^^ meta.generator-expression.cmake
  #                                         ^^^^^^ support.function.generator-expression.cmake
  #                                                            ^^^^^^^^^^ variable.other.readwrite.cmake
endfunction()
# <- keyword.control.cmake
message(STATUS [=[raw ${not_a_var}]=] "unclosed
#              ^^^^^^ meta.function-call.arguments.cmake string.quoted.other.bracket.cmake
#                     ^^^^^^^^^^^^ string.quoted.other.bracket.cmake - variable
#                                      ^^^^^^^^ string.quoted.double.cmake
