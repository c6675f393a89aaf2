# Helpers shared by every code folder.
#
# project_library(<name> [DEPS ...] [PKG ...])
#   A static library from every .cpp/.c file of the calling folder (not its subfolders),
#   with the source root on the include path. DEPS are linked publicly; PKG names
#   pkg-config modules that are found and linked publicly.
#
# project_tests(<library> [NAME <name>] [SOURCES ...] [EXCLUDE ...] [DESKTOP] [TSAN_IGNORE_LIBRARIES]
#               [X_WINDOWS <pattern>] [DEPS ...] [LABELS ...])
#   The test executable <library>_tests from every .cpp of the calling folder, its tests
#   discovered by CTest with the prefix "<library>.". A library whose tests need a second program
#   (one that links what the first must not, such as a back end) names it with NAME: the program
#   <name>_tests, its tests prefixed "<name>.", built from the calling folder's SOURCES only,
#   which the first program leaves out with EXCLUDE. It includes the source root, the shared
#   test helpers as "support/..." and its own folder's headers by their bare names; no other
#   test header can be found by a path that looks like a production one. DESKTOP marks a
#   program that loads GLib, GTK, Pango, cairo or fontconfig: its leak checks get
#   tests/desktop_leak_checks.cpp (and, in a ThreadSanitizer build, tests/desktop_tsan_setup.cpp).
#   TSAN_IGNORE_LIBRARIES: ThreadSanitizer ignores the calls made from libraries that were not
#   built with it (GLib, GTK, GStreamer ...), whose locks it cannot see; only for a program whose
#   ThreadSanitizer runs report races inside those libraries otherwise.
#   Every test runs in project_test_environment's environment (a home folder of the program's own
#   under the build folder); in a ThreadSanitizer build with the suppressions of
#   tests/tsan_suppressions.txt. Tests whose names match the X_WINDOWS pattern show windows on
#   an X server and run one at a time there (see project_x_display_tests).
#
# X servers: a test that shows windows (X_WINDOWS above, or any test given RESOURCE_LOCK x_display
# in a folder that calls project_test_environment) runs one at a time on its X server, beside the
# tests on the others. scripts/test starts the servers and names them in QUILLET_TEST_DISPLAYS
# (":12 :13 ..."); each such test is given one of them for good (DISPLAY, and the lock
# x_display_<n> of that server), in turn. Without QUILLET_TEST_DISPLAYS they all share the
# caller's DISPLAY under the one lock x_display, as before.

set(PROJECT_WARNINGS -Wall -Wextra)
# GCC 12 sees overlapping copies and overflows inside libstdc++'s own string and vector code once
# optimisation inlines it, known false positives of that release; they say nothing of our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND PROJECT_WARNINGS -Wno-restrict -Wno-stringop-overflow)
endif()
if(QUILLET_WERROR)
  list(APPEND PROJECT_WARNINGS -Werror)
endif()

# project_test_environment(<name> <out>)
#   The environment list every test gets: GLib's slice allocator on plain malloc with freed memory
#   cleared (leak checks see GLib's allocations), and a home, XDG folders and runtime folder of
#   <name>'s own under the build folder, so that GTK, dconf, fontconfig and the recent-files list
#   never write into the real home folder.
function(project_test_environment name out)
  set(home ${CMAKE_BINARY_DIR}/test-homes/${name})
  foreach(dir .config .cache .local/share .local/state)
    file(MAKE_DIRECTORY ${home}/${dir})
  endforeach()
  # GLib and the single-instance socket insist on a runtime folder only its owner can enter.
  file(MAKE_DIRECTORY ${home}/run)
  file(CHMOD ${home}/run DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  project_x_display_tests()
  # The machine's printers stay out of the tests: the print server they ask is none.
  set(${out} "G_SLICE=always-malloc;G_DEBUG=gc-friendly;HOME=${home};XDG_CONFIG_HOME=${home}/.config;XDG_CACHE_HOME=${home}/.cache;XDG_DATA_HOME=${home}/.local/share;XDG_STATE_HOME=${home}/.local/state;XDG_RUNTIME_DIR=${home}/run;CUPS_SERVER=${home}/run/no-print-server" PARENT_SCOPE)
endfunction()

function(project_pkg_targets out)
  set(targets)
  foreach(mod IN LISTS ARGN)
    string(MAKE_C_IDENTIFIER "${mod}" id)
    if(NOT TARGET PkgConfig::pkg_${id})
      pkg_check_modules(pkg_${id} REQUIRED IMPORTED_TARGET GLOBAL ${mod})
    endif()
    list(APPEND targets PkgConfig::pkg_${id})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(project_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PKG" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_compile_options(${name} PRIVATE ${PROJECT_WARNINGS})
  project_pkg_targets(pkgs ${ARG_PKG})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${pkgs} Threads::Threads)
endfunction()

function(project_tests library)
  cmake_parse_arguments(ARG "DESKTOP;TSAN_IGNORE_LIBRARIES" "X_WINDOWS;NAME" "DEPS;LABELS;PKG;SOURCES;EXCLUDE" ${ARGN})
  foreach(file IN LISTS ARG_SOURCES ARG_EXCLUDE)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${file})
      message(FATAL_ERROR "project_tests(${library}): ${file} is not in ${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
  endforeach()
  if(ARG_SOURCES)
    list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(ARG_EXCLUDE)
    list(TRANSFORM ARG_EXCLUDE PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE excluded)
    list(REMOVE_ITEM sources ${excluded})
  endif()
  set(name ${library})
  if(ARG_NAME)
    set(name ${ARG_NAME})
  endif()
  if(ARG_DESKTOP)
    list(APPEND sources ${CMAKE_SOURCE_DIR}/tests/desktop_leak_checks.cpp)
    if(QUILLET_TSAN)
      list(APPEND sources ${CMAKE_SOURCE_DIR}/tests/desktop_tsan_setup.cpp)
    endif()
  endif()
  set(exe ${name}_tests)
  add_executable(${exe} ${sources})
  target_compile_options(${exe} PRIVATE ${PROJECT_WARNINGS})
  target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR})
  project_pkg_targets(pkgs ${ARG_PKG})
  target_link_libraries(${exe} PRIVATE ${library} ${ARG_DEPS} ${pkgs} test_support GTest::gtest GTest::gmock
                                       GTest::gtest_main)
  set(props)
  if(ARG_LABELS)
    set(props PROPERTIES LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${exe} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60 ${props})
  set(ignore "")
  if(ARG_TSAN_IGNORE_LIBRARIES)
    set(ignore TSAN_IGNORE_LIBRARIES)
  endif()
  project_discovered_tests_environment(${exe} "${ARG_X_WINDOWS}" ${ignore})
