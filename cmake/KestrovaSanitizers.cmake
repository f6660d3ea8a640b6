# The sanitizer build: AddressSanitizer and UndefinedBehaviorSanitizer on every target.
# With clang it can also hold the libFuzzer targets (KESTROVA_FUZZ): then every source is
# compiled with the fuzzer's coverage counters, so the fuzzers are guided by the code they
# reach inside the libraries, and the same build still runs the whole test suite.
option(KESTROVA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(KESTROVA_FUZZ "Build the libFuzzer targets under tests/fuzz (clang, with KESTROVA_SANITIZE)" OFF)

if(KESTROVA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(KESTROVA_FUZZ)
  if(NOT KESTROVA_SANITIZE OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KESTROVA_FUZZ needs clang and KESTROVA_SANITIZE=ON")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
