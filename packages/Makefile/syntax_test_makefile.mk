# SYNTAX TEST "Packages/Makefile/Makefile.quillet-syntax"
CC ?= gcc  # the compiler
# <- variable.other.definition.makefile
#  ^^ keyword.operator.assignment.makefile
#          ^^^^^^^^^^^^^^ comment.line.number-sign.makefile
SRCS := $(wildcard src/*.c) \
        main.c
#       ^^^^^^ meta.assignment.value.makefile
OBJS = $(SRCS:.c=.o) ${EXTRA}
#      ^^^^^^^^^^^^^ variable.other.makefile
#                    ^^^^^^^^ variable.other.makefile

ifeq ($(DEBUG),1)
# <- keyword.control.conditional.makefile
#     ^^^^^^^^ variable.other.makefile
include config.mk
# <- keyword.control.import.makefile
endif

all: app docs | dirs
# <- entity.name.function.target.makefile
#        ^^^^ meta.prerequisites.makefile
#             ^ keyword.operator.order-only.makefile

app: $(OBJS)
	$(CC) -o $@ $^ && echo "built $@" # done
	#     ^^ meta.recipe.makefile source.shell
	#        ^^ variable.language.automatic.makefile
	#              ^^ source.shell keyword.operator.logical.shell
	#                 ^^^^ support.function.builtin.shell
	#                       ^^^^^ string.quoted.double.shell
	#                             ^^ string.quoted.double.shell variable.language.automatic.makefile
	#                                 ^^^^^^ comment.line.number-sign.shell
	for f in $(OBJS); do \
	  rm -f "$$f"; \
	  #      ^^ constant.character.escape.makefile
	done
clean: ; rm -rf build
# <- entity.name.function.target.makefile
#        ^^ -rf build meta.recipe.makefile
define HELP
# <- keyword.control.makefile
#      ^^^^ variable.other.definition.makefile
  usage: $(MAKE) all
  #      ^^^^^^^ variable.other.makefile
endef
# <- keyword.control.makefile
