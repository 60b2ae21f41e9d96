# Test helpers.  Core tests build for every target, so the Windows builds show
# that the portable core gives the same numbers there (run under Wine).
# Windows shell and end-to-end tests build only for Windows.

set(YURAPON_SCRIPTS ${CMAKE_SOURCE_DIR}/scripts)

if(WIN32)
  set(YURAPON_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  # The Windows path of the saver this build makes, for end-to-end tests.
  set(YURAPON_SCR_UNIX ${CMAKE_BINARY_DIR}/${YURAPON_SCR_NAME}.scr)
  string(REPLACE "/" "\\" YURAPON_SCR_WINDOWS "Z:${YURAPON_SCR_UNIX}")

  add_test(NAME wine_prefix COMMAND ${YURAPON_SCRIPTS}/wine-prefix ${YURAPON_WINEPREFIX})
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
  add_test(NAME wine_stop COMMAND ${YURAPON_SCRIPTS}/wine-stop ${YURAPON_WINEPREFIX})
  set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine)
endif()

# The environment every Windows test runs with; LOCALE picks the Unix locale,
# which sets Wine's ANSI code page (932 for Japanese, 1252 otherwise).
function(_yurapon_wine_environment test locale)
  set_tests_properties(${test} PROPERTIES
    FIXTURES_REQUIRED wine
    ENVIRONMENT "WINEPREFIX=${YURAPON_WINEPREFIX};YURAPON_LANG=${locale};YURAPON_SCR=${YURAPON_SCR_WINDOWS};YURAPON_SCR_UNIX=${YURAPON_SCR_UNIX};YURAPON_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# yurapon_core_test(name source...)
function(yurapon_core_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE yurapon_core GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  if(WIN32)
    _yurapon_wine_environment(${name} ja_JP.UTF-8)
  endif()
endfunction()

# yurapon_wine_test(name [BOTH_LOCALES] [SERIAL] [TIMEOUT s] SOURCES source... [LIBS lib...])
# Links the whole Windows shell and its resources into a test program.
# Every such test runs alone (screen, pointer and settings file are shared);
# SERIAL is accepted and says so explicitly.
function(yurapon_wine_test name)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(ARG "BOTH_LOCALES;SERIAL" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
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
    set_tests_properties(${test} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
    # Windows tests share one screen, one pointer and one settings file, so
    # they take turns; core tests still run side by side.
    set_tests_properties(${test} PROPERTIES RESOURCE_LOCK wine_session)
  endforeach()
  if(TARGET yurapon_scr)
    add_dependencies(${name} yurapon_scr)
  endif()
endfunction()
