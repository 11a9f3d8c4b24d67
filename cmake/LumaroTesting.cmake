# lumaro_add_gtest(<name> SOURCES ... LIBS ...)
# One GoogleTest executable per module. Tests run offscreen, each in a home
# folder of its own (see testsupport/TestMain.cpp).
function(lumaro_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE TestSupport GTest::gtest GTest::gmock ${ARG_LIBS})
  lumaro_use_pch(${name} TESTS)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LUMARO_SHARE_DIR=${LUMARO_SHARE_DIR}"
               TIMEOUT 300)
endfunction()

# lumaro_add_gallery(<name> SOURCES ... LIBS ... [SAMPLE_ACCOUNT]): a program that
# shows screens on real data and saves their pictures; built with everything,
# run by hand under a virtual X server. SAMPLE_ACCOUNT: it makes its account from
# the template databases.
function(lumaro_add_gallery name)
  cmake_parse_arguments(ARG "SAMPLE_ACCOUNT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(ARG_SAMPLE_ACCOUNT)
    add_dependencies(${name} DovrelTemplateDatabases)
  endif()
endfunction()

# lumaro_add_benchmark(<name> SOURCES ... LIBS ...): built with everything, run by hand.
function(lumaro_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# lumaro_data_interface_stub(<target>): DataInterfaceStub.h for the target and
# whoever links it; test doubles derive from this stub of every interface call,
# made from DataInterface.h, so that they keep compiling while it grows.
function(lumaro_data_interface_stub target)
  set(_folder ${CMAKE_CURRENT_BINARY_DIR}/${target}_stub)
  set(_stub ${_folder}/DataInterfaceStub.h)
  add_custom_command(
    OUTPUT ${_stub}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/datalib/DataInterface.h -DOUTPUT=${_stub}
            -P ${PROJECT_SOURCE_DIR}/cmake/MakeDataInterfaceStub.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/datalib/DataInterface.h ${PROJECT_SOURCE_DIR}/cmake/MakeDataInterfaceStub.cmake
    COMMENT "Data interface stub for ${target}")
  target_sources(${target} PRIVATE ${_stub})
  target_include_directories(${target} PUBLIC ${_folder})
endfunction()
