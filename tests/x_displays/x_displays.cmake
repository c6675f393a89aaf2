# Read by CTest after every other folder's tests: gives each test on project_x_display_tests (the
# tests that show windows) one of the X servers QUILLET_TEST_DISPLAYS names, in turn, with the lock
# of that server, so that tests on different servers run side by side and those on one server one
# at a time. Without QUILLET_TEST_DISPLAYS they share the caller's DISPLAY under one lock.
set(displays "$ENV{QUILLET_TEST_DISPLAYS}")
separate_arguments(displays)
list(LENGTH displays count)
set(index 0)
foreach(t IN LISTS project_x_display_tests)
  if(t STREQUAL "")
    continue()
  elseif(count EQUAL 0)
    set_tests_properties(${t} PROPERTIES RESOURCE_LOCK x_display)
  else()
    math(EXPR slot "${index} % ${count}")
    list(GET displays ${slot} display)
    set_tests_properties(${t} PROPERTIES RESOURCE_LOCK x_display_${slot} ENVIRONMENT_MODIFICATION
                                         "DISPLAY=set:${display}")
  endif()
  math(EXPR index "${index} + 1")
endforeach()
