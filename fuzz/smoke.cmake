# Included by tests/CMakeLists.txt: a short run of every fuzzer (fuzz/run.sh,
# its own clang build in build/fuzz), when clang++ is installed.
find_program(STORY_CLANGXX clang++)
if(STORY_CLANGXX)
  add_test(NAME fuzz_smoke COMMAND ${PROJECT_SOURCE_DIR}/fuzz/run.sh 15 WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(fuzz_smoke PROPERTIES TIMEOUT 600 ENVIRONMENT "SDL_AUDIODRIVER=dummy;FUZZ_CORPUS=seeds")
endif()
