# bt_module(name dir DEPS ...): an OBJECT library of every .cpp below dir that is not a test,
# and one test binary of its *_test.cpp files, registered with CTest.
#
# Components register their reflection tables from static initialisers, so every module's
# objects must reach the final binary even when nothing names them; object libraries do that.
# Their objects are linked only into targets that name them directly, so a binary links the
# whole closure of its modules (bt_link_modules), each exactly once.

function(bt_link_modules target)
  set(all "")
  foreach(m ${ARGN})
    get_property(closure TARGET ${m} PROPERTY BT_CLOSURE)
    list(APPEND all ${closure})
  endforeach()
  list(REMOVE_DUPLICATES all)
  target_link_libraries(${target} PRIVATE ${all})
endfunction()

function(bt_module name dir)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  set(tests ${sources})
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  list(FILTER tests INCLUDE REGEX "_test\\.cpp$")
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} OBJECT ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS})
  target_compile_definitions(${name} PUBLIC BT_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
  set(closure ${name})
  foreach(dep ${M_DEPS})
    if(TARGET ${dep})
      get_property(dep_closure TARGET ${dep} PROPERTY BT_CLOSURE)
      list(APPEND closure ${dep_closure})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES closure)
  set_property(TARGET ${name} PROPERTY BT_CLOSURE ${closure})
  if(tests)
    add_executable(${name}_tests ${tests})
    bt_link_modules(${name}_tests ${name})
    target_link_libraries(${name}_tests PRIVATE GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()
