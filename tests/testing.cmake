# Test helpers.  Core tests build for every target, so the Windows builds show
# that the portable core gives the same numbers there (run under Wine).
# Windows shell and end-to-end tests build only for Windows.
#
# Every test has LABELS: core (the portable core and other quick checks that
# need no display), wine (runs under Wine), e2e (drives the built .scr as a
# separate process), x11 (the Linux front end).  `ctest -L core` runs the
# quick ones.

set(YURAPON_SCRIPTS ${CMAKE_SOURCE_DIR}/scripts)

if(WIN32)
  set(YURAPON_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  # The Windows path of the saver this build makes, for end-to-end tests.
  set(YURAPON_SCR_UNIX ${CMAKE_BINARY_DIR}/${YURAPON_SCR_NAME}.scr)
  string(REPLACE "/" "\\" YURAPON_SCR_WINDOWS "Z:${YURAPON_SCR_UNIX}")

  add_test(NAME wine_prefix COMMAND ${YURAPON_SCRIPTS}/wine-prefix ${YURAPON_WINEPREFIX})
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300 LABELS wine)
  add_test(NAME wine_stop COMMAND ${YURAPON_SCRIPTS}/wine-stop ${YURAPON_WINEPREFIX})
  set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine LABELS wine)

  # A second session, with a prefix and an X display of its own, so that
  # two tests that each need the screen, the pointer and the settings file
  # to themselves can run at once.
  set(YURAPON_WINEPREFIX_2 ${CMAKE_BINARY_DIR}/wineprefix-2)
  set(YURAPON_DISPLAY_FILE_2 ${CMAKE_BINARY_DIR}/second-display)
  set(second_display ${CMAKE_SOURCE_DIR}/tests/second-display)
  add_test(NAME wine_prefix_2 COMMAND ${second_display} start ${YURAPON_DISPLAY_FILE_2} ${YURAPON_WINEPREFIX_2})
  set_tests_properties(wine_prefix_2 PROPERTIES FIXTURES_SETUP wine_2 TIMEOUT 300 LABELS wine)
  add_test(NAME wine_stop_2 COMMAND ${second_display} stop ${YURAPON_DISPLAY_FILE_2} ${YURAPON_WINEPREFIX_2})
  set_tests_properties(wine_stop_2 PROPERTIES FIXTURES_CLEANUP wine_2 LABELS wine)
endif()

# The environment every Windows test runs with; LOCALE picks the Unix locale,
# which sets Wine's ANSI code page (932 for Japanese, 1252 otherwise).
function(_yurapon_wine_environment test locale)
  set_tests_properties(${test} PROPERTIES
    FIXTURES_REQUIRED wine
    ENVIRONMENT "WINEPREFIX=${YURAPON_WINEPREFIX};YURAPON_LANG=${locale};YURAPON_SCR=${YURAPON_SCR_WINDOWS};YURAPON_SCR_UNIX=${YURAPON_SCR_UNIX};YURAPON_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# yurapon_uses_wine_session(test [SECOND])
# Tests that use what one Wine session shares (the screen, the pointer and
# keyboard, the settings file) take turns in it; the rest run side by side.
# SECOND puts the test in the build's second session.
function(yurapon_uses_wine_session test)
  cmake_parse_arguments(ARG "SECOND" "" "" ${ARGN})
  if(ARG_SECOND)
    set_tests_properties(${test} PROPERTIES RESOURCE_LOCK wine_session_2 FIXTURES_REQUIRED wine_2
      ENVIRONMENT_MODIFICATION "WINEPREFIX=set:${YURAPON_WINEPREFIX_2};YURAPON_DISPLAY_FILE=set:${YURAPON_DISPLAY_FILE_2}")
  else()
    set_tests_properties(${test} PROPERTIES RESOURCE_LOCK wine_session)
  endif()
endfunction()

# yurapon_core_test(name source...)
function(yurapon_core_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE yurapon_core GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS core)
  if(WIN32)
    _yurapon_wine_environment(${name} ja_JP.UTF-8)
    set_tests_properties(${name} PROPERTIES LABELS "core;wine")
  endif()
endfunction()

# yurapon_wine_test(name [BOTH_LOCALES] [SESSION | SECOND_SESSION] [E2E] [TIMEOUT s]
#                   SOURCES source... [LIBS lib...])
# Links the whole Windows shell and its resources into a test program.
# SESSION: it uses the screen, the pointer or the settings file, so it takes
# its turn with the others that do; its run in code page 1252 does so in the
# second session, beside the one in code page 932.  SECOND_SESSION: every
# run of it takes its turn in the second session.  E2E: it runs the built .scr.
function(yurapon_wine_test name)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(ARG "BOTH_LOCALES;SESSION;SECOND_SESSION;E2E" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} $<TARGET_OBJECTS:yurapon_resources>)
  target_link_libraries(${name} PRIVATE yurapon_shell GTest::gtest_main ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(locales ja_JP.UTF-8)
  if(ARG_BOTH_LOCALES)
    list(APPEND locales C.UTF-8)
  endif()
  foreach(locale IN LISTS locales)
    string(REGEX REPLACE "[._].*" "" short ${locale})
    set(test ${name}.${short})
    add_test(NAME ${test} COMMAND ${name})
    _yurapon_wine_environment(${test} ${locale})
    set_tests_properties(${test} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS wine)
    if(ARG_E2E)
      set_tests_properties(${test} PROPERTIES LABELS "wine;e2e")
    endif()
    if(ARG_SECOND_SESSION OR (ARG_SESSION AND NOT short STREQUAL "ja"))
      yurapon_uses_wine_session(${test} SECOND)
    elseif(ARG_SESSION)
      yurapon_uses_wine_session(${test})
    endif()
  endforeach()
  if(TARGET yurapon_scr)
    add_dependencies(${name} yurapon_scr)
  endif()
endfunction()