endfunction()

# project_x_display_tests()
#   At the end of the calling folder, moves its tests that hold the lock x_display onto the list
#   that tests/x_displays hands out X servers from (once per folder).
function(project_x_display_tests)
  get_property(scheduled DIRECTORY PROPERTY PROJECT_X_DISPLAY_TESTS_SCHEDULED)
  if(NOT scheduled)
    set_property(DIRECTORY PROPERTY PROJECT_X_DISPLAY_TESTS_SCHEDULED ON)
    cmake_language(DEFER CALL project_x_display_tests_of_folder)
  endif()
endfunction()

function(project_x_display_tests_of_folder)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(t IN LISTS tests)
    get_test_property(${t} RESOURCE_LOCK locks)
    if(locks AND "x_display" IN_LIST locks)
      list(REMOVE_ITEM locks x_display)
      set_tests_properties(${t} PROPERTIES RESOURCE_LOCK "${locks}")
      set_property(GLOBAL APPEND PROPERTY PROJECT_X_DISPLAY_TESTS ${t})
    endif()
  endforeach()
endfunction()

# project_discovered_tests_environment(<exe> <x_windows pattern> [TSAN_IGNORE_LIBRARIES])
#   Gives the tests gtest_discover_tests found in <exe> project_test_environment's environment and,
#   names matching the pattern (may be empty) go on the list of tests given an X server.
function(project_discovered_tests_environment exe x_windows)
  # The environment goes on in a file CTest reads after the discovered tests (a list-valued
  # property would not pass through gtest_discover_tests whole).
  # A ThreadSanitizer build adds the suppressions of tests/tsan_suppressions.txt to whatever
  # TSAN_OPTIONS the caller set.
  # With TSAN_IGNORE_LIBRARIES ThreadSanitizer also ignores the calls into the C library's
  # intercepted functions made from libraries that were not built with it: their locks are
  # invisible to it, so the data they hand between their own threads looks unguarded.
  # scripts/test --tsan says which races that leaves unseen.
  set(tsan_suppressions "")
  if(QUILLET_TSAN)
    set(tsan_suppressions "suppressions=${CMAKE_SOURCE_DIR}/tests/tsan_suppressions.txt")
    if("TSAN_IGNORE_LIBRARIES" IN_LIST ARGN)
      string(APPEND tsan_suppressions " ignore_noninstrumented_modules=1")
    endif()
  endif()
  # Tests that map windows (X_WINDOWS, a pattern of test names) run one at a time on their X
  # server: a window shown by another test can take the pointer or the keyboard focus that
  # synthetic input is aimed at. tests/x_displays gives them their servers once every test is known.
  project_test_environment(${exe} test_environment)
  set(environment_file ${CMAKE_CURRENT_BINARY_DIR}/${exe}_environment.cmake)
  file(CONFIGURE OUTPUT ${environment_file} @ONLY CONTENT [=[
if(@exe@_TESTS)
  if(NOT "@x_windows@" STREQUAL "")
    foreach(t IN LISTS @exe@_TESTS)
      if(t MATCHES "@x_windows@")
        list(APPEND project_x_display_tests ${t})
      endif()
    endforeach()
  endif()
  set_tests_properties(${@exe@_TESTS} PROPERTIES ENVIRONMENT "@test_environment@")
  if(NOT "@tsan_suppressions@" STREQUAL "")
    set_tests_properties(${@exe@_TESTS} PROPERTIES ENVIRONMENT_MODIFICATION
                         "TSAN_OPTIONS=string_append: @tsan_suppressions@")
  endif()
endif()
]=])
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_file})
endfunction()

# project_link_from_comment(<target> <source>)
#   Links <target> with what <source> names in a comment line "// links: a b c": our own
#   library targets, or pkg-config modules for any other name.
function(project_link_from_comment target src)
  file(STRINGS ${src} links_line REGEX "^// links:")
  if(NOT links_line)
    return()
  endif()
  string(REPLACE "// links:" "" links "${links_line}")
  separate_arguments(links)
  foreach(l IN LISTS links)
    if(TARGET ${l})
      target_link_libraries(${target} PRIVATE ${l})
    else()
      project_pkg_targets(pk ${l})
      target_link_libraries(${target} PRIVATE ${pk})
    endif()
  endforeach()
endfunction()
