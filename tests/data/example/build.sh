#!/bin/sh
# Builds the example program beside the sources.
set -e
cd "$(dirname "$0")"
cc -Wall -Wextra -o greeting main.c greeting.c
