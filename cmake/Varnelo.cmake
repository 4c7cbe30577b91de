# Shared build helpers: every folder is one static library of all its sources,
# every tests/<folder>/tst_*.cpp is one QtTest executable under CTest.
set(VARNELO_WARNINGS -Wall -Wextra -Wno-unused-parameter)

function(varnelo_library name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS" ${ARGN})
  # every depth: topic sub-folders (inventory/movimentos/, centraldb/shell/, ...) need no listing;
  # EXCLUDE is a regular expression of paths kept out (sources of another target in the folder)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(ARG_EXCLUDE)
    list(FILTER _src EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(NOT _src)
    set(_src ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${_src})
  # includes name their folder ("inventory/Janelas.h"): only the project root is on the path
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${VARNELO_WARNINGS})
  target_compile_definitions(${name} PUBLIC VARNELO_VERSION="${PROJECT_VERSION}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

function(varnelo_tests folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(GLOB _support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support_*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/support_*.h)
  foreach(_t ${_tests})
    get_filename_component(_n ${_t} NAME_WE)
    set(_target ${folder}_${_n})
    add_executable(${_target} ${_t} ${_support})
    target_link_libraries(${_target} PRIVATE ${ARG_LIBS} varnelo_testsupport Qt6::Test)
    target_compile_options(${_target} PRIVATE ${VARNELO_WARNINGS})
    add_test(NAME ${_target} COMMAND ${_target})
    set(_env "QT_QPA_PLATFORM=offscreen;VARNELO_SOURCE_DIR=${CMAKE_SOURCE_DIR};VARNELO_BUILD_DIR=${CMAKE_BINARY_DIR};VARNELO_E2E=1")
    set_tests_properties(${_target} PROPERTIES ENVIRONMENT "${_env}" TIMEOUT 600 LABELS ${folder})
    # every test that opens a catalogue runs a second time on the PostgreSQL server of the run
    file(READ ${_t} _src)
    if(_src MATCHES "TestCatalogue|TADOConnection")
      add_test(NAME ${_target}_pg COMMAND ${_target})
      set_tests_properties(${_target}_pg PROPERTIES
        ENVIRONMENT "${_env};VARNELO_TEST_PG_FILE=${VARNELO_PG_TEST_DIR}/port;PGUSER=postgres"
        FIXTURES_REQUIRED varnelo_pg TIMEOUT 900 LABELS "${folder};postgres")
    endif()
  endforeach()
endfunction()
