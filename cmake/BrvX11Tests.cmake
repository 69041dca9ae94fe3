# The X11 test host (tests/hosts/x11/): a program of its own, since it needs an X server. It loads
# the built VST3 bundle and VST2 library as Linux hosts do. Its tests carry the label "x11" and skip
# when no display can be opened; tests/hosts/run-x11-tests.sh runs them under xvfb-run.
if(NOT BRV_BUILD_TESTS OR NOT TARGET brv_hosts)
  return()
endif()
file(GLOB_RECURSE brv_x11_test_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/hosts/x11/*.cpp)
if(NOT brv_x11_test_sources)
  return()
endif()
find_package(X11 REQUIRED)
if(NOT X11_XTest_FOUND OR NOT X11_Xfixes_FOUND OR NOT X11_Xrandr_FOUND)
  message(FATAL_ERROR "The X11 test host needs libXtst, libXfixes and libXrandr (libxtst-dev, libxfixes-dev, libxrandr-dev)")
endif()
add_executable(brv_x11_tests ${brv_x11_test_sources} ${BRV_TEST_SUPPORT_SOURCES})
brv_target_defaults(brv_x11_tests)
target_link_options(brv_x11_tests PRIVATE ${BRV_TEST_HEAP_WRAP})
target_compile_definitions(brv_x11_tests PRIVATE BRV_TEST_MODULE_DIR="${CMAKE_BINARY_DIR}"
  BRV_VST2_LIBRARY="$<TARGET_FILE:brv_vst2_library>" BRV_VST3_LIBRARY="$<TARGET_FILE:brv_vst3_library>")
add_dependencies(brv_x11_tests brv_vst2_library brv_vst3_library)
target_link_libraries(brv_x11_tests PRIVATE brv_hosts brv_tool_host X11::X11 X11::Xtst X11::Xfixes X11::Xrandr GTest::gtest GTest::gmock GTest::gtest_main)
gtest_discover_tests(brv_x11_tests
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  DISCOVERY_MODE PRE_TEST
  # One X server and one pointer for all of them: never two at a time.
  PROPERTIES LABELS x11 RUN_SERIAL TRUE)
