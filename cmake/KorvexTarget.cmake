# Common settings for our own targets: strict warnings and the optional sanitizers.

# A library nothing calls is not loaded at start-up.
if(NOT WIN32)
  add_link_options(LINKER:--as-needed)
endif()

if(KORVEX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # Records straight from the heap, so AddressSanitizer sees every use after free.
  add_compile_definitions(KORVEX_NO_RECORD_POOL)
endif()

if(KORVEX_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  add_compile_definitions(KORVEX_NO_RECORD_POOL)
endif()

if(KORVEX_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

function(korvex_strict target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  target_compile_definitions(${target} PRIVATE
    KORVEX_VERSION_TEXT="${PROJECT_VERSION}")
endfunction()

# The C++ sources the Windows build compiles, gathered as targets are defined: a target's own
# sources, less those marked Linux-only, plus those marked Windows-only. The Windows syntax
# check (scripts/check-windows) reads the list from windows-sources.txt in the build folder.
function(korvex_linux_only)
  foreach(f ${ARGN})
    get_filename_component(abs ${f} ABSOLUTE)
    set_property(GLOBAL APPEND PROPERTY KORVEX_LINUX_ONLY ${abs})
  endforeach()
endfunction()

function(korvex_windows_sources)
  get_property(linux_only GLOBAL PROPERTY KORVEX_LINUX_ONLY)
  foreach(f ${ARGN})
    get_filename_component(abs ${f} ABSOLUTE)
    if(abs MATCHES "\\.cpp$" AND NOT abs IN_LIST linux_only)
      set_property(GLOBAL APPEND PROPERTY KORVEX_WINDOWS_SOURCES ${abs})
    endif()
  endforeach()
endfunction()

# korvex_library(name SOURCES ... LIBS ...): one static library per subsystem.
function(korvex_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  korvex_windows_sources(${ARG_SOURCES})
  add_library(${name} STATIC ${ARG_SOURCES})
  korvex_strict(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# korvex_test(name [WIDGETS] [ON_DISPLAY] SOURCES ... LIBS ...): one GoogleTest executable
# registered with CTest. WIDGETS: the tests create widgets (a QApplication main). ON_DISPLAY:
# on the X server of $DISPLAY instead of offscreen (other programs see its windows, clipboard).
function(korvex_test name)
  cmake_parse_arguments(ARG "WIDGETS;ON_DISPLAY" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  korvex_strict(${name})
  if(ARG_WIDGETS)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} korvex_testsupport_ui GTest::gtest)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} korvex_testsupport GTest::gtest)
  endif()
  target_compile_definitions(${name} PRIVATE KORVEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # A test whose tool is not installed says so and shows as skipped in CTest's summary.
  set(platform offscreen)
  if(ARG_ON_DISPLAY)
    set(platform xcb)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${platform}"
                       SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()
