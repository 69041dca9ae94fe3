# The threaded tests as one program, for the ThreadSanitizer build (BRV_TSAN, scripts/tsan.sh):
# every test source below the host adapters that starts a thread, of its own (std::thread,
# std::jthread, std::async, or the lock holder of tests/support/) or through the code it tests (a
# class of brv_threaded_classes below), built against the whole library with the same link-time
# wraps as the layers' test programs. Its tests carry the label "threads". The host adapters' and
# the editor's tests are not among them: the sanitizer stage runs the whole "hosts", "pictures" and
# "editor" labels.
if(NOT BRV_TSAN OR NOT BRV_BUILD_TESTS OR NOT TARGET brv_hosts)
  return()
endif()

file(GLOB_RECURSE brv_thread_candidates CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*.cpp)
list(FILTER brv_thread_candidates EXCLUDE REGEX "/tests/(support|tools|hosts|editor)/")
list(FILTER brv_thread_candidates EXCLUDE REGEX "/tests/[^/]+/(library|modules)/")
# The framework's classes that start threads (the thread pool and its users, the design workers,
# the timer thread, the process launcher) and the classes built on them: a test that names one
# runs the threads it starts.
set(brv_threaded_classes
  YThread YGUIResources GetThreadPool GetPriorityThreadPool YWaveformRender YSpectrogramRenderer
  YLargeResource YPresetBackup YDesignWorker YSpectralDesigner YLinearPhaseDesigner YAudioPluginMB
  YMBTestPlugins "YMultiband[A-Za-z]*Module" YProcessLauncher YFileExecute YInterfaceTimerThread
  RunTimerOnOwnThread)
list(JOIN brv_threaded_classes "|" brv_threaded_names)
set(brv_thread_sources "")
foreach(source IN LISTS brv_thread_candidates)
  file(STRINGS ${source} starts REGEX "std::(thread|jthread|async)|YLockHolder|${brv_threaded_names}" LIMIT_COUNT 1)
  if(starts)
    list(APPEND brv_thread_sources ${source})
  endif()
endforeach()
if(NOT brv_thread_sources)
  return()
endif()

# Windows in these tests paint in software, whose back buffers the tests read.
list(APPEND brv_thread_sources ${PROJECT_SOURCE_DIR}/tests/gui/detail/YSoftwareDrawing.cpp)
add_executable(brv_threads_tests ${brv_thread_sources} ${BRV_TEST_SUPPORT_SOURCES} ${BRV_KERNEL_TEST_SUPPORT_SOURCES})
brv_target_defaults(brv_threads_tests)
target_link_options(brv_threads_tests PRIVATE ${BRV_TEST_HEAP_WRAP})
target_compile_definitions(brv_threads_tests PRIVATE BRV_TEST_MODULE_DIR="${CMAKE_BINARY_DIR}")
target_link_libraries(brv_threads_tests PRIVATE brv_hosts brv_tool_host dl GTest::gtest GTest::gmock GTest::gtest_main)
# The kernels' tests compare every form with the emulated AVX-512 column (cmake/BrvKernelEmulation.cmake).
if(TARGET brv_kernels_avx512_emulated)
  target_link_libraries(brv_threads_tests PRIVATE brv_kernels_avx512_emulated)
endif()
# The libraries the layers' tests load at run time (tests/<layer>/modules/).
file(GLOB brv_thread_modules ${PROJECT_SOURCE_DIR}/tests/*/modules/*.cpp)
foreach(module IN LISTS brv_thread_modules)
  get_filename_component(stem ${module} NAME_WE)
  get_filename_component(layer_dir ${module} DIRECTORY)
  get_filename_component(layer_dir ${layer_dir} DIRECTORY)
  get_filename_component(layer ${layer_dir} NAME)
  if(TARGET brv_${layer}_${stem})
    add_dependencies(brv_threads_tests brv_${layer}_${stem})
  endif()
endforeach()
# Named apart from the same tests of the layers' programs, which the tree may hold too.
gtest_discover_tests(brv_threads_tests
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  DISCOVERY_MODE PRE_TEST
  TEST_PREFIX "threads."
  PROPERTIES LABELS threads)
