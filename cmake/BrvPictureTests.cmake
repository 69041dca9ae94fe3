# The editor's pictures (tests/hosts/pictures/): the product's editor rendered headless in the
# states a user meets, at each display size, written as PNGs into BRV_TEST_PNG_DIR. A program of
# its own so that its tests carry the label "pictures" (ctest -L pictures runs them alone) beside
# "hosts" (they run in the normal suite too).
if(NOT BRV_BUILD_TESTS OR NOT TARGET brv_hosts)
  return()
endif()
file(GLOB_RECURSE brv_picture_test_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/hosts/pictures/*.cpp)
if(NOT brv_picture_test_sources)
  return()
endif()
add_executable(brv_pictures_tests ${brv_picture_test_sources} ${BRV_TEST_SUPPORT_SOURCES})
brv_target_defaults(brv_pictures_tests)
target_link_options(brv_pictures_tests PRIVATE ${BRV_TEST_HEAP_WRAP})
target_compile_definitions(brv_pictures_tests PRIVATE BRV_TEST_MODULE_DIR="${CMAKE_BINARY_DIR}")
target_link_libraries(brv_pictures_tests PRIVATE brv_hosts brv_tool_host GTest::gtest GTest::gmock GTest::gtest_main)
gtest_discover_tests(brv_pictures_tests
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  DISCOVERY_MODE PRE_TEST
  TEST_LIST brv_picture_tests)
# The discovery passes its properties on as one flat list, which would read "hosts" as a property
# of its own: the two labels are set on the tests once they are discovered.
set(brv_picture_labels ${CMAKE_CURRENT_BINARY_DIR}/brv_pictures_tests_labels.cmake)
file(WRITE ${brv_picture_labels}
  "if(brv_picture_tests)\n  set_tests_properties(\${brv_picture_tests} PROPERTIES LABELS \"pictures;hosts\")\nendif()\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${brv_picture_labels})
