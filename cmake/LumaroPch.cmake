# Shared precompiled headers.
#
# A debug build of the Qt Widgets umbrella header is some hundreds of
# megabytes; one per target filled the disk of a small machine. Each kind of
# target therefore reuses one header built once: libraries that need Qt Core
# only, libraries with widgets, and test programs (built position-independent
# as executables, which a header made for a library cannot serve).
add_library(LumaroPchCore OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch/empty.cpp)
target_link_libraries(LumaroPchCore PRIVATE Qt6::Core)
target_precompile_headers(LumaroPchCore PRIVATE <QtCore/QtCore>)

add_library(LumaroPchWidgets OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch/empty.cpp)
target_link_libraries(LumaroPchWidgets PRIVATE Qt6::Widgets)
target_precompile_headers(LumaroPchWidgets PRIVATE <QtWidgets/QtWidgets>)

add_executable(LumaroPchTests ${CMAKE_CURRENT_LIST_DIR}/pch/main.cpp)
target_link_libraries(LumaroPchTests PRIVATE GTest::gtest Qt6::Core)
target_precompile_headers(LumaroPchTests PRIVATE <gtest/gtest.h> <QtCore/QtCore>)
set_target_properties(LumaroPchTests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/pch)

# lumaro_use_pch(<target> CORE|WIDGETS|TESTS)
function(lumaro_use_pch target kind)
  if(kind STREQUAL "CORE")
    target_precompile_headers(${target} REUSE_FROM LumaroPchCore)
  elseif(kind STREQUAL "WIDGETS")
    target_precompile_headers(${target} REUSE_FROM LumaroPchWidgets)
  elseif(kind STREQUAL "TESTS")
    target_precompile_headers(${target} REUSE_FROM LumaroPchTests)
  else()
    message(FATAL_ERROR "lumaro_use_pch: unknown kind ${kind}")
  endif()
endfunction()
