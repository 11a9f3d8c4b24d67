# cmake -DINPUT=DataInterface.h -DOUTPUT=DataInterfaceStub.h -P MakeDataInterfaceStub.cmake
#
# Writes DataInterfaceStub: every pure virtual operation of IDataInterface
# with an empty body, so that test doubles override only what they watch and
# keep compiling while the interface grows.
file(READ "${INPUT}" text)
string(REGEX MATCHALL "virtual[^;{}]*=[ \t\r\n]*0[ \t\r\n]*;" declarations "${text}")
set(body "")
foreach(declaration IN LISTS declarations)
  # MATCHALL splits at the ";" each match ends with; pieces without "virtual" are those ends.
  if(NOT declaration MATCHES "virtual")
    continue()
  endif()
  string(REGEX REPLACE "^virtual[ \t\r\n]+" "" declaration "${declaration}")
  string(REGEX REPLACE "[ \t\r\n]*=[ \t\r\n]*0[ \t\r\n]*;?$" "" declaration "${declaration}")
  string(REGEX REPLACE "[ \t\r\n]+" " " declaration "${declaration}")
  if(declaration MATCHES "^void ")
    string(APPEND body "    ${declaration} override {}\n")
  else()
    string(APPEND body "    ${declaration} override { return {}; }\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Generated from DataInterface.h by MakeDataInterfaceStub.cmake; do not edit.
#pragma once

#include \"DataInterface.h\"

class DataInterfaceStub : public IDataInterface
{
public:
${body}};
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
