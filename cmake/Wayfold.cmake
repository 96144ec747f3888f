# Helpers shared by every folder: one library target per source folder, one test
# executable per test folder.

find_package(PkgConfig REQUIRED)

# wf_library(<target> DEPS <targets...> [PKG <pkg-config modules...>])
# Builds every .cpp in the calling folder into a static library whose headers are
# included by their path below src/ ("Platform/Foundation/RunLoop.h").
function(wf_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PKG" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  foreach(module ${ARG_PKG})
    string(MAKE_C_IDENTIFIER ${module} id)
    pkg_check_modules(WF_PKG_${id} REQUIRED IMPORTED_TARGET ${module})
    target_link_libraries(${target} PUBLIC PkgConfig::WF_PKG_${id})
  endforeach()
endfunction()

# wf_tests(<name> DEPS <targets...>)
# Every *Tests.cpp in the calling folder becomes part of one test executable; files
# named *StressTests.cpp go into the shared thread stress executable instead, which
# is labelled "threads" and also runs under ThreadSanitizer.
function(wf_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(plain "")
  set(stress "")
  foreach(file ${all})
    if(file MATCHES "StressTests\\.cpp$")
      list(APPEND stress ${file})
    else()
      list(APPEND plain ${file})
    endif()
  endforeach()
  if(stress)
    set_property(GLOBAL APPEND PROPERTY WF_STRESS_SOURCES ${stress})
    set_property(GLOBAL APPEND PROPERTY WF_STRESS_DEPS ${ARG_DEPS})
  endif()
  if(plain AND NOT WF_THREAD_TESTS_ONLY)
    add_executable(${name} ${plain})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} wf_test_support GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
endfunction()
