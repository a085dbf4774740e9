# Window tests are QtTest programs that drive the real dialog on the offscreen platform.
#
#   numora_window_test(<name> [<source>...] [LIBRARIES <target>...] [NEEDS <target>...] [TIMEOUT <s>])
#
# builds <name>.cpp and the further sources into the program <name>, linked with the window's
# library, the skin kit and Qt Test, and adds it to CTest under the same name. LIBRARIES are linked besides;
# NEEDS are built first because the test starts or loads them (the program, the UNO module).
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

function(numora_window_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT" "LIBRARIES;NEEDS")
  add_executable(${name} ${name}.cpp ${arg_UNPARSED_ARGUMENTS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE Numora::ui Numora::skin ${arg_LIBRARIES} Qt6::Widgets Qt6::Test)
  if(arg_NEEDS)
    add_dependencies(${name} ${arg_NEEDS})
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  if(arg_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${arg_TIMEOUT})
  endif()
endfunction()

# Under the sanitizers, lets the test <name> alone keep what the library <library> allocates and
# never frees (the common suppressions of scripts/lsan.supp stay in force; Numora's own leaks are
# still reported):
#
#   numora_test_lsan_allow(<name> <library>)
#
# Say at the call why the library's memory may stay.
function(numora_test_lsan_allow name library)
  if(NOT NUMORA_SANITIZE)
    return()
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/scripts/lsan.supp)
  file(READ ${PROJECT_SOURCE_DIR}/scripts/lsan.supp common_suppressions)
  set(suppressions ${CMAKE_CURRENT_BINARY_DIR}/lsan-${name}.supp)
  file(WRITE ${suppressions} "${common_suppressions}\nleak:${library}\n")
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
               "LSAN_OPTIONS=suppressions=${suppressions}:print_suppressions=0")
endfunction()
