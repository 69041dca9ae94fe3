# The audio-thread tests as one program, for the optimised build that hosts load: every test source
# that counts heap or lock calls (the counting allocator and lock calls of tests/support/), built
# against the whole library with the same link-time wraps as the layers' test programs. CI builds
# it in its Release tree (BRV_REALTIME_TESTS=ON) and runs it with `ctest -L realtime`.
if(NOT BRV_REALTIME_TESTS OR BRV_FUZZ OR NOT TARGET brv_tool_host)
  return()
endif()
if(NOT BRV_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

file(GLOB_RECURSE brv_realtime_candidates CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*.cpp)
list(FILTER brv_realtime_candidates EXCLUDE REGEX "/tests/(support|tools)/")
list(FILTER brv_realtime_candidates EXCLUDE REGEX "/tests/[^/]+/(library|modules)/")
# The stress host counts too, but it is a program of its own that loads the host libraries.
list(FILTER brv_realtime_candidates EXCLUDE REGEX "/tests/hosts/stress/")
set(brv_realtime_sources "")
foreach(source IN LISTS brv_realtime_candidates)
  file(STRINGS ${source} counting REGEX "YAllocationCounter|YLockCounter" LIMIT_COUNT 1)
  if(counting)
    list(APPEND brv_realtime_sources ${source})
  endif()
endforeach()

# Windows in these tests paint in software, whose back buffers the tests read, as in the GUI's own
# test programs.
if(TARGET brv_gui)
  list(APPEND brv_realtime_sources ${PROJECT_SOURCE_DIR}/tests/gui/detail/YSoftwareDrawing.cpp)
endif()
add_executable(brv_realtime_tests ${brv_realtime_sources} ${BRV_TEST_SUPPORT_SOURCES} ${BRV_KERNEL_TEST_SUPPORT_SOURCES})
brv_target_defaults(brv_realtime_tests)
target_link_options(brv_realtime_tests PRIVATE ${BRV_TEST_HEAP_WRAP})
target_compile_definitions(brv_realtime_tests PRIVATE BRV_TEST_MODULE_DIR="${CMAKE_BINARY_DIR}")
target_link_libraries(brv_realtime_tests PRIVATE brv_hosts brv_tool_host dl GTest::gtest GTest::gmock GTest::gtest_main)
gtest_discover_tests(brv_realtime_tests
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  DISCOVERY_MODE PRE_TEST
  PROPERTIES LABELS realtime)
