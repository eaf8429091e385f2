# deepcast_library(NAME DIR [DEPS ...] [PRIVATE_DEPS ...]): a static library of every .cpp under DIR.
# DEPS are ours and pass on to dependants; PRIVATE_DEPS are the third-party libraries the folder
# wraps, whose headers and include paths stay inside it (cmake/CheckLayers.cmake holds the rule).
# A folder with no sources yet becomes an interface library so its dependants still link.
function(deepcast_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    if(ARG_PRIVATE_DEPS)
      target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  # Whatever builds one of our libraries checks the layering first (benchmarks and fuzzers too).
  if(TARGET layers)
    add_dependencies(${name} layers)
  endif()
endfunction()

# deepcast_test(NAME DIR [DEPS ...]): one test executable of every .cpp under DIR.
function(deepcast_test name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set(env "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;DEEPCAST_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(DEEPCAST_SANITIZE)
    list(APPEND env "ASAN_OPTIONS=detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
         "UBSAN_OPTIONS=print_stacktrace=1")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
endfunction()
